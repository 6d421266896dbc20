// A new guest, a games-service account, a server that stops, and a race: the client against the
// stand-in server.
#include "tests/e2e/EndToEndFixture.h"
#include "tests/e2e/RouteDriver.h"

using namespace DevAroridi;
using streetrace_e2e::EndToEnd;
namespace srv = streetrace::server;

namespace {

TEST_F(EndToEnd, ANewGuestLogsInAndTheNextRunIsTheSamePlayer) {
    StartGame();
    ASSERT_TRUE(StepUntil(FrontEndOpen));
    // A new account owns no car: the front end opens on the garage.
    ASSERT_NE(StartGameUI::Instance, nullptr);
    EXPECT_EQ(StartGameUI::Instance->currentUIType, StartGameUIType::GarageUI);
    EXPECT_TRUE(GameDataManager::Instance().MyPlayer->OwnCars.empty());
    EXPECT_TRUE(GameDataManager::Instance().PlayerBackground.has_value());
    EXPECT_FALSE(SocialManager::Instance->HaveSignedIn()) << "no player named for the games service";
    const LoginKey first = NetManager::Instance->loginKey;
    EXPECT_TRUE(first.IsValid);
    EXPECT_NE(first.PlayerID, 0u);
    EXPECT_EQ(engine::StoredSettings::GetString(LoginKey::PlayerIDKey), std::to_string(first.PlayerID));
    EXPECT_EQ(engine::StoredSettings::GetInt(LoginUI::PlatformKey, -1), static_cast<int>(LoginPlatforms::Guest));
    const std::string account = engine::StoredSettings::GetString(LoginUI::UIIDKey);
    EXPECT_EQ(account.size(), 36u);

    QuitGame();
    StartGame();
    ASSERT_TRUE(StepUntil(FrontEndOpen));
    EXPECT_EQ(NetManager::Instance->loginKey.PlayerID, first.PlayerID) << "the stored account logs in again";
    EXPECT_EQ(engine::StoredSettings::GetString(LoginUI::UIIDKey), account);
}

TEST_F(EndToEnd, APlayerSignedInToTheGamesServiceIsBoundAndTheNextRunLogsInWithThatAccount) {
    engine::StoredSettings::SetString(engine::LocalSocialPlatform::PlayerNameKey, "Mira");
    StartGame();
    ASSERT_TRUE(StepUntil([] { return FrontEndOpen() && engine::StoredSettings::GetInt(LoginUI::PlatformKey) == 1; }));
    EXPECT_TRUE(SocialManager::Instance->HaveSignedIn());
    EXPECT_EQ(engine::StoredSettings::GetString(LoginUI::UIIDKey), "local:Mira");
    const uint32_t player = NetManager::Instance->loginKey.PlayerID;

    QuitGame();
    StartGame();
    ASSERT_TRUE(StepUntil(FrontEndOpen));
    EXPECT_EQ(NetManager::Instance->loginKey.PlayerID, player) << "the games account logs in";
    EXPECT_EQ(engine::StoredSettings::GetString(LoginUI::UIIDKey), "local:Mira");
}

TEST_F(EndToEnd, ASignInThatWouldSwitchToAnotherGameAccountAsksFirstAndKeepsTheGuestToComeBackTo) {
    auto dialogShown = [] { return CommonDialogUI::Instance && CommonDialogUI::Instance->gameObject().activeSelf(); };
    auto loggedInAs = [](uint32_t player) {
        return [player] { return FrontEndOpen() && NetManager::Instance->loginKey.PlayerID == player; };
    };
    // Mira's games account already has a game.
    engine::StoredSettings::SetString(engine::LocalSocialPlatform::PlayerNameKey, "Mira");
    StartGame();
    ASSERT_TRUE(StepUntil([] { return FrontEndOpen() && engine::StoredSettings::GetInt(LoginUI::PlatformKey) == 1; }));
    const uint32_t miras = NetManager::Instance->loginKey.PlayerID;

    // A new install plays as a guest, then signs in with Mira's account.
    QuitGame();
    engine::StoredSettings::DeleteAll();
    engine::StoredSettings::SetString(engine::LocalSocialPlatform::PlayerNameKey, "Mira");
    StartGame();
    ASSERT_TRUE(StepUntil(dialogShown));
    const uint32_t guest = NetManager::Instance->loginKey.PlayerID;
    ASSERT_NE(guest, miras);
    const std::string guestId = engine::StoredSettings::GetString(LoginUI::UIIDKey);
    EXPECT_EQ(CommonDialogUI::Instance->titleText->text(), LocalizeManager::Instance().Translate("switchAccountAsk"));
    EXPECT_EQ(engine::StoredSettings::GetInt(LoginUI::PlatformKey, -1), 0) << "nothing switched before the answer";

    // Keeping this one changes nothing.
    CommonDialogUI::Instance->OnCancel();
    Frames(10);
    EXPECT_EQ(NetManager::Instance->loginKey.PlayerID, guest);
    EXPECT_EQ(engine::StoredSettings::GetString(LoginUI::UIIDKey), guestId);
    EXPECT_FALSE(LoginUI::HavePreviousAccount());

    // Next run the player agrees: Mira's game loads, the guest is kept.
    QuitGame();
    StartGame();
    ASSERT_TRUE(StepUntil(dialogShown));
    CommonDialogUI::Instance->OnOk();
    ASSERT_TRUE(StepUntil(loggedInAs(miras)));
    EXPECT_EQ(engine::StoredSettings::GetString(LoginUI::UIIDKey), "local:Mira");
    ASSERT_TRUE(LoginUI::HavePreviousAccount());
    EXPECT_EQ(engine::StoredSettings::GetString(LoginUI::PreviousUIIDKey), guestId);

    // And can go back to the guest's game.
    LoginUI::RestorePreviousAccount();
    ASSERT_TRUE(StepUntil(loggedInAs(guest)));
    EXPECT_EQ(engine::StoredSettings::GetString(LoginUI::UIIDKey), guestId);
    EXPECT_EQ(engine::StoredSettings::GetString(LoginUI::PreviousUIIDKey), "local:Mira");
}

TEST_F(EndToEnd, AServerThatStopsMidRequestTimesOutAndRetrySucceedsOnceItIsBack) {
    StartGame();
    ASSERT_TRUE(StepUntil(FrontEndOpen));
    NetManager& net = *NetManager::Instance;
    const uint32_t gold = GameDataManager::Instance().MyPlayer->Gold;

    PauseServer();
    GameDataManager::Instance().MyPlayer->Gold = gold + 12345; // a stale local value the reply replaces
    GameDataManager::Instance().RequestPlayerDataFromServer();
    ASSERT_TRUE(net.isWaitingServerResponse);
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the request reaches the server's socket
    StopServer();
    for (int i = 0; i < 2000 && net.GetClient()->HasServerConnection(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(net.GetClient()->HasServerConnection());

    Frames(119, 0.25); // 29.75 s of game time
    EXPECT_FALSE(RetryDialogShown());
    Frames(1, 0.25);
    ASSERT_TRUE(RetryDialogShown());
    EXPECT_EQ(LastMessageLine(), "连接超时");
    EXPECT_FALSE(net.isWaitingServerResponse);

    StartServer();
    DialogUI::Instance->OnNetRetry();
    EXPECT_FALSE(RetryDialogShown());
    ASSERT_TRUE(StepUntil([&] { return !net.isWaitingServerResponse; }));
    EXPECT_EQ(GameDataManager::Instance().MyPlayer->Gold, gold) << "the server's data arrived";
    EXPECT_TRUE(FrontEndOpen());
}

// One race the way a player drives it: the start request with the current car, the track behind
// the loading screen, the countdown, then the steering axis from a small driver that keeps to the
// route (automatic throttle), the finish request and the result screen's tap.
TEST_F(EndToEnd, ARaceFromTheStartRequestToTheResultScreen) {
    StartGame();
    ASSERT_TRUE(StepUntil(FrontEndOpen));
    const uint32_t me = NetManager::Instance->loginKey.PlayerID;
    const CarBaseData stock = [] {
        CarBaseData car;
        car.carIndex = 0;
        return car;
    }();

    // The server gives the player a car on track 0 and a rival's record there.
    PlayerCarData car;
    car.playerCarBaseData = stock;
    car.OwnedRacingTrack = {0};
    const float rivalTime = 500; // slow: the player can win
    uint32_t rival = 0;
    ASSERT_NO_FATAL_FAILURE(GiveCarAndRival(car, car, {0}, rivalTime, rival));
    const uint32_t goldBefore = GameDataManager::Instance().MyPlayer->Gold;

    // This player has seen the first race's how-to-play guide (it would pause the race).
    engine::StoredSettings::SetInt(PlayGuideUI::HowToPlayGuideKey, 1);
    // As the ghost selection leaves it: the rival's car, then the start request.
    GameDataManager::Instance().CurrentGhostPlayerCarData = stock;
    ASSERT_TRUE(NetHelper::RequestStartGhostPK(rival, 0, 0));
    RaceState& race = RaceState::Instance();
    ASSERT_TRUE(StepUntil([&] { return race.InMatch; }, 3000))
        << (LevelManager::Instance ? LevelManager::Instance->LoadError : "");
    EXPECT_EQ(GameManager::Instance->CurrentStartGameServerData.ghostPKID, rival);

    streetrace_e2e::RouteDriver{}.DriveToTheEnd();
    ASSERT_FALSE(race.InMatch) << "the race ended";
    GameResultUI* result = GameResultUI::Instance;
    ASSERT_NE(result, nullptr);
    const bool won = !GameManager::Instance->rivalFinishedGame && race.LeftTime > 0;
    // The outcome the race decided: a finish before the rival wins; the rival first or the clock out loses.
    EXPECT_EQ(result->WinOrLoseText->text(), LocalizeManager::Instance().Translate(won ? "victory" : "lose"));
    ASSERT_TRUE(StepUntil([&] { return result->tapContinueBtn && result->tapContinueBtn->activeInHierarchy(); }, 3000));
    const std::string shownGold = result->RewardGoldText->text();
    bool back = false;
    std::optional<bool> backWon;
    engine::Subscription wayBack = GameResultUI::CameBackToGhostSelect.Subscribe([&](bool win) {
        back = true;
        backWon = win;
    });
    // A win that makes the car upgradeable for the first time leads to the main menu instead.
    engine::Subscription toMenu = GameResultUI::CameBackToModeSelect.Subscribe([&] { back = true; });
    result->OnEndShowExp();
    ASSERT_TRUE(StepUntil([&] { return back; }, 100));
    if (backWon) EXPECT_EQ(*backWon, won) << "ghost selection hears the race's outcome";
    else
        EXPECT_TRUE(won && CarUtility::IsFirstCanUpgradeCar())
            << "only a first possible upgrade leads to the main menu";
    ASSERT_TRUE(StepUntil([] { return !NetManager::Instance->isWaitingServerResponse; }));
    PauseServer();
    const PlayerData after = *store->LoadPlayerData(me);
    EXPECT_EQ(after.Gold, GameDataManager::Instance().MyPlayer->Gold);
    // The race's gold as shown is in the player's gold; a level reached on the way may add its
    // reward's gold on top.
    EXPECT_GE(after.Gold - goldBefore, std::stoul(shownGold)) << "the gold shown is gold the server gave";
    EXPECT_LT(after.Fuel, 100) << "the race cost fuel";
}

} // namespace
