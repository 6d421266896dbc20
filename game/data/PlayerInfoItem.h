#pragma once
#include "engine/json/JsonRecord.h"

namespace DevAroridi {

// Declared by the server protocol without fields; nothing reads it.
struct PlayerInfoItem {
    bool operator==(const PlayerInfoItem&) const = default;
};
ENGINE_JSON_RECORD(PlayerInfoItem)

} // namespace DevAroridi
