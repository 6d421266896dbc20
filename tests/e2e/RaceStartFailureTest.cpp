// Races that cannot start, against the stand-in server: the player hears why, the menus come back
// and nothing the server stores is lost.
#include "tests/e2e/EndToEndFixture.h"

#include "game/data/CommonUtility.h"

#include <fstream>

using namespace DevAroridi;
using streetrace_e2e::EndToEnd;
namespace srv = streetrace::server;

namespace {

class RaceStartFailure : public EndToEnd {
protected:
    // A player with one stock car that owns track 0, a full tank and a rival's record there.
    void GiveThePlayerACarAndARival() {
        me = NetManager::Instance->loginKey.PlayerID;
        PlayerCarData car;
        car.playerCarBaseData.carIndex = 0;
        car.OwnedRacingTrack = {0};
        ASSERT_NO_FATAL_FAILURE(GiveCarAndRival(car, car, {0}, 500, rival));
        engine::StoredSettings::SetInt(PlayGuideUI::HowToPlayGuideKey, 1);
        GameDataManager::Instance().CurrentGhostPlayerCarData = car.playerCarBaseData;
    }
    static bool FrontEndShown() { return StartGameUI::Instance && StartGameUI::Instance->gameObject().activeSelf(); }

    uint32_t me = 0;
    uint32_t rival = 0;
};

TEST_F(RaceStartFailure, AStartTheServerRefusesSaysSoAndKeepsThePlayersFuelAndGold) {
    StartGame();
    ASSERT_TRUE(StepUntil(FrontEndOpen));
    GiveThePlayerACarAndARival();
    const PlayerData before = Stored(me);

    // Track 1 is not the car's: the server refuses the start. As the ghost selection does, the
    // race's fuel comes off the shown tank before the request leaves.
    PlayerData& shown = *GameDataManager::Instance().MyPlayer;
    shown.Fuel = static_cast<uint8_t>(shown.Fuel - CommonUtility::GetFuelCostForGame(shown.OwnCars[0].playerCarBaseData));
    ASSERT_TRUE(NetHelper::RequestStartGhostPK(rival, 0, 1));
    ASSERT_TRUE(StepUntil([] { return !NetManager::Instance->isWaitingServerResponse; }));
    Frames(5);
    EXPECT_EQ(LastMessageLine(), "无法开始游戏");
    EXPECT_FALSE(RaceState::Instance().InMatch);
    EXPECT_TRUE(FrontEndShown());
    const PlayerData after = Stored(me);
    EXPECT_EQ(after.Gold, before.Gold);
    EXPECT_EQ(after.Fuel, before.Fuel);
    // The re-fetch is a quiet request nobody waits on: its reply comes when the server thread
    // gets to it, which under load can be many frames later.
    EXPECT_TRUE(StepUntil([&] { return GameDataManager::Instance().MyPlayer->Fuel == before.Fuel; }))
        << "the fuel shown is the server's again";
}

TEST_F(RaceStartFailure, ATrackSceneThatFailsToLoadSaysSoAndTheFrontEndComesBack) {
    // The game's content with a broken scene for the first track.
    const std::filesystem::path content = folder / "resources";
    std::filesystem::copy(STREETRACE_SOURCE_DIR "/resources", content, std::filesystem::copy_options::recursive);
    std::ofstream(content / "scenes" / "downtown.scene.json", std::ios::trunc) << "{\"objects\": [ {\"name\": ";
    engine::Resources::SetRoot(content);

    StartGame();
    ASSERT_TRUE(StepUntil(FrontEndOpen));
    GiveThePlayerACarAndARival();
    const PlayerData before = Stored(me);

    ASSERT_TRUE(NetHelper::RequestStartGhostPK(rival, 0, 0));
    bool refused = false;
    engine::Subscription notStarted = GameManager::RaceNotStarted.Subscribe([&] { refused = true; });
    ASSERT_TRUE(StepUntil([&] { return refused; }, 3000)) << "the race gives up on the track";
    Frames(5);
    EXPECT_EQ(LastMessageLine(), "无法开始游戏");
    EXPECT_FALSE(RaceState::Instance().InMatch);
    EXPECT_TRUE(FrontEndShown());
    ASSERT_NE(LevelManager::Instance, nullptr);
    EXPECT_NE(LevelManager::Instance->LoadError, "");

    // The server took the race's fuel for the ticket it issued; nothing else changed.
    ASSERT_TRUE(StepUntil([] { return !NetManager::Instance->isWaitingServerResponse; }));
    const PlayerData after = Stored(me);
    EXPECT_EQ(after.Gold, before.Gold);
    EXPECT_EQ(after.Diamond, before.Diamond);
    EXPECT_EQ(after.OwnCars, before.OwnCars);
}

} // namespace
