// The player's whole road through the front end against the stand-in server, driven by taps at
// the buttons' places on screen and by the driving input only: a new guest's first car, the
// rookie guides, a track and a ghost, the first race with its how-to-play guide, the result, the
// way back, fuel bought when it runs out, and a second race; the server's records end as the
// screens showed them.
#include "tests/e2e/EndToEndFixture.h"
#include "tests/e2e/RouteDriver.h"

#include "server/BotSeeder.h"

#include "game/data/CommonUtility.h"
#include "game/garage/GarageCreateCarUI.h"
#include "game/garage/GarageUI.h"
#include "game/menus/GhostItem.h"
#include "game/menus/GhostSelectUI.h"
#include "game/menus/LevelItem.h"
#include "game/menus/ModeSelectUI.h"
#include "game/ui/ActionConfirmUI.h"


#include <string>

using namespace DevAroridi;
using streetrace_e2e::EndToEnd;
namespace srv = streetrace::server;

namespace {

class PlayerRoad : public EndToEnd {
protected:
    static std::string Translate(const char* key) { return LocalizeManager::Instance().Translate(key); }
    // The rookie guide's copy of a button, when that step is on screen.
    static engine::GameObject* GuideCopy(int step) {
        PlayGuideUI* guide = PlayGuideUI::Instance;
        if (!guide || !Shown(Find("rookieGuide")) || guide->CurStepCount != step) return nullptr;
        return guide->copyedGuideButton.Get();
    }
    static bool Idle() { return NetManager::Instance && !NetManager::Instance->isWaitingServerResponse; }

    // A new guest taps through the dealer's guide and buys the first car; the main menu opens.
    void NewGuestWithFirstCar() {
        StartGame();
        ASSERT_TRUE(StepUntil(FrontEndOpen));
        ASSERT_TRUE(GarageCreateCarUI::Instance && Shown(&GarageCreateCarUI::Instance->gameObject()));
        ASSERT_NE(GuideCopy(5), nullptr);
        Tap(GuideCopy(5));
        Tap(GarageCreateCarUI::Instance->CreateCarButton.Get());
        ASSERT_TRUE(StepUntil([] { return Idle() && GameDataManager::Instance().MyPlayerHaveCar(); }));
        Frames(2);
        ASSERT_EQ(StartGameUI::Instance->currentUIType, StartGameUIType::ModeSelect);
    }

    // What the result screen showed of one race, read when its tap appears.
    struct Result {
        bool won = false;
        std::string outcome, exp, gold, level;
    };
    // The result screen after the race: its texts once the finish reply's animation is done,
    // then the tap back to the front end.
    Result WatchTheResult() {
        Result shown;
        GameResultUI* result = GameResultUI::Instance;
        EXPECT_NE(result, nullptr);
        if (!result) return shown;
        EXPECT_TRUE(StepUntil([&] { return Shown(result->tapContinueBtn.Get()); }, 3000));
        shown.won = !GameManager::Instance->rivalFinishedGame && RaceState::Instance().LeftTime > 0;
        shown.outcome = result->WinOrLoseText->text();
        shown.exp = result->RewardExpText->text();
        shown.gold = result->RewardGoldText->text();
        shown.level = result->GhostLevelText->text();
        Tap(result->tapContinueBtn.Get());
        EXPECT_TRUE(StepUntil([] { return Idle() && Shown(&StartGameUI::Instance->gameObject()); }, 600));
        Frames(2);
        return shown;
    }

