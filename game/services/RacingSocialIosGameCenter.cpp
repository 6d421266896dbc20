/*
 * Maps achievement table positions to iOS ids and back. The forward look-up indexes the table,
 * while the reverse scans it and returns the matching row's own Index field, so a round trip needs
 * Index to equal the row's position.
 */
#include "game/services/RacingSocialIosGameCenter.h"

#include "game/data/ConfigFileManager.h"

namespace DevAroridi {

std::string RacingSocialIosGameCenter::GetAchievementID(int32_t index) const {
    const auto& table = ConfigFileManager::Instance().GetAchievementConfigs();
    if (index < 0 || static_cast<size_t>(index) >= table.size()) return {};
    return table[static_cast<size_t>(index)].IosID;
}

int32_t RacingSocialIosGameCenter::GetAchievemntIndexByID(const std::string& id) const {
    for (const auto& row : ConfigFileManager::Instance().GetAchievementConfigs())
        if (row.IosID == id) return row.Index;
    return -1;
}

} // namespace DevAroridi
