#pragma once
#include "engine/json/JsonRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace DevAroridi {

// One group of decals ("Configs/DecalsConfig"); its array position is the group number.
struct DecalGroup {
    uint8_t GroupIndex = 0;
    std::string GroupName;              // localisation key
    std::vector<std::string> DecalList; // texture names under "Texture/Decals/"
    bool CanColor = true;
    bool UseGroupAspect = false;
    float GroupAspect = 1; // width / height of every decal when UseGroupAspect is set

    bool operator==(const DecalGroup&) const = default;
};
ENGINE_JSON_RECORD(DecalGroup, GroupIndex, GroupName, DecalList, CanColor, UseGroupAspect, GroupAspect)

} // namespace DevAroridi