    // Drives until the race ends with the accelerator held, as a player without the automatic
    // throttle does; the how-to-play guide's Continue is tapped whenever it shows.
    int guideTaps = 0;
    void DriveToTheFinish() {
        engine::Input::InjectButton("Accelerate", true);
        streetrace_e2e::RouteDriver driver;
        driver.interrupt = [this] {
            engine::GameObject* guide = Find("guideInGame");
            if (!Shown(guide)) return false;
            Tap(Find("ContinueButton", guide));
            ++guideTaps;
            return true;
        };
        driver.DriveToTheEnd();
        engine::Input::InjectButton("Accelerate", false);
    }
};

TEST_F(PlayerRoad, ANewGuestRacesRunsOutOfFuelBuysItAndRacesAgainWhileTheServerAgreesWithTheScreens) {
    // The bundled server's computer rivals, as its program seeds them at start-up.
    PauseServer();
    ASSERT_GT(srv::BotSeeder::Seed(dispatcher->Context()), 0);
    ResumeServer();

    // A new guest: no car yet, the front end opens on the car creation screen, its guide first.
    StartGame();
    ASSERT_TRUE(StepUntil(FrontEndOpen));
    const uint32_t me = NetManager::Instance->loginKey.PlayerID;
    ASSERT_EQ(StartGameUI::Instance->currentUIType, StartGameUIType::GarageUI);
    ASSERT_TRUE(GarageCreateCarUI::Instance && Shown(&GarageCreateCarUI::Instance->gameObject()));
    ASSERT_TRUE(GarageUI::Instance && !GarageUI::Instance->avilableCarIndex.empty());
    const int model = GarageUI::Instance->avilableCarIndex[0]; // the one the screen shows first
    // Fuel for exactly one race: the second one will ask for more.
    const uint8_t cost = CommonUtility::GetFuelCostForGame(CarUtility::GetDefaultCarBaseData(model));
    ASSERT_GT(cost, 0);
    PauseServer();
    {
        PlayerData data = *store->LoadPlayerData(me);
        data.Fuel = cost;
        store->SavePlayerData(me, data);
    }
    ResumeServer();

    engine::GameObject* copy = GuideCopy(5);
    ASSERT_NE(copy, nullptr) << "the guide points at the next-car arrow";
    Tap(copy);
    EXPECT_FALSE(Shown(Find("rookieGuide")));
    Tap(GarageCreateCarUI::Instance->CreateCarButton.Get());
    ASSERT_TRUE(StepUntil([] { return Idle() && GameDataManager::Instance().MyPlayerHaveCar(); }));
    Frames(2);

    // The main menu with the new car; the info bar shows the server's gold and fuel.
    ASSERT_EQ(StartGameUI::Instance->currentUIType, StartGameUIType::ModeSelect);
    engine::GameObject* frontEnd = &StartGameUI::Instance->gameObject();
    {
        PauseServer();
        const PlayerData stored = *store->LoadPlayerData(me);
        ResumeServer();
        ASSERT_EQ(stored.OwnCars.size(), 1u);
        EXPECT_EQ(TextOf("moneyText", frontEnd), std::to_string(stored.Gold));
        EXPECT_EQ(TextOf("fuelText", frontEnd), std::to_string(cost));
        EXPECT_EQ(TextOf("levelText", frontEnd), "LVL1");
    }

    // Guide step 0 over the ghost race button: its copy opens track selection.
    copy = GuideCopy(0);
    ASSERT_NE(copy, nullptr);
    Tap(copy);
    ASSERT_TRUE(Shown(Find("SelectGhost")));
    ASSERT_TRUE(Shown(Find("selectLevelRoot")));
    GhostSelectUI& select = *GhostSelectUI::Instance;
    EXPECT_EQ(select.selectedLevel, 0);
    EXPECT_NE(TextOf("TrackName", &select.GetSelectLevelItem()->gameObject()).find(" [ "), std::string::npos);

    // Step 1 over Next: the ghost page of track 0 and its ranking from the server.
    copy = GuideCopy(1);
    ASSERT_NE(copy, nullptr);
    Tap(copy);
    ASSERT_TRUE(StepUntil(Idle));
    Frames(2);
    ASSERT_TRUE(Shown(Find("SelectGhostParent")));
    EXPECT_FALSE(Shown(Find("selectLevelRoot")));
    // Unranked: the player's own placeholder in slot 0, rivals from the server in the others.
    EXPECT_EQ(TextOf("RankingText", &select.ghostRankingUIs[0]->gameObject()), "--");
    EXPECT_NE(TextOf("PlayerNameText", &select.ghostRankingUIs[0]->gameObject()).find("(You)"), std::string::npos);

    // The first race's rival is chosen for the rookie: the default selection, the slowest run
    // (the list holds the five slowest runs, the best of them in the last slot).
    GhostItem* rival = GhostItem::currentSelectedItem.Get();
    ASSERT_EQ(rival, select.ghostRankingUIs[1]);
    const uint32_t rivalId = rival->ghostTrackRecordsAndRank.ghostRankingItem.PlayerID;
    ASSERT_NE(rivalId, me);
    EXPECT_EQ(TextOf("RankingText", &rival->gameObject()), std::to_string(rival->Rank() + 1));
    ASSERT_TRUE(Shown(select.PrepareBattleButton.Get()));
    EXPECT_EQ(TextOf("Count", select.PrepareBattleButton.Get()), std::to_string(cost));

    const uint32_t goldBefore = GameDataManager::Instance().MyPlayer->Gold;
    // Step 2 over the battle button: the race starts; the fuel goes at once.
    copy = GuideCopy(2);
    ASSERT_NE(copy, nullptr);
    Tap(copy);
    EXPECT_EQ(TextOf("fuelText", frontEnd), "0");
    RaceState& race = RaceState::Instance();
    ASSERT_TRUE(StepUntil([&] { return race.InMatch; }, 3000))
        << (LevelManager::Instance ? LevelManager::Instance->LoadError : "");
    EXPECT_EQ(GameManager::Instance->CurrentStartGameServerData.ghostPKID, rivalId);

    DriveToTheFinish();
    ASSERT_FALSE(race.InMatch) << "the race ended";
    EXPECT_EQ(guideTaps, 2) << "the how-to-play guide: steering, then braking";
    EXPECT_TRUE(engine::StoredSettings::HasKey(PlayGuideUI::HowToPlayGuideKey));

    // The result, then the tap back; the server's records are what the screens show.
    const Result first = WatchTheResult();
    EXPECT_EQ(first.outcome, Translate(first.won ? "victory" : "lose"));
    PlayerData after = Stored(me);
    ASSERT_EQ(after.OwnCars.size(), 1u);
    const CarBaseData& car = after.OwnCars[0].playerCarBaseData;
    EXPECT_EQ(first.level, std::to_string(car.GhostLevel + 1)) << "the level the bar ended on";
    if (car.GhostLevel == 0) EXPECT_EQ(first.exp, std::to_string(after.OwnCars[0].NextGhostLevelEXP));
    EXPECT_EQ(after.Fuel, 0) << "the race took the tank's last fuel";
    EXPECT_EQ(TextOf("fuelText", frontEnd), "0");
    EXPECT_EQ(TextOf("moneyText", frontEnd), std::to_string(after.Gold));
    EXPECT_GE(after.Gold, goldBefore + std::stoul(first.gold)) << "the gold shown was given";
    EXPECT_EQ(TextOf("levelText", frontEnd), "LVL" + std::to_string(car.GhostLevel + 1));

    // A first possible upgrade leads to the main menu and its guide; the player skips it and
    // goes to the races again. Otherwise the way back is the ghost page of the same track.
    if (StartGameUI::Instance->currentUIType == StartGameUIType::ModeSelect) {
        ASSERT_TRUE(first.won);
        ASSERT_NE(GuideCopy(3), nullptr);
        Tap(Find("SkipButton", Find("rookieGuide")));
        Tap(Find("GhostItem", &ModeSelectUI::Instance->gameObject()));
        Tap(StartGameUI::Instance->GetGoToNextBtn());
    }
    ASSERT_EQ(StartGameUI::Instance->currentUIType, StartGameUIType::GhostSelect);
    ASSERT_TRUE(StepUntil([&] { return Idle() && !select.isShowWinAnimation; }, 600));
    Frames(2);
    ASSERT_TRUE(Shown(Find("SelectGhostParent")));
    EXPECT_FALSE(Shown(Find("rookieGuide"))) << "the rookie steps are done";
    // A win puts the player's run in the ranking.
    if (first.won) {
        ASSERT_TRUE(GhostItem::MeItem);
        EXPECT_NE(TextOf("RankingText", &GhostItem::MeItem->gameObject()), "--");
    }

    // The second race: the player picks a rival slot and presses battle; the tank is empty.
    GhostItem* second = nullptr;
    for (const auto& slot : select.ghostRankingUIs)
        if (!slot->isMe && slot->ghostTrackRecordsAndRank.ghostRankingItem.PlayerID != 0) second = slot.Get();
    ASSERT_NE(second, nullptr);
    Tap(&second->gameObject());
    ASSERT_EQ(GhostItem::currentSelectedItem.Get(), second);
    const uint32_t secondRival = second->ghostTrackRecordsAndRank.ghostRankingItem.PlayerID;
    Tap(select.PrepareBattleButton.Get());
    ASSERT_TRUE(Shown(select.insufficientFuelDLG.Get())) << "no fuel: the dialog offers to buy";
    EXPECT_FALSE(race.InMatch);

    // Buy: the spending confirmation with the day's first fuel price, then the race starts.
    const uint32_t goldAtBuy = after.Gold;
    const uint32_t price = CommonUtility::GetBuyFuelPrice(0, *GameDataManager::Instance().MyPlayer);
    Tap(Find("Buy", select.insufficientFuelDLG.Get()));
    engine::GameObject* confirm = Find("ActionConfirmUI");
    ASSERT_TRUE(Shown(confirm));
    EXPECT_EQ(TextOf("CostText", confirm), std::to_string(price)) << "the price the player agrees to";
    Tap(Find("OK", confirm));
    ASSERT_TRUE(StepUntil([&] { return race.InMatch; }, 3000))
        << (LevelManager::Instance ? LevelManager::Instance->LoadError : "");
    EXPECT_EQ(GameManager::Instance->CurrentStartGameServerData.ghostPKID, secondRival);
    const uint8_t fullTank = ConfigFileManager::Instance().GetGamePlayConfig().InitFuel;
    {
        const PlayerData bought = Stored(me);
        EXPECT_EQ(bought.Gold, goldAtBuy - price) << "the fuel's price";
        EXPECT_EQ(bought.Fuel, fullTank - cost) << "a full tank, less the race";
    }

    DriveToTheFinish();
    ASSERT_FALSE(race.InMatch);
    EXPECT_EQ(guideTaps, 2) << "the how-to-play guide shows in the first race only";
    const Result secondResult = WatchTheResult();
    EXPECT_EQ(secondResult.outcome, Translate(secondResult.won ? "victory" : "lose"));

    const PlayerData end = Stored(me);
    EXPECT_EQ(TextOf("moneyText", frontEnd), std::to_string(end.Gold));
    EXPECT_EQ(TextOf("fuelText", frontEnd), std::to_string(end.Fuel));
    EXPECT_EQ(end.Fuel, fullTank - cost);
    EXPECT_GE(end.Gold, goldAtBuy - price + std::stoul(secondResult.gold));
    if (end.OwnCars[0].playerCarBaseData.GhostLevel == car.GhostLevel) {
        // Without a new level the race's experience and gold are all there is.
        EXPECT_EQ(end.Gold, goldAtBuy - price + std::stoul(secondResult.gold));
        EXPECT_EQ(std::to_string(end.OwnCars[0].NextGhostLevelEXP - after.OwnCars[0].NextGhostLevelEXP),
                  secondResult.exp);
    }
    EXPECT_EQ(secondResult.level, std::to_string(end.OwnCars[0].playerCarBaseData.GhostLevel + 1));
    EXPECT_EQ(TextOf("levelText", frontEnd), "LVL" + std::to_string(end.OwnCars[0].playerCarBaseData.GhostLevel + 1));
}

} // namespace

