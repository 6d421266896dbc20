#include "game/services/RacingSocialAndroidGooglePlay.h"

#include "game/data/ConfigFileManager.h"

namespace DevAroridi {

bool RacingSocialAndroidGooglePlay::IsPlayServicesAvailable() { return Platform().IsServicesAvailable(); }

void RacingSocialAndroidGooglePlay::Init(const std::string& leaderBoard) {
    RacingSocialBase::Init(leaderBoard);
    // The platform layer has already made its games-service client the active one; there is
    // nothing more to configure from here.
}

std::string RacingSocialAndroidGooglePlay::GetAchievementID(int32_t index) const {
    const auto& table = ConfigFileManager::Instance().GetAchievementConfigs();
    if (index < 0 || static_cast<size_t>(index) >= table.size()) return {};
    return table[static_cast<size_t>(index)].GoogleID;
}

int32_t RacingSocialAndroidGooglePlay::GetAchievemntIndexByID(const std::string& id) const {
    for (const auto& row : ConfigFileManager::Instance().GetAchievementConfigs())
        if (row.GoogleID == id) return row.Index;
    return -1;
}

} // namespace DevAroridi
