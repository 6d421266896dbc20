/*
 * Converts C++ values to and from JSON trees, picking a branch from the static type at compile
 * time. ReadValue and WriteValue are recursive: vectors, maps and records call them again for
 * their parts and pass down a child JsonPath, so an error deep inside can spell out its place. The
 * order of the branches matters, because the first one that fits a type wins: enums and bound
 * records are taken before a type's own from_json or to_json is considered. The two functions
 * mirror each other, so a new kind of type needs a branch in both.
 */
#pragma once
#include "engine/json/JsonError.h"
#include "engine/json/JsonPath.h"
#include "engine/json/JsonRecord.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

// How each kind of field travels. Reading is strict about types and ranges (an error names the
// field's path) but lenient about absence: a missing key, or null where a record, list, map or
// string is declared, leaves the field as it was. Writing puts every field.

namespace engine::json_detail {

// Helpers that need no template, in JsonSerializers.cpp.
[[noreturn]] void ThrowExpected(const JsonPath& path, const char* expected, const nlohmann::json& got);
// ReadInteger ends on a call to this with no return after it; [[noreturn]] tells the compiler that
// control does not come back.
[[noreturn]] void ThrowOutOfRange(const JsonPath& path, const nlohmann::json& got, const char* typeName);
[[noreturn]] void ThrowBadKey(const JsonPath& keyPath, const char* typeName);
[[noreturn]] void ThrowNotFinite(const JsonPath& path, double value);
// The double whose shortest decimal form is the float's shortest form, so 0.1f is written "0.1"
// and reads back as exactly 0.1f.
double ShortFloat(float value);

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};
template <class K, class V, class H, class E, class A>
struct IsMap<std::unordered_map<K, V, H, E, A>> : std::true_type {};

// Depends on T so that the static_assert in a final else fires only when that branch is
// instantiated, not whenever the header is included.
template <class T>
inline constexpr bool kAlwaysFalse = false;

// A value type may bring its own JSON form as nlohmann-style to_json / from_json functions in its
// namespace (engine/json/MathJson.h does so for the math types); errors they raise get the field's path.
template <class T>
concept HasOwnFromJson = requires(const nlohmann::json& j, T& value) {
    from_json(j, value);
};
template <class T>
concept HasOwnToJson = requires(nlohmann::json& j, const T& value) {
    to_json(j, value);
};

// Goes by size and sign rather than by type, since int64_t is long on some platforms and long long
// on others.
template <class T>
constexpr const char* IntegerName() {
    constexpr bool s = std::is_signed_v<T>;
    switch (sizeof(T)) {
    case 1: return s ? "int8" : "uint8";
    case 2: return s ? "int16" : "uint16";
    case 4: return s ? "int32" : "uint32";
    default: return s ? "int64" : "uint64";
    }
}

// A record's paths start with the type name given to ENGINE_JSON_RECORD; for other types the label
// is empty.
template <class T>
constexpr const char* RootLabel() {
    if constexpr (IsJsonRecord<T>) return EngineJsonRecord(JsonTag<T>{}).name;
    else return "";
}

template <class T>
T ReadInteger(const nlohmann::json& j, const JsonPath& path) {
    using Limits = std::numeric_limits<T>;
    // Unsigned has to be tested first, because is_number_integer is also true for unsigned
    // numbers: 18446744073709551615 fetched as int64 would turn into -1.
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(Limits::max())) return static_cast<T>(u);
    } else if (j.is_number_integer()) {
        const auto s = j.get<std::int64_t>();
        if constexpr (std::is_signed_v<T>) {
            if (s >= Limits::min() && s <= Limits::max()) return static_cast<T>(s);
        } else {
            // The sign is checked before the cast, since -1 cast to uint64 becomes the largest
            // uint64 and would pass the comparison when T is uint64.
            if (s >= 0 && static_cast<std::uint64_t>(s) <= static_cast<std::uint64_t>(Limits::max())) {
                return static_cast<T>(s);
            }
        }
    } else if (j.is_number_float()) {
        // 3.0 or 1e3 are accepted as whole numbers; 1.5 is not.
        const double d = j.get<double>();
        if (std::trunc(d) != d) ThrowExpected(path, "integer", j);
        // Both bounds are powers of two (or zero), so they are exact in a double.
        const double lower = static_cast<double>(Limits::min());
        // Halving first keeps the + 1 from overflowing T. For uint8, 255 / 2 + 1 = 128 and doubled
        // 256, so 255.0 passes and 256.0 does not. For int64 the result is 2^63, whereas the
        // maximum itself has no exact double.
        const double upper = 2.0 * static_cast<double>(Limits::max() / 2 + 1);
        if (d >= lower && d < upper) return static_cast<T>(d);
    } else {
        ThrowExpected(path, "integer", j);
    }
    // Only range failures get here; wrong types and fractions have already thrown.
    ThrowOutOfRange(path, j, IntegerName<T>());
}

