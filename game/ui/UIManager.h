#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace DevAroridi {

// The UI root and top-level screen switching.
// Attached at start-up in its fixed place; its behaviour is filled in with its subsystem.
class UIManager : public engine::Component {
public:
    static UIManager* Instance;

    // The UI root kept across scene loads; none until the screens are set up.
    static engine::GameObject* GetUIRoot();
    // Refreshes the player info bar and the open screens after the player data changed.
    static void UpdateMyPlayerData();

    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }
};

} // namespace DevAroridi
