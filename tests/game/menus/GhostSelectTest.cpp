// Track and ghost selection: the carousel, the ghost page from reply 118, the battle button's
// fuel paths, track unlock and the way back from a race.
#include "tests/game/menus/MenusTest.h"

#include "game/data/CommonUtility.h"
#include "game/menus/GhostItem.h"
#include "game/menus/GhostSelectUI.h"
#include "game/menus/LevelItem.h"
#include "game/frame/LocalizeManager.h"
#include "game/frame/StringFormat.h"
#include "game/garage/GarageManager.h"
#include "game/menus/StartGameUI.h"
#include "game/vehicle/BaseCar.h"
#include "game/net/ResponseBuyItemHandler.h"
#include "game/protocol/NetMessage.h"
#include "game/protocol/Protocol.h"
#include "game/ui/ActionConfirmUI.h"
#include "game/ui/UIManager.h"

#include "engine/core/Transform.h"
#include "engine/settings/StoredSettings.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

#include <cmath>

using namespace DevAroridi;

// Drives the two pages of ghost selection, the track carousel and the ranking of one track, by
// taps, frames and server replies fed by hand. A usual test opens the track page, goes on to the
// ghost page, answers the ranking request and then looks at the slots and at the next request
// sent. GhostItem::MeItem and GhostItem::currentSelectedItem are static, so they follow whatever
// ranking was filled in last.
class GhostSelectTest : public MenusTest {
protected:
    // The net is made before the front end opens, so that requests sent while opening are caught.
    // The last TakeRequest drops what opening asked for, and a test's first take then gets its own
    // request.
    GhostSelectUI& OpenGhostSelect(const PlayerData& player) {
        MakeNet();
        OpenFrontEnd(player);
        StartGameUI::Instance->ShowUI(StartGameUIType::GhostSelect);
        Frames(1);
        TakeRequest();
        return *GhostSelectUI::Instance;
    }
    // Next on the track page: the ghost page of the centred track, its ranking asked for.
    void GoToGhostPage() {
        // ASSERT_EQ leaves only this helper when it fails, not the test that called it. On success
        // the ranking request has been taken, so a later take sees only what came after.
        Tap(FrontEnd("NextButton"));
        ASSERT_EQ(TakeRequestType(), NetMessage::RequestGhostRanking);
    }
    float X() const { return GhostSelectUI::Instance->LevelScrollViewContent->anchoredPosition().x; }
    // The velocity is set along with the place, since it decides as much as x does: a fast list
    // selects nothing. The default 0 means inertia already spent.
    void SetX(float x, float vx = 0) {
        auto& ui = *GhostSelectUI::Instance;
        ui.LevelScrollViewContent->set_anchoredPosition(engine::Vector2(x, 0));
        ui.levelScrollRect->set_velocity(engine::Vector2(vx, 0));
    }
    // Slots run from 0 to 5 and are filled from the end: the first entry of a ranking sits in slot
    // 5.
    static GhostItem& Slot(int i) { return *GhostSelectUI::Instance->ghostRankingUIs[static_cast<size_t>(i)]; }
    static std::string SlotText(int i, const char* name) { return Text(name, &Slot(i).gameObject()); }
    static bool Shown(const engine::GameObject* go) { return go && go->activeInHierarchy(); }
    static uint8_t FuelCost() { return CommonUtility::GetFuelCostForGame(Player().OwnCars[0].playerCarBaseData); }
};

