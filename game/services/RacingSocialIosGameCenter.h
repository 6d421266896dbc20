#pragma once
#include "game/services/RacingSocialBase.h"

namespace DevAroridi {

// The iOS game centre; the achievements' platform ids are their `IosID`s. Nothing creates it
// yet: the game signs in through the Android variant.
class RacingSocialIosGameCenter : public RacingSocialBase {
public:
    LoginPlatforms GetLoginPlatform() const override { return LoginPlatforms::GameCenter; }
    std::string GetAchievementID(int32_t index) const override;
    int32_t GetAchievemntIndexByID(const std::string& id) const override;
};

} // namespace DevAroridi
