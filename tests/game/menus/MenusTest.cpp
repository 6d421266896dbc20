/*
 * Drives the menu front end from stored player data, through taps, to the requests they send. A
 * test calls OpenFrontEnd with a player from Racer, acts through Tap, reads the result with Text
 * and FrontEnd, then takes the request and may answer it, as ReplyRanking does. FrontEnd finds
 * nothing until StartGameUI::Instance exists. The asserts sit in void helpers, so a failed one
 * leaves just the helper and the calling test runs on.
 */
#include "tests/game/menus/MenusTest.h"

#include "game/garage/GarageManager.h"
#include "game/menus/MenusRegistration.h"
#include "game/menus/StartGameUI.h"
#include "game/net/LoginUI.h"
#include "game/net/NetManager.h"
#include "game/protocol/NetMessage.h"
#include "game/protocol/Protocol.h"
#include "game/race/RaceRegistration.h"
#include "game/ui/LoadingAnimationUI.h"
#include "game/ui/UIManager.h"

#include "engine/net/NetBuffer.h"
#include "engine/settings/StoredSettings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace DevAroridi;

void MenusTest::SetUp() {
    GarageTest::SetUp();
    RegisterRace();
    RegisterMenus();
}

void MenusTest::TearDown() {
    GarageTest::TearDown();
    engine::StoredSettings::Close();
}

PlayerData MenusTest::Racer(uint8_t fuel, uint32_t gold) {
    PlayerData p = PlayerWithCars({0}, gold);
    p.Fuel = fuel;
    // Must not be 0: a zero counts as the first race still to come and brings up the rookie guide
    // over the ghost-race button.
    p.OwnCars[0].NextGhostLevelEXP = 10;
    p.OwnCars[0].OwnedRacingTrack = {0};
    return p;
}

void MenusTest::OpenFrontEnd(const PlayerData& player) {
    Store(player);
    SetUpUI();
    // Destroyed at once, not at the end of the frame, so the login screen is already gone when
    // StartUI is shown.
    if (LoginUI::Instance) engine::DestroyImmediate(LoginUI::Instance);
    UIManager::Instance->ShowUI(UIType::StartUI);
    ASSERT_TRUE(StartGameUI::Instance);
    StartGameUI::Instance->ShowUI(StartGameUIType::ModeSelect);
    Frames(1);
}

GhostTrackRecordsAndItem MenusTest::Ghost(uint32_t playerID, int rank, uint8_t level) {
    GhostTrackRecordsAndItem g;
    g.ghostRankingItem.PlayerID = playerID;
    g.ghostRankingItem.CarIndexPos = 0;
    g.ghostRankingItem.Rank = rank;
    g.ghostTrackRecord.usedTime = 60;
    g.ghostTrackRecord.ghostCarBaseData = PlayerWithCars({0}).OwnCars[0].playerCarBaseData;
    g.ghostTrackRecord.ghostCarBaseData.GhostLevel = level;
    g.ghostTrackRecord.ghostCarBaseData.playerName = "Rival" + std::to_string(playerID);
    return g;
}

void MenusTest::ReplyRanking(int myRank, int maxRank, const std::vector<GhostTrackRecordsAndItem>& ghosts) {
    Protocol::ResponseGhostRanking ranking;
    ranking.ok = true;
    ranking.myRank = myRank;
    ranking.maxRank = maxRank;
    ranking.ghostRecords = ghosts;
    engine::NetOutgoingMessage reply = ReplyMessage(NetMessage::ResponseGhostRanking);
    ranking.Write(reply);
    ASSERT_TRUE(Reply(reply));
}

uint16_t MenusTest::TakeRequestType() {
    // This consumes the request, so a test that also needs the body must call TakeRequest itself
    // and read both from the same bytes.
    auto bytes = TakeRequest();
    // As when the reply came: the network spinner goes.
    if (bytes && LoadingAnimationUI::Instance) LoadingAnimationUI::Instance->ShowLoadingAnim(false, false);
    return bytes ? Read(*bytes).type : 0;
}

void MenusTest::Tap(engine::GameObject* go) {
    ASSERT_NE(go, nullptr);
    ASSERT_TRUE(go->activeInHierarchy()) << go->name() << " is not on screen";
    std::string above = "nothing";
    if (auto* rt = dynamic_cast<engine::RectTransform*>(&go->transform())) {
        engine::Canvas::ForceUpdateCanvases();
        auto c = rt->GetWorldCorners();
        // Corners 0 and 2 lie diagonally, so their midpoint is the centre: (10, 20) and (50, 40)
        // give (30, 30). The hit only names the covering object in the failure message; Click
        // decides the outcome.
        engine::GameObject* hit =
            engine::GraphicRaycaster::PickTop(engine::Vector2((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f));
        if (hit) above = hit->name();
    }
    EXPECT_TRUE(Click(go)) << go->name() << " did not take the tap; on top: " << above;
    Frames(1);
}

engine::GameObject* MenusTest::FrontEnd(const char* name) {
    return StartGameUI::Instance ? UIManager::FindUIByName(name, &StartGameUI::Instance->gameObject()) : nullptr;
}

std::string MenusTest::Text(const char* name, const engine::GameObject* parent) {
    engine::GameObject* go = UIManager::FindUIByName(name, parent ? parent : UIManager::GetUIRoot());
    auto* text = go ? go->GetComponent<engine::Text>() : nullptr;
    // A missing object or component yields a marker with its name, so a comparison fails readably
    // instead of crashing.
    return text ? text->text() : "<no text " + std::string(name) + ">";
}
