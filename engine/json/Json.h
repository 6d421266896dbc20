#pragma once
#include "engine/json/JsonError.h"
#include "engine/json/JsonRecord.h"
#include "engine/json/JsonSerializers.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>

// Reading and writing records (see engine/json/JsonRecord.h), lists, maps and plain values as JSON.
// Every failure, from malformed text to a field of the wrong type, is a JsonError.

namespace engine {

// The raw tree, for code that walks JSON itself.
using Json = nlohmann::json;

// Parses text into a tree; malformed text raises JsonError("... parse error at line L, column C: ...").
Json ParseJson(std::string_view text);
// Reads and parses a file; raises std::runtime_error when it can't be read, JsonError when it
// is not JSON.
Json ReadJsonFile(const std::filesystem::path& file);
std::string DumpJson(const Json& tree, bool pretty = false);
std::string DumpJson(const nlohmann::ordered_json& tree, bool pretty = false);

// Reads a tree into `into`: fields whose keys are present are overwritten, the others kept.
template <class T>
void FromJsonTree(const Json& tree, T& into) {
    json_detail::ReadValue(tree, into, JsonPath::Root(json_detail::RootLabel<T>()));
}

template <class T>
T FromJsonTree(const Json& tree) {
    T value{};
    FromJsonTree(tree, value);
    return value;
}

template <class T>
Json ToJsonTree(const T& value) {
    Json tree;
    json_detail::WriteValue(tree, value, JsonPath::Root(json_detail::RootLabel<T>()));
    return tree;
}

template <class T>
T FromJson(std::string_view text) {
    return FromJsonTree<T>(ParseJson(text));
}

// Like FromJsonTree, but `into` is left untouched when the text does not fit.
template <class T>
void FromJson(std::string_view text, T& into) {
    const Json tree = ParseJson(text);
    T updated = into;
    FromJsonTree(tree, updated);
    into = std::move(updated);
}

// Records are written with their fields in declaration order.
template <class T>
std::string ToJson(const T& value, bool pretty = false) {
    nlohmann::ordered_json tree;
    json_detail::WriteValue(tree, value, JsonPath::Root(json_detail::RootLabel<T>()));
    return DumpJson(tree, pretty);
}

// A copy made by writing the value to JSON and reading it back, so only what the JSON form
// holds is copied: the fields named in the records.
template <class T>
T DeepCopy(const T& value) {
    return FromJsonTree<T>(ToJsonTree(value));
}

} // namespace engine