template <class T>
T ReadFloating(const nlohmann::json& j, const JsonPath& path) {
    if (!j.is_number()) ThrowExpected(path, "number", j);
    const double d = j.get<double>();
    if constexpr (std::is_same_v<T, float>) {
        constexpr double max = std::numeric_limits<float>::max();
        if (std::fabs(d) > max) {
            // Halfway between the largest float and 2^128 rounds to infinity: out of range.
            // Below it the value still rounds to the largest float.
            if (!(std::fabs(d) < 0x1.ffffffp+127)) ThrowOutOfRange(path, j, "float");
            // Sets the largest float directly, so that no double above it is ever cast.
            return static_cast<float>(std::copysign(max, d));
        }
        return static_cast<float>(d);
    } else {
        // JSON text has no infinity, but a tree built in code can hold one.
        if (!std::isfinite(d)) ThrowOutOfRange(path, j, "double");
        return d;
    }
}

template <class K>
K ReadMapKey(const std::string& text, const JsonPath& keyPath) {
    if constexpr (std::is_same_v<K, std::string>) {
        return text;
    } else if constexpr (std::is_enum_v<K>) {
        // An enum key is the decimal form of its underlying value; a name is refused.
        return static_cast<K>(ReadMapKey<std::underlying_type_t<K>>(text, keyPath));
    } else if constexpr (std::is_integral_v<K> && !std::is_same_v<K, bool>) {
        K key{};
        const char* end = text.data() + text.size();
        const auto [ptr, ec] = std::from_chars(text.data(), end, key);
        // Both checks are needed: "300" for a uint8 sets ec, while "12a" converts to 12 and is
        // caught only because ptr stops short of the end. Empty text sets ec as well.
        if (ec != std::errc() || ptr != end) ThrowBadKey(keyPath, IntegerName<K>());
        return key;
    } else {
        static_assert(kAlwaysFalse<K>, "engine json: map keys must be integers, enums or strings");
    }
}

template <class K>
std::string WriteMapKey(const K& key) {
    if constexpr (std::is_same_v<K, std::string>) {
        return key;
    } else if constexpr (std::is_enum_v<K>) {
        return WriteMapKey(static_cast<std::underlying_type_t<K>>(key));
    } else {
        // The longest 64-bit value takes 20 characters, sign included. to_chars adds no
        // terminator, so the string ends at result.ptr.
        char buffer[24];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, key);
        return std::string(buffer, result.ptr);
    }
}

// Declared ahead because ReadField calls it, while its definition calls ReadField.
template <class T>
void ReadValue(const nlohmann::json& j, T& out, const JsonPath& path);

template <class Record, class Field>
void ReadField(const nlohmann::json& object, Record& out, const Field& field, const JsonPath& path) {
    const auto it = object.find(field.name);
    if (it == object.end()) return;
    ReadValue(*it, out.*field.member, path.Field(field.name));
}