TEST_F(GhostSelectTest, CarouselCases) {
    GhostSelectUI& ui = OpenGhostSelect(Racer());
    // One step is the distance between neighbouring tracks, and the content moves left as the
    // index grows: track 2 is centred at -2 steps. With nine tracks x runs from 0 to -8 steps.
    const float step = ui.Step();
    const int n = static_cast<int>(ui.allLevelItems.size());
    ASSERT_EQ(n, 9);
    ASSERT_GT(step, 0);
    struct Case {
        const char* what;
        float x;
        float vx;
        int expectSelected; // -1: the selection stays at track 0
        float expectX;      // NAN: not checked
    };
    // At -1.5 steps tracks 1 and 2 are equally far, and neither is selected, as the distance must
    // be less than half a step. In the second row the list is put back onto track 8, yet the
    // selection has not followed within that one frame.
    const Case cases[] = {
        {"dragged past the first track stops there", 50, 500, -1, 0},
        {"dragged past the last track stops there", step * (1 - n) - 50, -500, -1, step * (1 - n)},
        {"a centred track is selected", -step * 2, 0, 2, NAN},
        {"exactly half a step away is not", -step * 1.5f, 0, -1, NAN},
        {"too fast to select", -step * 3, 250, -1, NAN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.selectedLevel = 0;
        ui.canAutoMoveSelectLevelUI = false; // no snap: the raw rule only
        SetX(c.x, c.vx);
        Frames(1);
        EXPECT_EQ(ui.selectedLevel, c.expectSelected < 0 ? 0 : c.expectSelected);
        // NAN marks a place that isn't checked; it equals nothing, itself included, so it has to
        // be asked for with isnan.
        if (!std::isnan(c.expectX)) {
            EXPECT_FLOAT_EQ(X(), c.expectX);
            EXPECT_EQ(ui.levelScrollRect->velocity().x, 0);
        }
    }
    ui.levelScrollRect->StopMovement();
    // Scale and grey by distance: the centred track whole, its neighbour smaller and darker.
    SetX(-step * 2);
    Frames(1);
    EXPECT_FLOAT_EQ(ui.allLevelItems[2]->transform().localScale().x, 1.0f);
    // The scale drops by 0.001 per unit from the centre, held between 0.01 and 1: neighbours 300
    // units apart would give 0.7.
    const float s = std::clamp(1 - 0.001f * step, 0.01f, 1.0f);
    EXPECT_NEAR(ui.allLevelItems[3]->transform().localScale().x, s, 1e-4);
    EXPECT_EQ(engine::StoredSettings::GetInt(LevelItem::GetLastSelectLevelKey()), 2);
}

TEST_F(GhostSelectTest, CarouselSnapsToTheNearestTrackOnceTheInertiaIsSpent) {
    GhostSelectUI& ui = OpenGhostSelect(Racer());
    const float step = ui.Step();
    // 1.3 steps lie 0.3 from track 1 and 0.7 from track 2, so the snap has to go back to track 1.
    SetX(-step * 1.3f);
    ui.OnStartDragLevel();
    Frames(5);
    EXPECT_FLOAT_EQ(X(), -step * 1.3f) << "no snap while dragging";
    ui.OnEndDragLevel();
    Frames(120);
    EXPECT_NEAR(X(), -step, 1.0f);
    EXPECT_EQ(ui.selectedLevel, 1);
}

TEST_F(GhostSelectTest, ArrowsMoveOneStepAt1200UnitsPerSecond) {
    GhostSelectUI& ui = OpenGhostSelect(Racer());
    const float step = ui.Step();
    EXPECT_FALSE(Shown(ui.previousLevelButton.Get())) << "no previous track at the first";
    Tap(ui.NextLevelButton.Get());
    // At 60 frames a second a step of 300 units would take 0.25 s, or 15 frames. The move must
    // still run two frames before that and be over one frame after it.
    const int frames = static_cast<int>(std::ceil(step / 1200.0f * 60.0f));
    Frames(frames - 2);
    EXPECT_TRUE(ui.isMoveing);
    Frames(3);
    EXPECT_FALSE(ui.isMoveing);
    EXPECT_NEAR(X(), -step, 1.0f);
    // The selection follows from the place where the list rests, not from the tap, so it gets a
    // few frames to catch up.
    Frames(5);
    EXPECT_EQ(ui.selectedLevel, 1);
    EXPECT_TRUE(Shown(ui.previousLevelButton.Get()));
}

TEST_F(GhostSelectTest, LastTrackOfTheCarIsRestored) {
    // Written before the page opens, because opening is when it is read.
    engine::StoredSettings::SetInt("LastSelectLevelIndex0", 3);
    GhostSelectUI& ui = OpenGhostSelect(Racer());
    EXPECT_FLOAT_EQ(X(), ui.originalLevelSelectScrollX - ui.Step() * 3);
    EXPECT_EQ(ui.selectedLevel, 3);
    // A track that no longer exists falls back to the first.
    engine::StoredSettings::SetInt("LastSelectLevelIndex0", 40);
    // No track has index 40, as nine tracks end at 8. Leaving the page and opening it again makes
    // it read the stored index anew.
    StartGameUI::Instance->ShowUI(StartGameUIType::ModeSelect);
    StartGameUI::Instance->ShowUI(StartGameUIType::GhostSelect);
    EXPECT_FLOAT_EQ(X(), ui.originalLevelSelectScrollX);
}

TEST_F(GhostSelectTest, TrackPageShowsNamesLocksAndTheUnlockPrice) {
    GhostSelectUI& ui = OpenGhostSelect(Racer());
    LevelItem& first = *ui.allLevelItems[0];
    LevelItem& second = *ui.allLevelItems[1];
    EXPECT_EQ(Text("TrackName", &first.gameObject()), "Downtown Loop [ Route 1 ]");
    EXPECT_FALSE(Shown(UI("unlockInfoText", &first.gameObject())));
    EXPECT_TRUE(Shown(UI("unlockInfoText", &second.gameObject())));
    EXPECT_EQ(Text("unlockInfoText", &second.gameObject()), "Unlocks at level 2");
    EXPECT_TRUE(Shown(FrontEnd("NextButton")));
    EXPECT_FALSE(Shown(ui.UnlockRacingTrackButton.Get()));

    // On a locked track the unlock button replaces Next; buying it sends 127 (10, track, car).
    SetX(-ui.Step());
    Frames(1);
    EXPECT_FALSE(Shown(FrontEnd("NextButton")));
    ASSERT_TRUE(Shown(ui.UnlockRacingTrackButton.Get()));
    EXPECT_EQ(Text("MoneyCost", ui.UnlockRacingTrackButton.Get()),
              std::to_string(CommonUtility::GetUnlockRacingTrackPrice(1)));
    Tap(ui.UnlockRacingTrackButton.Get());
    Tap(UI("OK", UI("ActionConfirmUI")));
    auto bytes = TakeRequest();
    ASSERT_TRUE(bytes);
    Request r = Read(*bytes);
    ASSERT_EQ(r.type, NetMessage::RequestBuyItem);
    const auto buy = Protocol::RequestBuyItem::Read(r.body);
    EXPECT_EQ(buy.itemType, 10);
    EXPECT_EQ(buy.itemParam, 1);
}

TEST_F(GhostSelectTest, GhostPageFromTheRankingWithPlaceholderAndDefaultSelection) {
    GhostSelectUI& ui = OpenGhostSelect(Racer());
    GoToGhostPage();
    // Rank -1 means unranked. Entry i goes to slot 5 - i, so the five entries take slots 5 to 1
    // and leave slot 0 for the placeholder. Ranks count from 0 and are shown one higher: rank 0
    // reads 1.
    ReplyRanking(-1, 100, {Ghost(11, 0), Ghost(12, 1), Ghost(13, 2), Ghost(14, 3), Ghost(15, 4)});
    Frames(1);
    // The first entry sits in the last slot; the unranked player's placeholder in slot 0.
    EXPECT_EQ(SlotText(5, "PlayerNameText"), "Rival11");
    EXPECT_EQ(SlotText(5, "RankingText"), "1");
    EXPECT_EQ(SlotText(1, "PlayerNameText"), "Rival15");
    EXPECT_EQ(SlotText(0, "RankingText"), "--");
    EXPECT_NE(SlotText(0, "PlayerNameText").find("(You)"), std::string::npos);
    EXPECT_FALSE(Shown(UI("rewardPreview", &Slot(0).gameObject())));
    EXPECT_EQ(SlotText(1, "CarLevelText"), "LVL1");
    // Unranked: the first other car is selected, with the battle button and its fuel cost.
    EXPECT_EQ(GhostItem::currentSelectedItem.Get(), &Slot(1));
    ASSERT_TRUE(Shown(ui.PrepareBattleButton.Get()));
    EXPECT_EQ(Text("Count", ui.PrepareBattleButton.Get()), std::to_string(FuelCost()));
    // Selecting the own row hides the battle button.
    Tap(&Slot(0).gameObject());
    EXPECT_FALSE(Shown(ui.PrepareBattleButton.Get()));
}

TEST_F(GhostSelectTest, RankedPlayerGetsTheFirstBetterCarAndOversizedListsAreCut) {
    OpenGhostSelect(Racer());
    GoToGhostPage();
    GhostTrackRecordsAndItem me = Ghost(0, 3); // the login key's player id is 0 here
    // Eight entries for six slots: the first six are shown, nothing breaks.
    ReplyRanking(
        3, 100, {Ghost(21, 1), Ghost(22, 2), me, Ghost(24, 4), Ghost(25, 5), Ghost(26, 6), Ghost(27, 7), Ghost(28, 8)});
    Frames(1);
    EXPECT_EQ(SlotText(5, "PlayerNameText"), "Rival21");
    EXPECT_EQ(SlotText(0, "PlayerNameText"), "Rival26");
    // The third entry is the own one, so it lands in slot 3. Rivals with ranks 6, 5 and 4 fill
    // slots 0 to 2 and are no better than rank 3; slot 4, with rank 2, is the first that is.
    // Players 27 and 28 find no slot.
    EXPECT_EQ(GhostItem::MeItem.Get(), &Slot(3));
    // Scanning from slot 0, the first other car ranked better than the player (rank 3).
    EXPECT_EQ(GhostItem::currentSelectedItem.Get(), &Slot(4));
    // A later ranking without the own entry forgets the old own slot.
    ReplyRanking(3, 100, {Ghost(31, 0), Ghost(32, 1)});
    Frames(1);
    // The slot pointer is static and would otherwise still point to slot 3, which no entry fills
    // now. Unlike for rank -1, no placeholder is put in slot 0.
    EXPECT_EQ(GhostItem::MeItem.Get(), nullptr);
    EXPECT_FALSE(Shown(&Slot(0).gameObject())) << "slots no entry reaches are hidden";
    EXPECT_EQ(SlotText(5, "PlayerNameText"), "Rival31");
}

TEST_F(GhostSelectTest, EnoughFuelStartsAtOnceAndTakesTheFuel) {
    PlayerData player = Racer(0);
    player.Fuel = 3;
    GhostSelectUI& ui = OpenGhostSelect(player);
    // Fuel and cost are both 3, the edge at which starting must still work. If the cost of this
    // car changes, this line fails first and tells why.
    ASSERT_EQ(FuelCost(), 3);
    GoToGhostPage();
    ReplyRanking(-1, 100, {Ghost(11, 0)});
    Frames(1);
    Tap(ui.PrepareBattleButton.Get());
    auto bytes = TakeRequest();
    ASSERT_TRUE(bytes);
    Request r = Read(*bytes);
    ASSERT_EQ(r.type, NetMessage::RequestStartGame);
    const auto start = Protocol::RequestStartGame::Read(r.body);
    EXPECT_EQ(start.ghostPlayerId, 11u);
    EXPECT_EQ(start.sceneId, 0);
    EXPECT_EQ(Text("fuelText"), "0");
    EXPECT_EQ(GameDataManager::Instance().CurrentGhostPlayerID, 11u);
    EXPECT_FALSE(Shown(ui.insufficientFuelDLG.Get()));
}

TEST_F(GhostSelectTest, TooLittleFuelOffersToBuyThenStartsOnce) {
    PlayerData player = Racer(2);
    GhostSelectUI& ui = OpenGhostSelect(player);
    // Four videos seen leave one, shown as (1); at five the button is hidden, as
    // VideoButtonHidesWhenTheDaysVideosAreSpent checks.
    GameDataManager::Instance().PlayerBackground->LookAdNumberTodayForRacing = 4;
    GoToGhostPage();
    ReplyRanking(-1, 100, {Ghost(11, 0)});
    Frames(1);
    Tap(ui.PrepareBattleButton.Get());
    EXPECT_EQ(TakeRequestType(), 0) << "no start without fuel";
    ASSERT_TRUE(Shown(ui.insufficientFuelDLG.Get()));
    EXPECT_FALSE(Shown(&Slot(0).gameObject())) << "the ghost row steps aside";
    EXPECT_EQ(Text("VideoLeft", ui.insufficientFuelDLG.Get()), "(1)");

    Tap(UI("Buy", ui.insufficientFuelDLG.Get()));
    EXPECT_FALSE(Shown(ui.insufficientFuelDLG.Get()));
    Tap(UI("OK", UI("ActionConfirmUI")));
    auto bytes = TakeRequest();
    ASSERT_TRUE(bytes);
    Request r = Read(*bytes);
    ASSERT_EQ(r.type, NetMessage::RequestBuyItem);
    EXPECT_EQ(Protocol::RequestBuyItem::Read(r.body).itemType, 2);
    // The flag carries the wish to race across the wait for the purchase reply. The reply starts
    // the race and clears it, so a later fuel purchase doesn't start another.
    EXPECT_TRUE(ResponseBuyItemHandler::BuyFuelStartGame);

    // The fuel arrives: the race starts, once.
    Protocol::ResponseBuyItem bought;
    bought.ok = true;
    bought.gold = Player().Gold - 10;
    bought.fuel = 60;
    bought.itemType = 2;
    engine::NetOutgoingMessage reply = ReplyMessage(NetMessage::ResponseBuyItem);
    bought.Write(reply);
    ASSERT_TRUE(Reply(reply));
    EXPECT_EQ(TakeRequestType(), NetMessage::RequestStartGame);
    EXPECT_FALSE(ResponseBuyItemHandler::BuyFuelStartGame);
    EXPECT_EQ(Text("fuelText"), std::to_string(60 - FuelCost()));
}

TEST_F(GhostSelectTest, VideoButtonHidesWhenTheDaysVideosAreSpent) {
    GhostSelectUI& ui = OpenGhostSelect(Racer(0));
    GameDataManager::Instance().PlayerBackground->LookAdNumberTodayForRacing = 5;
    GoToGhostPage();
    ReplyRanking(-1, 100, {Ghost(11, 0)});
    Frames(1);
    Tap(ui.PrepareBattleButton.Get());
    ASSERT_TRUE(Shown(ui.insufficientFuelDLG.Get()));
    EXPECT_FALSE(Shown(ui.watchVideoButton.Get()));
    Tap(UI("Cancel", ui.insufficientFuelDLG.Get()));
    EXPECT_FALSE(Shown(ui.insufficientFuelDLG.Get()));
    EXPECT_TRUE(Shown(&Slot(5).gameObject()));
}

TEST_F(GhostSelectTest, RankingIsReusedWithin5SecondsAndRefreshedAfter120) {
    GhostSelectUI& ui = OpenGhostSelect(Racer());
    GoToGhostPage();
    ReplyRanking(-1, 100, {Ghost(11, 0)});
    ui.GetSelectLevelItem()->OnSelect();
    EXPECT_EQ(TakeRequestType(), 0) << "a reply younger than 5 s is reused";
    // Makes the kept reply 6 s older instead of waiting, which takes it past the 5 s limit.
    ui.GetSelectLevelItem()->ghostRankingBufferData->time -= 6;
    ui.GetSelectLevelItem()->OnSelect();
    EXPECT_EQ(TakeRequestType(), NetMessage::RequestGhostRanking);
    ui.refreshGhostItemTime = 120.5f;
    Frames(1);
    EXPECT_EQ(TakeRequestType(), NetMessage::RequestGhostRanking);
}

TEST_F(GhostSelectTest, WinOverABetterGhostSwapsTheTwoSlots) {
    GhostSelectUI& ui = OpenGhostSelect(Racer());
    GoToGhostPage();
    ReplyRanking(3, 100, {Ghost(21, 1), Ghost(22, 2), Ghost(0, 3)});
    Frames(2);
    GhostItem* me = GhostItem::MeItem.Get();
    // Ranks 1, 2 and 3 sit in slots 5, 4 and 3. The scan from slot 0 passes the own row and stops
    // at slot 4, so the beaten ghost is Rival22, in the slot next to the player's.
    GhostItem* beaten = GhostItem::currentSelectedItem.Get();
    ASSERT_TRUE(me && beaten);
    const float meX = me->transform().localPosition().x;
    const float ghostX = beaten->transform().localPosition().x;
    ui.ComeBackSelectGhostFromGame(true);
    EXPECT_TRUE(ui.isShowWinAnimation);
    Tap(ui.PrepareBattleButton.Get());
    EXPECT_EQ(TakeRequestType(), 0) << "the battle button waits for the swap";
    // Each slot covers the full distance at 400 units a second: 200 units would take 0.5 s, or 30
    // frames, and two more are left for the end.
    const int frames = static_cast<int>(std::ceil(std::fabs(meX - ghostX) / 400.0f * 60.0f)) + 2;
    Frames(frames);
    EXPECT_FALSE(ui.isShowWinAnimation);
    EXPECT_EQ(TakeRequestType(), 0) << "the reply is younger than 5 s: reused";

    // A loss only refreshes.
    ui.GetSelectLevelItem()->ghostRankingBufferData->time -= 6;
    ui.ComeBackSelectGhostFromGame(false);
    EXPECT_FALSE(ui.isShowWinAnimation);
    EXPECT_EQ(TakeRequestType(), NetMessage::RequestGhostRanking);
}

// Beating a better ghost: the two slots glide toward each other's place at 400 units a second,
// the first step at once; y stays.
TEST_F(GhostSelectTest, TheWinSwapGlidesBothSlotsAt400UnitsPerSecond) {
    GhostSelectUI& ui = OpenGhostSelect(Racer());
    GoToGhostPage();
    ReplyRanking(3, 100, {Ghost(21, 1), Ghost(22, 2), Ghost(0, 3)});
    Frames(2);
    GhostItem* me = GhostItem::MeItem.Get();
    GhostItem* beaten = GhostItem::currentSelectedItem.Get();
    ASSERT_TRUE(me && beaten && me != beaten);
    const engine::Vector3 me0 = me->transform().localPosition();
    const engine::Vector3 beaten0 = beaten->transform().localPosition();
    const float dx = beaten0.x - me0.x;
    // Also keeps total from being 0, by which the loop divides.
    ASSERT_GT(std::fabs(dx), 100.0f) << "two different places in the row";
    const float total = std::fabs(dx) / 400.0f;

    ui.ComeBackSelectGhostFromGame(true);
    ASSERT_EQ(GhostItem::MeItem.Get(), me) << "the same two slots, filled again from the ranking before the race";
    ASSERT_EQ(GhostItem::currentSelectedItem.Get(), beaten);
    int framesRun = 0;
    for (float share : {0.0f, 0.25f, 0.5f, 0.75f}) {
        // Counted from the start, while Frames gets only the difference. With a total of 0.5 s the
        // checks fall after 0, 7, 15 and 22 frames.
        const int frames = static_cast<int>(share * total * 60);
        Frames(frames - framesRun);
        framesRun = frames;
        SCOPED_TRACE(frames);
        // One frame more than were run, as the first step is made inside
        // ComeBackSelectGhostFromGame. For 200 units in 0.5 s the slots have already moved 6.67 at
        // frame 0.
        const float f = std::min(1.0f, (frames + 1) / 60.0f / total);
        EXPECT_NEAR(me->transform().localPosition().x, me0.x + dx * f, 0.01f);
        EXPECT_NEAR(beaten->transform().localPosition().x, beaten0.x - dx * f, 0.01f);
        EXPECT_FLOAT_EQ(me->transform().localPosition().y, me0.y);
        EXPECT_FLOAT_EQ(beaten->transform().localPosition().y, beaten0.y);
    }
    Frames(static_cast<int>(total * 60));
    EXPECT_FALSE(ui.isShowWinAnimation);
    // The row's layout takes the slots back to their places; the new ranking fills them.
    Frames(1);
    EXPECT_NEAR(me->transform().localPosition().x, me0.x, 0.01f);
    EXPECT_NEAR(beaten->transform().localPosition().x, beaten0.x, 0.01f);
}

// The eye button of the selected slot shows that car on the turntable under its owner's name;
// Return puts the player's own car back and leads to the ghost page again.
TEST_F(GhostSelectTest, TheSelectedRivalsCarOpensInTheCarViewAndReturnLeadsBackToTheGhosts) {
    GhostSelectUI& ui = OpenGhostSelect(Racer());
    GoToGhostPage();
    ReplyRanking(3, 100, {Ghost(21, 1), Ghost(22, 2), Ghost(0, 3)});
    Frames(2);
    // Takes a slot that is not selected yet, so that both the missing and the offered button can
    // be seen. With these ranks slot 4 is selected, which makes the rival slot 5, Rival21.
    GhostItem& rival = GhostItem::currentSelectedItem.Get() == &Slot(5) ? Slot(4) : Slot(5);
    const std::string owner = "Rival" + std::to_string(rival.ghostTrackRecordsAndRank.ghostRankingItem.PlayerID);
    EXPECT_FALSE(Shown(UI("garageButton", &rival.gameObject()))) << "only the selected slot offers its car";
    Tap(&rival.gameObject());
    ASSERT_EQ(GhostItem::currentSelectedItem.Get(), &rival);
    // The owner's name tells whose car is on the turntable; the text for no car keeps an empty
    // turntable from passing for an unnamed car.
    auto onTurntable = [] {
        const GarageManager* garage = GarageManager::Instance;
        return garage && garage->thisCar ? garage->thisCar->GetCarBaseData().playerName : "<no car>";
    };
    GarageManager::Instance->LoadCurrentSelectCar(); // as the main menu left it
    Frames(1);
    const std::string ownCar = onTurntable();
    ASSERT_NE(ownCar, "<no car>");
    ASSERT_NE(ownCar, owner);

    Tap(UI("garageButton", &rival.gameObject()));
    engine::GameObject* view = UI("ViewCarUI");
    ASSERT_TRUE(Shown(view));
    EXPECT_EQ(Text("GarageTitleText", view), owner + "'s garage");
    EXPECT_EQ(onTurntable(), owner);
    EXPECT_FALSE(Shown(ui.GhostSelectorRoot.Get()));
    EXPECT_FALSE(Shown(FrontEnd("PlayerInfoPanel")));

    Tap(UI("ReturnButton", view));
    EXPECT_FALSE(Shown(view));
    EXPECT_TRUE(Shown(ui.GhostSelectorRoot.Get()));
    EXPECT_TRUE(Shown(FrontEnd("PlayerInfoPanel")));
    EXPECT_EQ(onTurntable(), ownCar);
    // The visit leaves the selection as it was, so the battle button still aims at the same rival.
    EXPECT_EQ(GhostItem::currentSelectedItem.Get(), &rival);
    EXPECT_TRUE(Shown(ui.PrepareBattleButton.Get())) << "still ready to race the rival";
    // The front end's Return goes on from the ghost page to the tracks.
    Tap(FrontEnd("ReturnButton"));
    EXPECT_TRUE(Shown(UI("selectLevelRoot")));
}
