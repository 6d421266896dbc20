#pragma once
#include "game/services/RacingSocialBase.h"

namespace DevAroridi {

// The Android games service; the achievements' platform ids are their `GoogleID`s. On the
// desktop the platform's social interface is the local stand-in.
class RacingSocialAndroidGooglePlay : public RacingSocialBase {
public:
    // Whether the device has the games service (the platform says; on the desktop, whether a
    // player name is set).
    static bool IsPlayServicesAvailable();

    void Init(const std::string& leaderBoard) override;
    LoginPlatforms GetLoginPlatform() const override { return LoginPlatforms::GooglePlay; }
    std::string GetAchievementID(int32_t index) const override;
    int32_t GetAchievemntIndexByID(const std::string& id) const override;
};

} // namespace DevAroridi
