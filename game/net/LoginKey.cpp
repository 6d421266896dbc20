/*
 * Keeps the login key in memory and in two stored settings. ReadFromDisk checks both settings
 * before it changes the values in memory. Accept takes a key from the server into memory only;
 * storing it needs a separate WriteToDisk.
 */
#include "game/net/LoginKey.h"

#include "engine/core/Log.h"
#include "engine/settings/StoredSettings.h"

#include <charconv>
#include <limits>
#include <string>

namespace DevAroridi {

using engine::StoredSettings;

void LoginKey::ReadFromDisk() {
    if (!StoredSettings::HasKey(PlayerIDKey) || !StoredSettings::HasKey(KeyKey)) {
        IsValid = false;
        return;
    }
    const std::string idText = StoredSettings::GetString(PlayerIDKey);
    uint32_t id = 0;
    const char* end = idText.data() + idText.size();
    const auto [ptr, ec] = std::from_chars(idText.data(), end, id);
    // The whole text must be a number: "12x" yields 12 but stops before the x, so ptr is not the
    // end. A value above 32 bits, such as "4294967296", is reported through ec.
    const bool idOk = !idText.empty() && ec == std::errc() && ptr == end;
    // An integer setting read as the wrong kind gives the default, so -1 also marks that case.
    const int key = StoredSettings::GetInt(KeyKey, -1);
    // Checked before the narrowing cast below, which would turn 65536 into 0.
    const bool keyOk = key >= 0 && key <= std::numeric_limits<uint16_t>::max();
    if (!idOk || !keyOk) {
        engine::Log::Warning("The stored login key is damaged; it is deleted and the next login starts without it");
        ClearKeyOnDisk();
        return;
    }
    PlayerID = id;
    Key = static_cast<uint16_t>(key);
    IsValid = true;
}

void LoginKey::WriteToDisk() const {
    StoredSettings::SetString(PlayerIDKey, std::to_string(PlayerID));
    StoredSettings::SetInt(KeyKey, Key);
}

void LoginKey::ClearKeyOnDisk() {
    StoredSettings::DeleteKey(PlayerIDKey);
    StoredSettings::DeleteKey(KeyKey);
    IsValid = false;
}

void LoginKey::Accept(const Protocol::LoginKey& received) {
    PlayerID = received.PlayerID;
    Key = received.Key;
    IsValid = true;
}

} // namespace DevAroridi
