#pragma once
#include "engine/core/Component.h"

namespace DevAroridi {

// The social-platform manager: sign-in, leaderboard and achievements.
// Attached at start-up in its fixed place; its behaviour is filled in with its subsystem.
class SocialManager : public engine::Component {
public:
    static SocialManager* Instance;

    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }
};

} // namespace DevAroridi
