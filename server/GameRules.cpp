/*
 * Gathers the configuration tables once and answers limits derived from them. The constructor
 * stores pointers into the ConfigFileManager's records and copies none, so those records must stay
 * in place while this object is used. It also throws when rows are not where their index says,
 * which lets other code use a car or reward index directly as a position.
 */
#include "server/GameRules.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace streetrace::server {

using namespace DevAroridi;

GameRules::GameRules() {
    ConfigFileManager& configs = ConfigFileManager::Instance();
    gamePlay_ = &configs.GetGamePlayConfig();
    tracks_ = &configs.GetStandardLevelConfigs();
    carList_ = &configs.GetCarListConfig();
    levelUpRewards_ = &configs.GetAllGhostLevelUpRewards();
    matchRewards_ = &configs.GetMatchExpAndGoldReward();
    achievements_ = &configs.GetAchievementConfigs();
    decalGroups_ = &configs.GetDecalGroups();
    powerAndHandle_ = &configs.GetCarPowerAndHandleConfig();
    wheels_ = &configs.GetWheelConfigs();
    // The rows are addressed by position on the wire; say so at start-up rather than mid-game.
    for (std::size_t i = 0; i < carList_->size(); ++i) {
        const CarItem& item = (*carList_)[i];
        if (item.carIndex != static_cast<int32_t>(i)) {
            throw std::runtime_error("Car list row " + std::to_string(i) + " has carIndex " +
                                     std::to_string(item.carIndex));
        }
        // Runs only after the index check, so position i in models_ is the model with carIndex i.
        models_.push_back(&configs.GetCarConfig(item.carConfigName));
    }
    if (tracks_->empty()) throw std::runtime_error("The track table is empty");
    // A byte names tracks 0 to 255, so exactly 256 still fit.
    if (tracks_->size() > 256) throw std::runtime_error("More tracks than a track byte can name");
    // A part's unlock price counts its row's index + 1 as the level, and the level-up grants the
    // row at its position: the two must agree.
    for (std::size_t i = 0; i < levelUpRewards_->size(); ++i) {
        if ((*levelUpRewards_)[i].index != static_cast<int32_t>(i)) {
            throw std::runtime_error("Level-up reward row " + std::to_string(i) + " has index " +
                                     std::to_string((*levelUpRewards_)[i].index));
        }
    }
}

std::array<std::int32_t, 3> GameRules::Version() const {
    std::array<std::int32_t, 3> version{};
    for (std::size_t i = 0; i < version.size() && i < gamePlay_->Version.size(); ++i)
        version[i] = gamePlay_->Version[i];
    return version;
}

int GameRules::MaxPowerLevel() const {
    const float sum =
        static_cast<float>(powerAndHandle_->MaxPowerAndHandleLevel + powerAndHandle_->MaxPowerHandleDifference);
    return static_cast<int>(sum * 0.5f + 0.1f);
}

// Handling gets whatever power does not. With an allowed difference of 4, 10 steps may split 7 to
// 3, but 8 to 2 is refused because the sides are 6 apart.
bool GameRules::ValidPowerSplit(int steps, int powerSteps) const {
    const int handlingSteps = steps - powerSteps;
    const int maxSide = MaxPowerLevel();
    return powerSteps >= 0 && handlingSteps >= 0 && powerSteps <= maxSide && handlingSteps <= maxSide &&
           std::abs(powerSteps - handlingSteps) <= powerAndHandle_->MaxPowerHandleDifference;
}

int GameRules::MaxOwnedCars() const {
    // A limit of 0 or less in the configuration means one car for each row of the car list.
    const int configured = gamePlay_->MaxOwnedCar > 0 ? gamePlay_->MaxOwnedCar : static_cast<int>(carList_->size());
    return std::min(configured, 255);
}

} // namespace streetrace::server