// The settings screen's account button (tapped here, clicked with the mouse below): without a games-service player nothing happens; with one
// the game account is bound to it and the button says so; a games account that already has a game
// asks first and then loads that game.
TEST_F(PlayerRoad, TheSettingsAccountButtonSignsInBindsAndCanSwitchToTheGamesAccountsOwnGame) {
    auto openAccountPage = [] {
        Tap(Find("Settings", &ModeSelectUI::Instance->gameObject()));
        engine::GameObject* settings = Find("GameSettingsUI");
        EXPECT_TRUE(Shown(settings));
        Tap(Find("acountButton", settings));
        EXPECT_TRUE(Shown(Find("accountParent", settings)));
        return settings;
    };
    // Mira's games account already has a game on the server.
    engine::StoredSettings::SetString(engine::LocalSocialPlatform::PlayerNameKey, "Mira");
    StartGame();
    ASSERT_TRUE(StepUntil([] { return FrontEndOpen() && engine::StoredSettings::GetInt(LoginUI::PlatformKey) == 1; }));
    const uint32_t miras = NetManager::Instance->loginKey.PlayerID;
    QuitGame();
    engine::StoredSettings::DeleteAll();

    // A new install: a guest with a car, no games-service player on the device.
    NewGuestWithFirstCar();
    const uint32_t guest = NetManager::Instance->loginKey.PlayerID;
    ASSERT_NE(guest, miras);
    Tap(Find("SkipButton", Find("rookieGuide")));
    engine::GameObject* settings = openAccountPage();
    EXPECT_EQ(TextOf("LinkButtonText", settings), "Connect");
    Tap(Find("LinkButton", settings));
    Frames(5);
    EXPECT_FALSE(SocialManager::Instance->HaveSignedIn());
    EXPECT_EQ(engine::StoredSettings::GetInt(LoginUI::PlatformKey, -1), 0) << "still the guest";

    // Mira signs in to the games service on the device and taps again: her account has its own
    // game, so the game asks before switching.
    engine::StoredSettings::SetString(engine::LocalSocialPlatform::PlayerNameKey, "Mira");
    Tap(Find("LinkButton", settings));
    ASSERT_TRUE(StepUntil([] { return Shown(Find("CommonDialogUI")); }));
    EXPECT_EQ(CommonDialogUI::Instance->titleText->text(), Translate("switchAccountAsk"));
    EXPECT_EQ(NetManager::Instance->loginKey.PlayerID, guest) << "nothing switched before the answer";
    Tap(Find("OK", Find("CommonDialogUI")));
    ASSERT_TRUE(StepUntil([&] { return FrontEndOpen() && NetManager::Instance->loginKey.PlayerID == miras; }));
    Frames(2);
    EXPECT_EQ(engine::StoredSettings::GetString(LoginUI::UIIDKey), "local:Mira");
    // Mira's game is on screen: her gold, and no car yet (the dealer).
    PauseServer();
    const PlayerData mira = *store->LoadPlayerData(miras);
    ResumeServer();
    EXPECT_EQ(TextOf("moneyText", &StartGameUI::Instance->gameObject()), std::to_string(mira.Gold));
    EXPECT_EQ(StartGameUI::Instance->currentUIType, StartGameUIType::GarageUI);
}

