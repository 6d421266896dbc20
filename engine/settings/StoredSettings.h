#pragma once
#include <filesystem>
#include <string>

namespace engine {

// The player's stored key-value settings: ints, floats and strings (login key, language, the
// settings record as JSON text...). Every change is written to the backing file at once, atomically
// (temporary file, fsync, rename), so a crash leaves either the old file or the new one.
// Until Open is called the store lives in memory only.
//
// The file is pretty-printed JSON, one entry per key:
//     {"Language": {"type": "string", "value": "zh"}, "Volume": {"type": "float", "value": 0.8}}
// Non-finite floats are stored as the strings "nan", "inf" and "-inf".
class StoredSettings {
public:
    // Uses `file` from now on and loads it. A file that cannot be read is logged, read as empty
    // and moved aside (to "<name>.corrupt-<time>") before the first write replaces it.
    static void Open(const std::filesystem::path& file);
    // Forgets the file and every value; the store is in memory only again.
    static void Close();

    static bool HasKey(const std::string& key);

    // A key stored as another kind reads as the default.
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");

    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);

    static void DeleteKey(const std::string& key);
    static void DeleteAll();
};

} // namespace engine
