#pragma once
#include "engine/core/Component.h"

namespace DevAroridi {

// Owns the connection to the game server.
// Attached at start-up in its fixed place; its behaviour is filled in with its subsystem.
class NetManager : public engine::Component {
public:
    static NetManager* Instance;

    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }
};

} // namespace DevAroridi