TEST_F(PlayerRoad, TheSettingsAccountButtonBindsAGamesAccountWithoutAGameToThisOne) {
    NewGuestWithFirstCar();
    // This player is at a desktop: the mouse.
    const uint32_t guest = NetManager::Instance->loginKey.PlayerID;
    Click(Find("SkipButton", Find("rookieGuide")));
    Click(Find("Settings", &ModeSelectUI::Instance->gameObject()));
    engine::GameObject* settings = Find("GameSettingsUI");
    Click(Find("acountButton", settings));
    EXPECT_EQ(TextOf("LinkButtonText", settings), "Connect");

    engine::StoredSettings::SetString(engine::LocalSocialPlatform::PlayerNameKey, "Kai");
    Click(Find("LinkButton", settings));
    ASSERT_TRUE(StepUntil([] { return Idle() && engine::StoredSettings::GetInt(LoginUI::PlatformKey) == 1; }));
    EXPECT_EQ(NetManager::Instance->loginKey.PlayerID, guest) << "the same game, now under the games account";
    EXPECT_EQ(engine::StoredSettings::GetString(LoginUI::UIIDKey), "local:Kai");
    EXPECT_FALSE(Shown(Find("CommonDialogUI"))) << "nothing to ask";

    // The button says so the next time the screen opens; another tap sends nothing.
    Click(Find("OK", settings));
    Click(Find("Settings", &ModeSelectUI::Instance->gameObject()));
    Click(Find("acountButton", settings));
    EXPECT_EQ(TextOf("LinkButtonText", settings), "Connected");
    Click(Find("LinkButton", settings));
    EXPECT_FALSE(NetManager::Instance->isWaitingServerResponse);

    // The next start logs in with the games account: the same game.
    QuitGame();
    StartGame();
    ASSERT_TRUE(StepUntil(FrontEndOpen));
    EXPECT_EQ(NetManager::Instance->loginKey.PlayerID, guest);
}
