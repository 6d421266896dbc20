#pragma once
#include "engine/json/Json.h"

#include <optional>
#include <stdexcept>

// JSON form of a record that may be absent (std::optional<Record> of a game record): null, or
// the record's object. Found by argument-dependent lookup for records of this namespace.

namespace DevAroridi {

template <engine::IsJsonRecord T>
void from_json(const nlohmann::json& j, std::optional<T>& value) {
    if (j.is_null()) {
        value.reset();
        return;
    }
    T record = value.value_or(T{});
    try {
        engine::FromJsonTree(j, record);
    } catch (const engine::JsonError& e) {
        // Not a JsonError, so the reader puts the field's path in front of the record's own.
        throw std::runtime_error(e.what());
    }
    value = std::move(record);
}

template <engine::IsJsonRecord T>
void to_json(nlohmann::json& j, const std::optional<T>& value) {
    if (value) j = engine::ToJsonTree(*value);
    else j = nullptr;
}

} // namespace DevAroridi
