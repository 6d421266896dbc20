#pragma once
#include <cstdint>

namespace DevAroridi {

// Kind of race in a match ticket (`StartGameServerData::matchType`).
enum class MatchType : uint8_t {
    Story = 0,
    GhostPK = 1,
    OnlinePK = 2,
};

} // namespace DevAroridi
