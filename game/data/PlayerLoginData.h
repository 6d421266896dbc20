#pragma once
#include "engine/json/JsonRecord.h"

#include <cstdint>

namespace DevAroridi {

// Declared by the server protocol; no screen reads it.
struct PlayerLoginData {
    uint64_t lastLoginTime = 0;
    uint32_t loginKey = 0;

    bool operator==(const PlayerLoginData&) const = default;
};
ENGINE_JSON_RECORD(PlayerLoginData, lastLoginTime, loginKey)

} // namespace DevAroridi
