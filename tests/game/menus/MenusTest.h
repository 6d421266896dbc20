#pragma once
// What the menus' tests share: the garage's fixture (UI root, garage manager, orbit camera, a
// network manager whose requests are read back) with the race and menus registered, so that
// the UI manager attaches the front end as the game does.
#include "tests/game/garage/GarageTest.h"

#include "game/data/GhostTrackRecordsAndItem.h"

#include <string>
#include <vector>

class MenusTest : public GarageTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A player with one car of model 0, past the first race (no rookie guide), at `fuel`.
    static DevAroridi::PlayerData Racer(uint8_t fuel = 100, uint32_t gold = 5000);
    // The player stored, the UI root up with its screens, the front end on the main menu.
    void OpenFrontEnd(const DevAroridi::PlayerData& player);
    // A ghost entry of another player's car.
    static DevAroridi::GhostTrackRecordsAndItem Ghost(uint32_t playerID, int rank, uint8_t level = 0);
    // Reply 118 through the reply handlers.
    void ReplyRanking(int myRank, int maxRank, const std::vector<DevAroridi::GhostTrackRecordsAndItem>& ghosts);
    // The request type of the last request taken, 0 when none.
    uint16_t TakeRequestType();
    // Clicks through the event system, as a tap would; the object must be shown and reachable.
    void Tap(engine::GameObject* go);

    static engine::GameObject* FrontEnd(const char* name);
    static std::string Text(const char* name, const engine::GameObject* parent = nullptr);
};
