#pragma once
#include "engine/core/Component.h"

#include <cstdint>

namespace DevAroridi {

// The social-platform manager: sign-in, leaderboard and achievements.
// Attached at start-up in its fixed place; its behaviour is filled in with its subsystem.
class SocialManager : public engine::Component {
public:
    static SocialManager* Instance;

    int signInCalls = 0;
    int unlockAchievementCalls = 0;

    // Signs in to the platform's games service (the services subsystem fills these in).
    void SignIn(bool checkServicesAvailable);
    void UnlockAchievement(int32_t achievementIndex);

    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }
};

} // namespace DevAroridi
