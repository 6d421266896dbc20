/*
 * Compares the player's figures with the thresholds of achievements still locked and sends an
 * unlock request when one is reached. The locked set is built from the config table and the
 * player's won list, and the Process methods take their thresholds from it, so they request
 * nothing until init has run. The same table and won list also serve the achievement screen and
 * the catch-up of the social platform.
 */
#include "game/services/AchievementManager.h"

#include "engine/core/Log.h"
#include "engine/settings/StoredSettings.h"
#include "game/data/ConfigFileManager.h"
#include "game/frame/GameDataManager.h"
#include "game/net/NetHelper.h"
#include "game/services/SocialManager.h"

#include <algorithm>
#include <cmath>

namespace DevAroridi {

AchievementManager& AchievementManager::Instance() {
    static AchievementManager instance;
    return instance;
}

void AchievementManager::init() {
    // Emptied first because emplace keeps an existing entry, so achievements won since the last
    // run would otherwise stay locked.
    lockedAchivements.clear();
    allAchievementConfigs = ConfigFileManager::Instance().GetAchievementConfigs();
    const auto& player = GameDataManager::Instance().MyPlayer;
    for (size_t k = 0; k < allAchievementConfigs->size(); ++k) {
        // A row's position in the table is its achievement number. With four rows and a won list
        // of 0 and 2, rows 1 and 3 stay locked. Without a player, the whole table does.
        const bool won = player && std::ranges::find(player->achievements, k) != player->achievements.end();
        if (!won) lockedAchivements.emplace(static_cast<AchievementType>(k), (*allAchievementConfigs)[k]);
    }
}

// An empty result covers both a won achievement and a set not yet built; callers treat the two
// alike and do nothing.
std::optional<int32_t> AchievementManager::LockedNumber(AchievementType type) const {
    const auto it = lockedAchivements.find(type);
    if (it == lockedAchivements.end()) return std::nullopt;
    return it->second.Number;
}

// Leaves the locked set as it is; the entry goes when init next rebuilds it.
void AchievementManager::UnlockAchievement(AchievementType type) { NetHelper::RequestUnlockAchievement(type); }

void AchievementManager::ProcessWin() {
    if (IsLocked(AchievementType::FirstWin)) UnlockAchievement(AchievementType::FirstWin);
}

void AchievementManager::ProcessUpgrade() {
    const auto number = LockedNumber(AchievementType::UpgradeCar);
    const PlayerCarData* car = GameDataManager::Instance().GetCurrentPlayerCarData();
    // Tests the current car alone; without one the rule is not met.
    if (number && car && car->playerCarBaseData.PowerAndHandleLevel >= *number)
        UnlockAchievement(AchievementType::UpgradeCar);
}

void AchievementManager::ProcessCarLevelUp(uint8_t level) {
    const auto number = LockedNumber(AchievementType::CarLevel);
    // The level counts from 0 and the threshold from 1, so a Number of 5 is met at level 4. The
    // sum is an int, so level 255 gives 256 and does not wrap to 0.
    if (number && level + 1 >= *number) UnlockAchievement(AchievementType::CarLevel);
}

void AchievementManager::ProcessGetFans(int32_t totalFans) {
    const auto number = LockedNumber(AchievementType::GetFans);
    if (number && totalFans >= *number) UnlockAchievement(AchievementType::GetFans);
}

void AchievementManager::ProcessDrift(int32_t driftMeters) {
    const auto number = LockedNumber(AchievementType::Drift);
    if (number && driftMeters >= *number) UnlockAchievement(AchievementType::Drift);
}

void AchievementManager::ProcessReachSpeed(float speedKmh) {
    const auto number = LockedNumber(AchievementType::Speed);
    // A speed that is not a number compares false.
    if (number && speedKmh >= static_cast<float>(*number)) UnlockAchievement(AchievementType::Speed);
}

void AchievementManager::ProcessCustomize() {
    const int32_t count = GetCustomizeNumber();
    // Stays at INT32_MAX, since adding one there would overflow a signed integer.
    const int32_t next = count < INT32_MAX ? count + 1 : count;
    // Stored before the lock is looked at, so the count goes on after the achievement is won.
    engine::StoredSettings::SetInt(CustomizeNumberkey, next);
    const auto number = LockedNumber(AchievementType::Customize);
    if (number && next > *number) UnlockAchievement(AchievementType::Customize);
}

void AchievementManager::ProcessRanking(int32_t rank) {
    const auto number = LockedNumber(AchievementType::RankingTop10);
    // Ranks start at 0, so with a Number of 10 the ranks 0 to 9 pass and 10 does not.
    if (number && rank >= 0 && rank < *number) UnlockAchievement(AchievementType::RankingTop10);
}

void AchievementManager::ProcessDriveDistance(uint32_t kilometres) {
    const auto number = LockedNumber(AchievementType::DriveDistance);
    // Both sides are widened because a direct comparison would turn a negative threshold into a
    // huge unsigned one.
    if (number && static_cast<int64_t>(kilometres) >= static_cast<int64_t>(*number))
        UnlockAchievement(AchievementType::DriveDistance);
}

int32_t AchievementManager::GetCustomizeNumber() const { return engine::StoredSettings::GetInt(CustomizeNumberkey, 0); }

AchievementInfo AchievementManager::GetAchievementInfo(AchievementType type) const {
    AchievementInfo info;
    const size_t row = static_cast<size_t>(type);
    if (!allAchievementConfigs || row >= allAchievementConfigs->size()) return info; // not a row of the table
    info.unlock = !IsLocked(type);
    if (info.unlock) {
        // A won row shows its full threshold, whatever the current figures are.
        info.progress = (*allAchievementConfigs)[row].Number;
        return info;
    }
    const PlayerCarData* car = GameDataManager::Instance().GetCurrentPlayerCarData();
    switch (type) {
    // Shown counting from 1, to match the test in ProcessCarLevelUp.
    case AchievementType::CarLevel: info.progress = car ? car->playerCarBaseData.GhostLevel + 1 : 0; break;
    case AchievementType::GetFans:
        info.progress = car ? static_cast<int32_t>(car->playerCarBaseData.MedalCount) : 0;
        break;
    case AchievementType::Customize: info.progress = GetCustomizeNumber(); break;
    case AchievementType::DriveDistance: info.progress = car ? static_cast<int32_t>(car->DriveTotalDistance) : 0; break;
    // The remaining types have no running figure here and show 0 until they are won.
    default: info.progress = 0; break;
    }
    return info;
}

void AchievementManager::CheckUnReportCompleteAchievemntsForSocialPlatform(const std::vector<int32_t>& completed) {
    engine::Log::Info("Start CheckUnReportCompleteAchievemntsForSocialPlatform");
    // May be called before the normal set-up, so the table is loaded here if it is absent.
    if (!allAchievementConfigs) init();
    const auto& player = GameDataManager::Instance().MyPlayer;
    if (!player || player->achievements.empty()) return;
    for (uint8_t won : player->achievements) {
        // Skips what the platform already has. With 0 and 3 won and 0 completed, just 3 is
        // reported.
        if (std::ranges::find(completed, static_cast<int32_t>(won)) != completed.end()) continue;
        if (SocialManager::Instance) SocialManager::Instance->UnlockAchievement(won);
    }
    engine::Log::Info("End CheckUnReportCompleteAchievemntsForSocialPlatform");
}

} // namespace DevAroridi
