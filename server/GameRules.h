#pragma once
// The configuration records the server's rules read: the same files of the resource folder as
// the client reads, through the game's ConfigFileManager, so prices and rewards agree with what
// the client shows. Everything is read and checked once, at start-up; a file that is missing or
// does not fit raises there.
#include "game/data/AchievementConfig.h"
#include "game/data/CarData.h"
#include "game/data/CarItem.h"
#include "game/data/CarPowerAndHandleConfig.h"
#include "game/data/ConfigFileManager.h"
#include "game/data/DecalGroup.h"
#include "game/data/GamePlayServerConfig.h"
#include "game/data/GameReward.h"
#include "game/data/LevelData.h"
#include "game/data/MatchExpAndGoldRewardConfig.h"
#include "game/data/WheelConfig.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace streetrace::server {

class GameRules {
public:
    // Reads from the game's configuration store, the one CommonUtility's prices read too; the
    // records stay there for the process.
    GameRules();

    const DevAroridi::GamePlayServerConfig& GamePlay() const { return *gamePlay_; }
    const std::vector<DevAroridi::LevelData>& Tracks() const { return *tracks_; }
    const std::vector<DevAroridi::CarItem>& CarList() const { return *carList_; }
    const std::vector<DevAroridi::GameReward>& LevelUpRewards() const { return *levelUpRewards_; }
    const DevAroridi::MatchExpAndGoldRewardConfig& MatchRewards() const { return *matchRewards_; }
    const std::vector<DevAroridi::AchievementConfig>& Achievements() const { return *achievements_; }
    const std::vector<DevAroridi::DecalGroup>& DecalGroups() const { return *decalGroups_; }
    const DevAroridi::CarPowerAndHandleConfig& PowerAndHandle() const { return *powerAndHandle_; }
    const std::map<int32_t, DevAroridi::WheelConfig>& Wheels() const { return *wheels_; }

    bool HasCarModel(int carIndex) const {
        return carIndex >= 0 && static_cast<std::size_t>(carIndex) < models_.size();
    }
    // The model of a car-list row; check HasCarModel first.
    const DevAroridi::CarData& CarModel(int carIndex) const { return *models_.at(static_cast<std::size_t>(carIndex)); }
    bool HasTrack(int track) const { return track >= 0 && static_cast<std::size_t>(track) < tracks_->size(); }

    // The client's version numbers, sent back in the player-data reply (missing ones are 0).
    std::array<std::int32_t, 3> Version() const;
    // The highest car level: the number of level-up rewards.
    int MaxCarLevel() const { return static_cast<int>(levelUpRewards_->size()); }
    // Most steps one side (power or handling) may hold: (M + D) / 2, as the upgrade screen counts.
    int MaxPowerLevel() const;
    // Whether `powerSteps` of `steps` bought may go to power: each side within its limit and the
    // two sides within the allowed difference.
    bool ValidPowerSplit(int steps, int powerSteps) const;
    // The most cars one player may own (the configuration's limit, and never more than a slot byte holds).
    int MaxOwnedCars() const;

private:
    const DevAroridi::GamePlayServerConfig* gamePlay_ = nullptr;
    const std::vector<DevAroridi::LevelData>* tracks_ = nullptr;
    const std::vector<DevAroridi::CarItem>* carList_ = nullptr;
    const std::vector<DevAroridi::GameReward>* levelUpRewards_ = nullptr;
    const DevAroridi::MatchExpAndGoldRewardConfig* matchRewards_ = nullptr;
    const std::vector<DevAroridi::AchievementConfig>* achievements_ = nullptr;
    const std::vector<DevAroridi::DecalGroup>* decalGroups_ = nullptr;
    const DevAroridi::CarPowerAndHandleConfig* powerAndHandle_ = nullptr;
    const std::map<int32_t, DevAroridi::WheelConfig>* wheels_ = nullptr;
    std::vector<const DevAroridi::CarData*> models_; // by car-list row
};

} // namespace streetrace::server
