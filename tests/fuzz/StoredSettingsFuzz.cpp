// A settings file as the game finds it at start: opened, the login key read the way the login
// screen reads it, and the other values the game reads; then one value is stored (which moves an
// unreadable file aside and writes a new one) and the file is opened again, which must give back
// what was stored and the login key as it was.
#include "tests/fuzz/FuzzLog.h"
#include "tests/fuzz/FuzzSupport.h"

#include "game/net/LoginKey.h"

#include "engine/settings/StoredSettings.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::StoredSettings;
using fuzz::Check;

// On a memory file system where there is one: every run writes and renames files.
fs::path Folder() {
    static const fs::path folder = [] {
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path f = base / ("streetrace-fuzz-settings-" + std::to_string(::getpid()));
        fs::create_directories(f);
        return f;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path file = Folder() / "settings.json";
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(Folder(), ignored)) fs::remove(entry.path(), ignored);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    StoredSettings::Open(file);
    DevAroridi::LoginKey key;
    key.ReadFromDisk();
    (void)StoredSettings::GetInt("LanguageType", -1);
    (void)StoredSettings::GetInt("PlatformName", -1);
    (void)StoredSettings::GetString("UIIDKey");
    (void)StoredSettings::GetFloat("MusicVolume", 1.0f);

    StoredSettings::SetString("FuzzMark", "stored");
    StoredSettings::Open(file);
    Check(StoredSettings::GetString("FuzzMark") == "stored");
    DevAroridi::LoginKey again;
    again.ReadFromDisk();
    Check(again.IsValid == key.IsValid);
    if (key.IsValid) Check(again.PlayerID == key.PlayerID && again.Key == key.Key);
    StoredSettings::Close();
    return 0;
}
