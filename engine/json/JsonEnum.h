/*
 * Generates, for one enumeration, a name table and the to_json / from_json pair that nlohmann
 * finds by argument-dependent lookup. Both functions scan the same table from the top, so the list
 * given to the macro is the single source for writing and for reading. That lookup is why the
 * macro has to stand in E's namespace, and pasting E into the name of the table function is why E
 * must be a plain, unqualified name.
 */
#pragma once
// Enumerations in JSON by name: ENGINE_JSON_ENUM(E, {{E::A, "A"}, ...}) inside E's namespace
// writes a value by its name (an unnamed value as its number) and reads a name or a number.
#include <nlohmann/json.hpp>

#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>

// The list is variadic because the commas between its braces would otherwise split it into
// separate arguments. The first matching row wins: with {E::A, "A"}, {E::A, "Old"} the value is
// written as "A", while both "A" and "Old" are read as E::A. A value without a row, say 7, goes
// through int, is written as 7 and is read back by a cast that does not consult the table. Names
// must match exactly, case included. 3.0 is not an integer to nlohmann, so it fails at the
// conversion to string. When reading throws, e keeps its old value.
#define ENGINE_JSON_ENUM(E, ...)                                                                                       \
    inline const std::pair<E, const char*>* E##_JsonNames(size_t& n) {                                                 \
        static const std::pair<E, const char*> names[] = __VA_ARGS__;                                                  \
        n = std::size(names);                                                                                          \
        return names;                                                                                                  \
    }                                                                                                                  \
    inline void to_json(nlohmann::json& j, const E& e) {                                                               \
        size_t n;                                                                                                      \
        const auto* names = E##_JsonNames(n);                                                                          \
        for (size_t i = 0; i < n; ++i)                                                                                 \
            if (names[i].first == e) {                                                                                 \
                j = names[i].second;                                                                                   \
                return;                                                                                                \
            }                                                                                                          \
        j = static_cast<int>(e);                                                                                       \
    }                                                                                                                  \
    inline void from_json(const nlohmann::json& j, E& e) {                                                             \
        if (j.is_number_integer()) {                                                                                   \
            e = static_cast<E>(j.get<int>());                                                                          \
            return;                                                                                                    \
        }                                                                                                              \
        std::string s = j.get<std::string>();                                                                          \
        size_t n;                                                                                                      \
        const auto* names = E##_JsonNames(n);                                                                          \
        for (size_t i = 0; i < n; ++i)                                                                                 \
            if (s == names[i].second) {                                                                                \
                e = names[i].first;                                                                                    \
                return;                                                                                                \
            }                                                                                                          \
        throw std::runtime_error("unknown value '" + s + "'");                                                         \
    }
