/*
 * Keeps typed settings in memory and writes the whole set to a JSON file on each real change. Open
 * loads the file into the one Store; the getters read from that map, and the setters and deletions
 * change it and call Save, all under its mutex. A file that can't be read is left alone until the
 * first save, which moves it aside before writing. When saving fails, the values stay in memory
 * and `unsaved` makes the next change try again.
 */
#include "engine/settings/StoredSettings.h"

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/settings/AtomicFile.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <system_error>
#include <variant>

namespace engine {

namespace {

namespace fs = std::filesystem;
using Value = std::variant<int, float, std::string>;
using Values = std::map<std::string, Value>;

struct Store {
    // Guards all the fields below. Load and Save don't lock it themselves, so their callers must
    // hold it.
    std::mutex mutex;
    Values values;
    // Empty before Open and after Close; settings can still be set then, but live in memory only.
    std::optional<fs::path> file;
    // The file on disk could not be read; it must be moved aside before anything replaces it.
    bool keepUnreadableFile = false;
    // The last write failed, so the next change writes even when it changes nothing.
    bool unsaved = false;
};

Store& TheStore() {
    static Store store;
    return store;
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// Every key and string must be valid UTF-8, or no JSON text could hold the store.
bool IsValidUtf8(const std::string& text) {
    try {
        (void)DumpJson(Json(text));
        return true;
    } catch (const JsonError&) {
        return false;
    }
}

bool SameValue(const Value& a, const Value& b) {
    // The type counts as part of the value, so replacing int 1 with float 1 is a change and is
    // saved.
    if (a.index() != b.index()) return false;
    // Bits, not ==: -0.0 replacing 0.0 is a change, and NaN equals itself.
    if (const float* f = std::get_if<float>(&a))
        return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}

// ---- The file's form ----

Json EncodeFloat(float value) {
    // JSON has no numbers for NaN and the infinities, so they are stored as strings, which Decode
    // accepts for the "float" type only.
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    return ToJsonTree(value);
}

// The type is written beside the value, as in {"type": "int", "value": 3}, because a bare JSON
// number would not tell whether it was set as an int or a float.
Json Encode(const Value& value) {
    Json entry = Json::object();
    if (const int* i = std::get_if<int>(&value)) {
        entry["type"] = "int";
        entry["value"] = *i;
    } else if (const float* f = std::get_if<float>(&value)) {
        entry["type"] = "float";
        entry["value"] = EncodeFloat(*f);
    } else {
        entry["type"] = "string";
        entry["value"] = std::get<std::string>(value);
    }
    return entry;
}

std::string Serialise(const Values& values) {
    Json root = Json::object();
    for (const auto& [key, value] : values) root[key] = Encode(value);
    return DumpJson(root, true) + "\n";
}

// Decodes one entry; on a shape error returns nothing and says why.
std::optional<Value> Decode(const std::string& key, const Json& entry, std::string& error) {
    // Filled in before any check, so `error` holds text even on success and means something only
    // when nothing is returned.
    error = "entry \"" + key + "\": ";
    if (!entry.is_object() || !entry.contains("type") || !entry.contains("value") || !entry["type"].is_string()) {
        error += "expected {\"type\": ..., \"value\": ...}";
        return std::nullopt;
    }
    const std::string& type = entry["type"].get_ref<const std::string&>();
    const Json& value = entry["value"];
    if (type == "int") {
        if (value.is_number_integer()) {
            // Unsigned and signed numbers are tested apart, since a large unsigned one could turn
            // negative if read as int64. 3000000000 is an integer but exceeds 2147483647, so it is
            // refused rather than cut down.
            const bool fits =
                value.is_number_unsigned()
                    ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                    : value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                          value.get<std::int64_t>() <= std::numeric_limits<int>::max();
            if (fits) return Value(std::in_place_type<int>, value.get<int>());
        }
        error += "the value is not an int";
    } else if (type == "float") {
        if (value == "nan") return Value(std::numeric_limits<float>::quiet_NaN());
        if (value == "inf") return Value(std::numeric_limits<float>::infinity());
        if (value == "-inf") return Value(-std::numeric_limits<float>::infinity());
        if (value.is_number()) {
            try {
                return Value(FromJsonTree<float>(value));
            } catch (const JsonError&) {
                // out of float range: reported below
            }
        }
        error += "the value is not a float";
    } else if (type == "string") {
        if (value.is_string()) return Value(value.get<std::string>());
        error += "the value is not a string";
    } else {
        error += "unknown type \"" + type + "\"";
    }
    return std::nullopt;
}

// One bad entry fails the whole file. `values` may be partly filled by then, so the caller must
// use it only when this returns true.
bool Parse(const std::string& text, Values& values, std::string& error) {
    Json root;
    try {
        root = ParseJson(text);
    } catch (const JsonError& e) {
        error = e.what();
        return false;
    }
    if (!root.is_object()) {
        error = std::string("expected an object of settings, got ") + root.type_name();
        return false;
    }
    for (auto it = root.begin(); it != root.end(); ++it) {
        std::optional<Value> value = Decode(it.key(), it.value(), error);
        if (!value) return false;
        values.emplace(it.key(), std::move(*value));
    }
    return true;
}

bool ReadWholeFile(const fs::path& file, std::string& text, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open it";
        return false;
    }
    // An empty file passes this step with empty text; it is Parse that refuses it, as that is not
    // JSON.
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) {
        error = "cannot read it";
        return false;
    }
    text = std::move(bytes).str();
    return true;
}

// ---- Loading and saving ----

void Load(Store& store) {
    const fs::path& file = *store.file;
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    // Tested before `ec`, which a missing file may set as well. No file is the normal state of a
    // first run, not an error.
    if (status.type() == fs::file_type::not_found) {
        Log::Info("StoredSettings: no settings yet at " + Quoted(file));
        return;
    }
    std::string error;
    std::string text;
    // Filled apart from the store, so a file that fails halfway leaves no settings behind.
    Values values;
    if (ec) {
        error = ec.message();
    } else if (!fs::is_regular_file(status)) {
        error = "not a regular file";
    } else if (ReadWholeFile(file, text, error) && Parse(text, values, error)) {
        store.values = std::move(values);
        Log::Info("StoredSettings: loaded " + std::to_string(store.values.size()) + " settings from " + Quoted(file));
        return;
    }
    Log::Error("StoredSettings: cannot read " + Quoted(file) + " (" + error +
               "); starting with no settings. The file will be moved aside before the first change is saved.");
    // Only noted here, not moved, so a run that changes no setting leaves the file where it is.
    store.keepUnreadableFile = true;
}

bool MoveUnreadableFileAside(const fs::path& file) {
    fs::path aside;
    std::string error;
    if (!AtomicFile::MoveAside(file, aside, error)) {
        Log::Error("StoredSettings: cannot move the unreadable " + Quoted(file) + " aside (" + error +
                   "); not writing over it, the change is kept in memory only");
        return false;
    }
    // `aside` is empty when the file had already gone, and then there is nothing to report.
    if (!aside.empty()) Log::Warning("StoredSettings: moved the unreadable " + Quoted(file) + " to " + Quoted(aside));
    return true;
}

// Writes the whole store, not just the changed entry. Without an open file it does nothing.
void Save(Store& store) {
    if (!store.file) return;
    const fs::path& file = *store.file;
    // Set before anything can fail and cleared only after a successful write, so each early return
    // below leaves the retry pending.
    store.unsaved = true;
    if (store.keepUnreadableFile) {
        // Returning here keeps keepUnreadableFile set: the old content is not written over, and
        // the next change tries the move again.
        if (!MoveUnreadableFileAside(file)) return;
        store.keepUnreadableFile = false;
    }
    std::string error;
    if (!AtomicFile::Write(file, Serialise(store.values), error)) {
        Log::Error("StoredSettings: cannot write " + Quoted(file) + " (" + error +
                   "); the change is kept in memory only");
        return;
    }
    store.unsaved = false;
}

void Set(const std::string& key, Value value) {
    // Checked before the store is touched, so a refused value leaves the key's earlier value in
    // place. One bad string let in would make Serialise fail for the whole store.
    if (!IsValidUtf8(key) ||
        (std::holds_alternative<std::string>(value) && !IsValidUtf8(std::get<std::string>(value)))) {
        Log::Error("StoredSettings: not storing \"" + key + "\": keys and strings must be valid UTF-8");
        return;
    }
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    const auto it = store.values.find(key);
    // Setting the same value again costs no disk write, unless the last save failed.
    if (it != store.values.end() && SameValue(it->second, value) && !store.unsaved) return;
    store.values.insert_or_assign(key, std::move(value));
    // Still under the lock, so files are written in the same order as the changes were made.
    Save(store);
}

template <class T>
T Get(const std::string& key, const T& defaultValue) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    const auto it = store.values.find(key);
    if (it == store.values.end()) return defaultValue;
    // No conversion between types: asking for a float under a key that holds int 3 gives the
    // default, not 3.0. The value is returned as a copy, so it stays valid after the lock is
    // released.
    const T* value = std::get_if<T>(&it->second);
    return value ? *value : defaultValue;
}

} // namespace

