#pragma once
#include "engine/json/JsonRecord.h"

namespace DevAroridi {

// Declared by the server protocol without fields; nothing reads it.
struct GhostTimeRecord {
    bool operator==(const GhostTimeRecord&) const = default;
};
ENGINE_JSON_RECORD(GhostTimeRecord)

} // namespace DevAroridi