template <class T>
void ReadValue(const nlohmann::json& j, T& out, const JsonPath& path) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) ThrowExpected(path, "boolean", j);
        out = j.get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
        // Checked against the range of the underlying type, not against the enumerators, so a
        // number without an enumerator is kept.
        out = static_cast<T>(ReadInteger<std::underlying_type_t<T>>(j, path));
    } else if constexpr (std::is_integral_v<T>) {
        out = ReadInteger<T>(j, path);
    } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
        out = ReadFloating<T>(j, path);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (j.is_null()) return;
        if (!j.is_string()) ThrowExpected(path, "string", j);
        out = j.get_ref<const std::string&>();
    } else if constexpr (IsVector<T>::value) {
        if (j.is_null()) return;
        if (!j.is_array()) ThrowExpected(path, "array", j);
        // The list is built aside and replaces the old one only when every element has been read,
        // so an error halfway leaves out as it was. Elements start from value{}, so a key missing
        // in one gives the record's default, not the value of the old element at that index.
        T items;
        items.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            typename T::value_type item{};
            ReadValue(j[i], item, path.Index(i));
            items.push_back(std::move(item));
        }
        out = std::move(items);
    } else if constexpr (IsMap<T>::value) {
        if (j.is_null()) return;
        if (!j.is_object()) ThrowExpected(path, "object", j);
        T entries;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const JsonPath keyPath = path.Key(it.key());
            auto key = ReadMapKey<typename T::key_type>(it.key(), keyPath);
            typename T::mapped_type value{};
            ReadValue(it.value(), value, keyPath);
            // Different texts can give the same integer key. A plain json object iterates in text
            // order, so with "007" and "7" the entry for "7" comes last and wins.
            entries.insert_or_assign(std::move(key), std::move(value));
        }
        out = std::move(entries);
    } else if constexpr (IsJsonRecord<T>) {
        if (j.is_null()) return;
        if (!j.is_object()) ThrowExpected(path, "object", j);
        // Fields are read in declaration order straight into out, so when one throws, those before
        // it are already overwritten. The FromJson overload that takes a target works on a copy
        // for this reason.
        std::apply([&](const auto&... field) { (ReadField(j, out, field, path), ...); },
                   EngineJsonRecord(JsonTag<T>{}).fields);
    } else if constexpr (HasOwnFromJson<T>) {
        try {
            from_json(j, out);
        } catch (const JsonError&) {
            // JsonError is itself a std::exception, so it must be caught first, or the handler
            // below would put the path in front of its message again.
            throw;
        } catch (const std::exception& e) {
            throw JsonError(path.ToString() + ": " + e.what());
        }
    } else {
        static_assert(kAlwaysFalse<T>,
                      "engine json: this type has no JSON form (bind records with ENGINE_JSON_RECORD)");
    }
}

// J is nlohmann::json or nlohmann::ordered_json (which keeps the fields in declaration order).
template <class J, class T>
void WriteValue(J& j, const T& value, const JsonPath& path) {
    if constexpr (std::is_same_v<T, bool>) {
        j = value;
    } else if constexpr (std::is_enum_v<T>) {
        WriteValue(j, static_cast<std::underlying_type_t<T>>(value), path);
    } else if constexpr (std::is_integral_v<T>) {
        // Widening to 64 bits maps every integer type onto one of the two integer kinds a tree
        // stores.
        if constexpr (std::is_signed_v<T>) j = static_cast<std::int64_t>(value);
        else j = static_cast<std::uint64_t>(value);
    } else if constexpr (std::is_same_v<T, float>) {
        // nlohmann would write a NaN or infinity as null without complaint, and ReadFloating
        // refuses null.
        if (!std::isfinite(value)) ThrowNotFinite(path, value);
        j = ShortFloat(value);
    } else if constexpr (std::is_same_v<T, double>) {
        if (!std::isfinite(value)) ThrowNotFinite(path, value);
        j = value;
    } else if constexpr (std::is_same_v<T, std::string>) {
        j = value;
    } else if constexpr (IsVector<T>::value) {
        // Set before the loop so that an empty vector is written as [] and not as null.
        j = J::array();
        for (std::size_t i = 0; i < value.size(); ++i) {
            J item;
            // Spelled out so that vector<bool>'s proxy elements read as bool.
            WriteValue<J, typename T::value_type>(item, value[i], path.Index(i));
            j.push_back(std::move(item));
        }
    } else if constexpr (IsMap<T>::value) {
        j = J::object();
        for (const auto& [key, item] : value) {
            const std::string text = WriteMapKey(key);
            // j[text] creates the entry, which the call then fills. A plain json tree sorts keys
            // as text, so 10 comes before 2; an ordered_json tree keeps the map's own iteration
            // order.
            WriteValue(j[text], item, path.Key(text));
        }
    } else if constexpr (IsJsonRecord<T>) {
        j = J::object();
        std::apply(
            [&](const auto&... field) {
                (WriteValue(j[field.name], value.*field.member, path.Field(field.name)), ...);
            },
            EngineJsonRecord(JsonTag<T>{}).fields);
    } else if constexpr (HasOwnToJson<T>) {
        // A type's to_json takes a plain json, so the value is built there and then converted to
        // J. Its object keys therefore come out sorted even in an ordered_json tree: a Rect gives
        // height, width, x, y.
        nlohmann::json tree;
        to_json(tree, value);
        j = J(std::move(tree));
    } else {
        static_assert(kAlwaysFalse<T>,
                      "engine json: this type has no JSON form (bind records with ENGINE_JSON_RECORD)");
    }
}

} // namespace engine::json_detail
