#pragma once
#include "game/data/StartGameServerData.h"

#include "engine/core/Component.h"
#include "engine/core/SingleInstance.h"

namespace DevAroridi {

// Runs the flow of one race.
// Attached at start-up in its fixed place; its behaviour is filled in with its subsystem.
class GameManager : public engine::Component {
public:
    static engine::SingleInstance<GameManager> Instance;

    // The race clock (seconds), read by the finish request.
    float TotalTime = 0;
    float LeftTime = 0;
    int startGhostPKGameCalls = 0;

    // Starts the ghost race of the ticket (reply 112); the race subsystem fills it in.
    void StartGhostPKGame(const StartGameServerData& data);

    void Awake() override { Instance = this; }
};

} // namespace DevAroridi
