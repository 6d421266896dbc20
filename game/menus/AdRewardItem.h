#pragma once
#include "engine/core/Component.h"

#include <cstdint>

namespace DevAroridi {

// A row of the daily coin videos: what the video pays, and its watch button when it is next.
class AdRewardItem : public engine::Component {
public:
    int index = 0;

    void Init(int videoIndex, bool canWatch, uint32_t reward);
    void OnWatch();
};

} // namespace DevAroridi