void StoredSettings::Open(const std::filesystem::path& file) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    // Everything from an earlier file is dropped first, because Load fills values only on success
    // and only ever sets keepUnreadableFile, never clears it.
    store.values.clear();
    store.keepUnreadableFile = false;
    store.unsaved = false;
    store.file = file;
    Load(store);
}

// Writes nothing: each change was already saved, or its save attempted, when it was made.
void StoredSettings::Close() {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    store.values.clear();
    store.file.reset();
    store.keepUnreadableFile = false;
    store.unsaved = false;
}

// True for a value of any type, so a typed getter may still return its default for the key.
bool StoredSettings::HasKey(const std::string& key) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    return store.values.contains(key);
}

int StoredSettings::GetInt(const std::string& key, int defaultValue) { return Get(key, defaultValue); }
float StoredSettings::GetFloat(const std::string& key, float defaultValue) { return Get(key, defaultValue); }
std::string StoredSettings::GetString(const std::string& key, const std::string& defaultValue) {
    return Get(key, defaultValue);
}

void StoredSettings::SetInt(const std::string& key, int value) { Set(key, Value(std::in_place_type<int>, value)); }
void StoredSettings::SetFloat(const std::string& key, float value) {
    Set(key, Value(std::in_place_type<float>, value));
}
void StoredSettings::SetString(const std::string& key, const std::string& value) {
    Set(key, Value(std::in_place_type<std::string>, value));
}

void StoredSettings::DeleteKey(const std::string& key) {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    // Deleting a missing key writes nothing, unless an earlier save failed and this gives it
    // another try.
    if (store.values.erase(key) > 0 || store.unsaved) Save(store);
}

void StoredSettings::DeleteAll() {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    // After an unreadable file was opened the store is empty too, so this returns and leaves that
    // file in place.
    if (store.values.empty() && !store.unsaved) return;
    store.values.clear();
    // Leaves a file with an empty JSON object rather than deleting it.
    Save(store);
}

} // namespace engine
