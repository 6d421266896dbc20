// The reply handlers, fed through the dispatcher: each changes the player-data store first and
// then reaches the screen that asked (the screens of later subsystems count their calls).
#include "game/boot/GameTypes.h"
#include "tests/game/net/NetTest.h"

#include "game/boot/GameTypes.h"
#include "game/data/PlayerData.h"
#include "game/frame/LocalizeManager.h"
#include "game/garage/DecalPaintUI.h"
#include "game/garage/GarageTuneUI.h"
#include "game/garage/GarageUI.h"
#include "game/garage/TuneItemButton.h"
#include "game/garage/UpgradeAndTuneCar.h"
#include "game/garage/ViewGarage.h"
#include "game/menus/AdVideoDailyRewardUI.h"
#include "game/menus/GhostSelectUI.h"
#include "game/menus/MedalRankingUI.h"
#include "game/menus/StartGameUI.h"
#include "game/menus/StoreUI.h"
#include "game/net/LoginUI.h"
#include "game/net/NetHelper.h"
#include "game/net/ResponseBuyItemHandler.h"
#include "game/net/ResponseCreateCarHandler.h"
#include "game/net/ResponseFinishGhostGameHandler.h"
#include "game/net/ResponsePlayerDataHandler.h"
#include "game/net/ResponseStartGameHandler.h"
#include "game/net/ResponseTuneHandler.h"
#include "game/net/ResponseUnlockAchievementHandler.h"
#include "game/net/ResponseUpgradeCarHandler.h"
#include "game/net/ResponseWatchVideoRewardHandler.h"
#include "game/protocol/NetMessage.h"
#include "game/protocol/Protocol.h"
#include "game/race/GameManager.h"
#include "game/race/GameMessageManager.h"
#include "game/race/GameResultUI.h"
#include "game/services/AchievementManager.h"
#include "game/services/SocialManager.h"
#include "game/ui/UIManager.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/json/Json.h"
#include "engine/net/NetOutgoingMessage.h"
#include "engine/platform/LocalSocialPlatform.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Text.h"
#include "game/frame/Utility.h"
#include "game/menus/GhostItem.h"
#include "game/menus/LevelItem.h"

#include <gtest/gtest.h>

using namespace DevAroridi;
using engine::NetOutgoingMessage;

namespace {

// Fixture for the reply tests. Each test writes a reply field by field, sends it through Handle to
// the registered handler, then looks at the player-data store, the screens, the log and the
// request sent in return. One main object carries the net manager and several of the screens, and
// no server takes part.
class Handlers : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        RegisterGameTypes(); // the screens these tests watch live above the online client
        LocalizeManager::Instance().currentLanuage = LanguageType::English;
        // These managers and the two purchase statics live as long as the process, so each test
        // starts by resetting them. A start action left over from another test would refer to
        // local variables that no longer exist.
        AchievementManager::Instance() = AchievementManager{};
        GameMessageManager::Instance() = GameMessageManager{};
        ResponseBuyItemHandler::BuyFuelStartGame = false;
        ResponseBuyItemHandler::buyFuelStartGameAction = nullptr;
        net = &MakeNetManager();
        main = &net->gameObject();
        // The five top-level screens, without the UI template behind them.
        ui = main->AddComponent<UIManager>();
        // The front end and its overlays from their templates (they look up their named parts).
        engine::Resources::SetRoot(STREETRACE_SOURCE_DIR "/resources");
        auto fromTemplate = [](const char* path) { return engine::Instantiate(engine::Resources::LoadTemplate(path)); };
        // ShowUI picks a screen by its place in this list, so the real front end has to be slot 0.
        // Slots 1 to 4 are empty objects, enough to read an active flag from; slot 4 takes the
        // place of the login screen.
        ui->AllUIs.emplace_back(fromTemplate("UI/StartGameUI"));
        for (int i = 1; i < 5; ++i) ui->AllUIs.emplace_back(engine::GameObject::Create("Screen" + std::to_string(i)));
        start = ui->AllUIs[0]->AddComponent<StartGameUI>();
        // The desktop's games service, with a player to sign in.
        engine::SocialPlatform::Install(std::make_shared<engine::LocalSocialPlatform>());
        // The name is stored before any test signs in, so the local platform has a player to
        // offer.
        engine::StoredSettings::SetString(engine::LocalSocialPlatform::PlayerNameKey, "Mira");
        social = main->AddComponent<SocialManager>();
        game = main->AddComponent<GameManager>();
        result = main->AddComponent<GameResultUI>();
        garage = main->AddComponent<GarageUI>();
        tune = main->AddComponent<GarageTuneUI>();
        upgrade = main->AddComponent<UpgradeAndTuneCar>();
        decals = main->AddComponent<DecalPaintUI>();
        // Unlike its neighbours, this screen is not added here: the pointer is read from the
        // singleton. The screen must therefore exist by now, or the ranking and track tests would
        // work on null.
        ghosts = GhostSelectUI::Instance;
        store = fromTemplate("UI/StoreUI")->AddComponent<StoreUI>();
        store->Init();
        videos = fromTemplate("UI/AdVideoDailyRewardUI")->AddComponent<AdVideoDailyRewardUI>();
        videos->Init();
        medals = fromTemplate("UI/MedalRankingUI")->AddComponent<MedalRankingUI>();
        medals->Init();
    }
    // Clears what outlives the test before the base fixture takes the rest down.
    // CurSelectedTuneItem is a static pointer that can refer to a button on this test's main
    // object, so it must not survive that object.
    void TearDown() override {
        TuneItemButton::CurSelectedTuneItem = nullptr;
        engine::SocialPlatform::Install(nullptr);
        AchievementManager::Instance() = AchievementManager{};
        NetTest::TearDown();
    }

    // A message opens with its 16-bit type. The fields written after it must follow in the order
    // and width the handler reads them, because nothing in the bytes names them.
    static NetOutgoingMessage Msg(uint16_t type) {
        NetOutgoingMessage m;
        m.Write(type);
        return m;
    }
    template <class T>
    static void Json(NetOutgoingMessage& m, const T& record) {
        m.Write(engine::ToJson(record));
    }
    // Returns the dispatcher's verdict on the message, not the server's answer. A well-formed
    // refusal still gives true; a reply that ends too early, or names a car slot or achievement
    // that does not exist, gives false.
    static bool Handle(const NetOutgoingMessage& m) {
        return MessageHandlerManager::Instance().ProcessMessage(*Incoming(m));
    }

    // Cars take their slots in the order of the list and have only the model set.
    // PlayerWithCars({1, 4}) puts model 4 in slot 1, which matters to the tests that find a car by
    // model or by slot.
    static PlayerData PlayerWithCars(std::initializer_list<uint16_t> models, uint32_t gold = 1000) {
        PlayerData p;
        p.Gold = gold;
        for (uint16_t model : models) {
            PlayerCarData car;
            car.playerCarBaseData.carIndex = model;
            p.OwnCars.push_back(car);
        }
        return p;
    }
    // Replaces both records, so the day's counters start from their defaults and a later count of
    // 1 means one step. Call it before Player() or Background() unless a reply has filled the
    // store, since both dereference what is kept there.
    static void Store(const PlayerData& p) {
        GameDataManager::Instance().MyPlayer = p;
        GameDataManager::Instance().PlayerBackground = ServerPlayerBackground{};
    }
    static PlayerData& Player() { return *GameDataManager::Instance().MyPlayer; }
    static ServerPlayerBackground& Background() { return *GameDataManager::Instance().PlayerBackground; }

    // Reply 104 with the local version unless told otherwise.
    static NetOutgoingMessage PlayerDataReply(bool full, const PlayerData& p,
                                              const std::vector<DailyRewardExpCoin>* daily = nullptr,
                                              std::array<int32_t, 3> version = {1, 0, 0}) {
        // Layout: the full flag, a flag for daily rewards, then if set a count byte and one
        // experience and coin pair per entry, the player and the background as JSON, and last the
        // three version numbers.
        NetOutgoingMessage m = Msg(NetMessage::ResponsePlayerData);
        m.Write(full);
        m.Write(daily != nullptr);
        if (daily) {
            m.Write(static_cast<uint8_t>(daily->size()));
            for (const auto& d : *daily) {
                m.Write(d.exp);
                m.Write(d.coin);
            }
        }
        Json(m, p);
        ServerPlayerBackground bg;
        // A value other than the default, so a test can tell that the background came from the
        // reply.
        bg.BuyFuelCountToday = 2;
        Json(m, bg);
        // The quiet reply carries no version, so the version argument has no effect when full is
        // false.
        if (full)
            for (int32_t v : version) m.Write(v);
        return m;
    }
    // The achievement table with one threshold changed, set up for the stored player.
    static void AchievementThreshold(AchievementType type, int32_t number) {
        // Rows are indexed by the enum's value. The changed copy is put back before init runs,
        // because init is what makes the manager take up the new table. Store the player first, as
        // init works from the stored data.
        std::vector<AchievementConfig> rows = ConfigFileManager::Instance().GetAchievementConfigs();
        rows[static_cast<size_t>(type)].Number = number;
        ConfigFileManager::Instance().SetConfig("Configs/AchievementsConfig", rows);
        AchievementManager::Instance().init();
    }
    // The achievement the last request asked the server to unlock (137), if it was one.
    std::optional<int> UnlockRequested() const {
        // Nothing has been sent yet, so there is no type to read.
        if (net->curSendingMsgData.empty()) return std::nullopt;
        WireReader r(net->curSendingMsgData);
        if (r.Buffer().ReadUInt16() != NetMessage::RequestUnlockAchievement) return std::nullopt;
        // Steps over the player id (32 bits) and the login key (16 bits) that follow the type,
        // which leaves the achievement's index as the next byte.
        r.Buffer().ReadUInt32();
        r.Buffer().ReadUInt16();
        return r.Buffer().ReadByte();
    }
    bool FrontEndShown() const { return ui->AllUIs[0]->activeSelf() && !ui->AllUIs[4]->activeSelf(); }
    // Reduces the log to what the player would be told. A search with rfind from position 0
    // matches only at the start of the message, so these four words inside another log line do not
    // count. Log order is kept, which lets tests compare the sequence of notices.
    static std::vector<std::string> Notices(const engine::LogCapture& log) {
        std::vector<std::string> out;
        for (const auto& e : log.Entries())
            if (e.message.rfind("Banner", 0) == 0 || e.message.rfind("Coin notice", 0) == 0 ||
                e.message.rfind("Error line", 0) == 0 || e.message.rfind("Message line", 0) == 0)
                out.push_back(e.message);
        return out;
    }

    // Borrowed pointers, filled in SetUp. Most of these components sit on main; start is on slot 0
    // of the UI list, and store, videos and medals are on objects of their own. A restart destroys
    // main, so a test that expects one holds a Ref and does not touch these pointers afterwards.
    NetManager* net = nullptr;
    engine::GameObject* main = nullptr;
    UIManager* ui = nullptr;
    StartGameUI* start = nullptr;
    SocialManager* social = nullptr;
    GameManager* game = nullptr;
    GameResultUI* result = nullptr;
    GarageUI* garage = nullptr;
    GarageTuneUI* tune = nullptr;
    UpgradeAndTuneCar* upgrade = nullptr;
    DecalPaintUI* decals = nullptr;
    GhostSelectUI* ghosts = nullptr;
    StoreUI* store = nullptr;
    AdVideoDailyRewardUI* videos = nullptr;
    MedalRankingUI* medals = nullptr;
};

// --- login and player data ------------------------------------------------------------------------

TEST_F(Handlers, LoginStoresTheKeyAndIdentityThenAsksForThePlayerData) {
    // The login reply holds only the verdict, the player id and the key. The identity to be stored
    // comes from these two statics, which sending a login request would normally have filled.
    LoginUI::currentRequestPlatform = LoginPlatforms::Guest;
    LoginUI::currentRequestGuid = "guest-id";
    NetOutgoingMessage ok = Msg(NetMessage::ReplyLogin);
    ok.Write(true);
    ok.Write(uint32_t{77});
    ok.Write(uint16_t{99});
    ASSERT_TRUE(Handle(ok));
    EXPECT_TRUE(net->loginKey.IsValid);
    EXPECT_EQ(engine::StoredSettings::GetString(LoginKey::PlayerIDKey), "77");
    EXPECT_EQ(engine::StoredSettings::GetInt(LoginKey::KeyKey), 99);
    EXPECT_EQ(engine::StoredSettings::GetString(LoginUI::UIIDKey), "guest-id");
    // The follow-up request already carries id 77 and key 99, so the key has to be in place before
    // the handler asks. The true asks for the full data, the form that opens the front end.
    WireReader(net->curSendingMsgData).Header(103, 77, 99).Bool(true).End();

    // The request just checked has left the manager waiting for an answer. Ending that wait lets
    // the refusal below be judged alone.
    net->ForceStopWaitResponse();
    engine::LogCapture log;
    NetOutgoingMessage refused = Msg(NetMessage::ReplyLogin);
    refused.Write(false);
    ASSERT_TRUE(Handle(refused));
    // The first half of the test stored this identity, so its absence shows that a refusal deletes
    // it. The next login then cannot pick the refused account up again.
    EXPECT_FALSE(engine::StoredSettings::HasKey(LoginUI::UIIDKey));
    EXPECT_FALSE(engine::StoredSettings::HasKey(LoginUI::PlatformKey));
    EXPECT_EQ(Notices(log), std::vector<std::string>{"Error line: 登录失败"});
}

TEST_F(Handlers, TheFullPlayerDataOpensTheFrontEndAndTheQuietOneOnlyReplacesTheData) {
    // Starting from the login screen makes FrontEndShown false, so it can turn true only if the
    // reply switches screens.
    ui->ShowUI(UIType::LoginUI);
    ASSERT_TRUE(Handle(PlayerDataReply(false, PlayerWithCars({3}))));
    EXPECT_EQ(Player().OwnCars.size(), 1u);
    EXPECT_EQ(Background().BuyFuelCountToday, 2);
    EXPECT_EQ(AchievementManager::Instance().lockedAchivements.size(), 9u) << "set up for the new data";
    EXPECT_FALSE(FrontEndShown());
    EXPECT_FALSE(social->HaveSignedIn());

    ASSERT_TRUE(Handle(PlayerDataReply(true, PlayerWithCars({3}))));
    EXPECT_TRUE(FrontEndShown());
    EXPECT_EQ(start->currentUIType, StartGameUIType::ModeSelect);
    EXPECT_TRUE(social->HaveSignedIn());

    // A player without a car lands on the garage.
    ui->ShowUI(UIType::LoginUI);
    ASSERT_TRUE(Handle(PlayerDataReply(true, PlayerWithCars({}))));
    EXPECT_TRUE(FrontEndShown());
    EXPECT_EQ(start->currentUIType, StartGameUIType::GarageUI);
}

TEST_F(Handlers, TheServersVersionDecidesWhetherTheFrontEndOpens) {
    // The local version is 1.0.0. The first two numbers have to match: 1.0.7 passes, while 1.1.0
    // and 2.0.0 do not.
    EXPECT_TRUE(ResponsePlayerDataHandler::CheckVersion(1, 0, 0));
    EXPECT_TRUE(ResponsePlayerDataHandler::CheckVersion(1, 0, 7)) << "only the third differs: optional update";
    EXPECT_FALSE(ResponsePlayerDataHandler::CheckVersion(1, 1, 0));
    EXPECT_FALSE(ResponsePlayerDataHandler::CheckVersion(2, 0, 0));

    ui->ShowUI(UIType::LoginUI);
    // A version that does not fit is no failure of the message. Handle gives true and the data is
    // kept; what is left out is opening the front end and signing in to the platform.
    ASSERT_TRUE(Handle(PlayerDataReply(true, PlayerWithCars({3}), nullptr, {2, 0, 0})));
    EXPECT_EQ(Player().OwnCars.size(), 1u) << "the data is stored all the same";
    EXPECT_FALSE(FrontEndShown());
    EXPECT_FALSE(social->HaveSignedIn());
}

TEST_F(Handlers, DailyNoticesComeOnlyWithACarFuelFirstThenPerCarInSlotOrder) {
    PlayerData p = PlayerWithCars({0, 1});
    p.OwnCars[0].playerCarBaseData.playerName = "Blaze";
    // Entries belong to cars by position. Entry 0 has 50 experience and no coins, so it gives one
    // banner with the car's name; entry 1 has only 30 coins and gives one coin notice; entry 2
    // would need a third car and is passed over.
    const std::vector<DailyRewardExpCoin> daily = {{50, 0}, {0, 30}, {9, 9}}; // the third names no car
    engine::LogCapture log;
    ASSERT_TRUE(Handle(PlayerDataReply(false, p, &daily)));
    EXPECT_EQ(Notices(log), (std::vector<std::string>{"Banner 2: Your tank has been refilled",
                                                      "Banner 6: Blaze gained 50 XP", "Coin notice: 30"}));

    log.Clear();
    // The same kind of reward for a player without cars. Even the fuel banner, which belongs to no
    // single car, is held back.
    const std::vector<DailyRewardExpCoin> some = {{50, 30}};
    ASSERT_TRUE(Handle(PlayerDataReply(false, PlayerWithCars({}), &some)));
    EXPECT_TRUE(Notices(log).empty());
}

TEST_F(Handlers, TheLoginKeyErrorEndsTheWaitClearsTheKeyAndShowsTheLoginScreen) {
    // Gives the handler something to undo: a key in memory and on disk, and below it a request in
    // flight. Without these the checks for a cleared key and an ended wait would pass with no work
    // done.
    net->loginKey.PlayerID = 5;
    net->loginKey.Key = 6;
    net->loginKey.WriteToDisk();
    net->loginKey.IsValid = true;
    ASSERT_TRUE(NetHelper::RequestMedalRanking(0));
    ASSERT_TRUE(net->isWaitingServerResponse);
    ASSERT_TRUE(Handle(Msg(NetMessage::NotifyLoginKeyError)));
    EXPECT_FALSE(net->isWaitingServerResponse);
    EXPECT_FALSE(net->loginKey.IsValid);
    EXPECT_FALSE(engine::StoredSettings::HasKey(LoginKey::PlayerIDKey));
    EXPECT_TRUE(ui->AllUIs[4]->activeSelf());
}

TEST_F(Handlers, ABindingRefusedSwitchesToThePlatformsAccountOnlyOnceThePlayerAgrees) {
    // The binding reply is a bare yes or no. Which account was bound is known only from the
    // current request, so these statics have to name it before the reply arrives.
    LoginUI::currentRequestPlatform = LoginPlatforms::GooglePlay;
    LoginUI::currentRequestGuid = "g-user";
    NetOutgoingMessage ok = Msg(NetMessage::ResponseBindPlatform);
    ok.Write(true);
    engine::LogCapture log;
    ASSERT_TRUE(Handle(ok));
    EXPECT_TRUE(log.Contains("Bind success"));
    EXPECT_TRUE(LoginUI::HaveBindPlatform(LoginPlatforms::GooglePlay, "g-user"));

    // Refused: the platform account has its own game. With no dialog to ask, nothing changes.
    engine::StoredSettings::SetInt(LoginUI::PlatformKey, static_cast<int>(LoginPlatforms::Guest));
    engine::StoredSettings::SetString(LoginUI::UIIDKey, "guest-id");
    LoginUI::currentRequestPlatform = LoginPlatforms::GooglePlay;
    LoginUI::currentRequestGuid = "g-other";
    net->loginKey.WriteToDisk();
    NetOutgoingMessage refused = Msg(NetMessage::ResponseBindPlatform);
    refused.Write(false);
    // A Ref turns empty when its object is destroyed, so it can be tested after a restart. The
    // plain pointer main would be left dangling.
    engine::Ref<engine::GameObject> mainRef = main;
    ASSERT_TRUE(Handle(refused));
    EXPECT_TRUE(mainRef) << "no restart";
    EXPECT_TRUE(engine::StoredSettings::HasKey(LoginKey::PlayerIDKey));
    EXPECT_TRUE(LoginUI::HaveBindPlatform(LoginPlatforms::Guest, "guest-id"));
    EXPECT_EQ(LoginUI::currentRequestGuid, "guest-id") << "the request under way is the stored account again";

    // Agreeing keeps the guest aside, drops its key and restarts into the platform's account.
    LoginUI::SwitchToBoundAccount(LoginPlatforms::GooglePlay, "g-other");
    EXPECT_TRUE(log.Contains("have Binded before restart game use it"));
    EXPECT_FALSE(engine::StoredSettings::HasKey(LoginKey::PlayerIDKey));
    EXPECT_TRUE(LoginUI::HaveBindPlatform(LoginPlatforms::GooglePlay, "g-other"));
    EXPECT_EQ(engine::StoredSettings::GetString(LoginUI::PreviousUIIDKey), "guest-id");
    // Guest is stored as 0, so the default of -1 is what tells a saved guest from a missing
    // setting.
    EXPECT_EQ(engine::StoredSettings::GetInt(LoginUI::PreviousPlatformKey, -1), 0);
    EXPECT_FALSE(mainRef) << "the game restarted";
}

// --- cars -----------------------------------------------------------------------------------------

TEST_F(Handlers, ACreatedCarOpensTheMainMenuForTheFirstCarAndTheGarageOtherwise) {
    // The reply holds the whole player, and its number of cars decides the next screen: with one
    // car the mode selection opens, with two the garage.
    NetOutgoingMessage first = Msg(NetMessage::ResponseCreateCar);
    first.Write(true);
    Json(first, PlayerWithCars({2}));
    ASSERT_TRUE(Handle(first));
    EXPECT_EQ(Player().OwnCars.size(), 1u);
    EXPECT_TRUE(FrontEndShown());
    EXPECT_EQ(start->currentUIType, StartGameUIType::ModeSelect);
    EXPECT_TRUE(garage->ownedCarIndex.empty()) << "the garage screen was not opened";

    NetOutgoingMessage second = Msg(NetMessage::ResponseCreateCar);
    second.Write(true);
    Json(second, PlayerWithCars({2, 4}));
    ASSERT_TRUE(Handle(second));
    EXPECT_EQ(start->currentUIType, StartGameUIType::GarageUI);
    EXPECT_EQ(garage->ownedCarIndex, (std::vector<uint16_t>{2, 4})) << "the garage screen shows the new car list";

    engine::LogCapture log;
    NetOutgoingMessage refused = Msg(NetMessage::ResponseCreateCar);
    refused.Write(false);
    ASSERT_TRUE(Handle(refused));
    EXPECT_EQ(Notices(log), std::vector<std::string>{"Error line: 创建失败"});
    EXPECT_EQ(Player().OwnCars.size(), 2u);
}

TEST_F(Handlers, ATuneReplacesTheCarOfTheSameModelAndAlwaysTellsTheTuningScreen) {
    // The tuned car is found by its model, not by its position: the reply names model 4, which
    // sits in slot 1. The car in slot 0 must stay as it is.
    Store(PlayerWithCars({1, 4}));
    CarBaseData tuned;
    tuned.carIndex = 4;
    tuned.usedWheel = 7;
    NetOutgoingMessage ok = Msg(NetMessage::ResponseTuneCar);
    ok.Write(true);
    Json(ok, tuned);
    ok.Write(uint32_t{640});
    // Set by hand so that finding it false afterwards proves the screen was told. Left at false,
    // the check would show nothing.
    tune->canTune = true;
    ASSERT_TRUE(Handle(ok));
    EXPECT_EQ(Player().OwnCars[1].playerCarBaseData, tuned);
    EXPECT_EQ(Player().Gold, 640u);
    EXPECT_FALSE(tune->canTune) << "the tuning screen has no pending change left";
    EXPECT_EQ(engine::StoredSettings::GetInt(AchievementManager::CustomizeNumberkey), 1) << "the tuning counted";

    // A model the player does not own: only the gold changes.
    tuned.carIndex = 6;
    NetOutgoingMessage other = Msg(NetMessage::ResponseTuneCar);
    other.Write(true);
    Json(other, tuned);
    other.Write(uint32_t{600});
    // A copy taken before the reply. Model 6 matches neither car, so the list must compare equal
    // while the gold falls from 640 to 600.
    const auto cars = Player().OwnCars;
    ASSERT_TRUE(Handle(other));
    EXPECT_EQ(Player().OwnCars, cars);
    EXPECT_EQ(Player().Gold, 600u);

    engine::LogCapture log;
    NetOutgoingMessage refused = Msg(NetMessage::ResponseTuneCar);
    refused.Write(false);
    ASSERT_TRUE(Handle(refused));
    EXPECT_EQ(Notices(log), std::vector<std::string>{"Error line: Tune Failed"});
    // The tuning screen's rebuild after a refusal is tested with the garage (GarageTuneTest).
}

TEST_F(Handlers, AnUpgradeShowsWhatRoseAndReplacesTheCar) {
    CarBaseData before;
    before.carIndex = 2;
    before.PowerAndHandleLevel = 2;
    before.PowerDistLevel = 1;
    // Each case starts from total level 2 and power level 1. If the total rises and power does
    // not, the step was handling; if both rise, the step was power and gives the power banner
    // alone, not both.
    struct Case {
        uint8_t level, power;
        std::vector<std::string> notices;
    };
    const std::vector<Case> cases = {
        {2, 1, {}},                              // no new step
        {3, 1, {"Banner 4: Handling improved"}}, // a handling step
        {3, 2, {"Banner 4: Power +10 HP"}},      // a power step: DeltaPowers[1] = 10
    };
    for (const Case& c : cases) {
        CarBaseData after = before;
        after.PowerAndHandleLevel = c.level;
        after.PowerDistLevel = c.power;
        engine::LogCapture log;
        // Called directly, because the notices depend only on the two car records and need neither
        // a reply nor a stored player.
        ResponseUpgradeCarHandler::ProcessLevelUp(before, after);
        EXPECT_EQ(Notices(log), c.notices) << int(c.level) << "/" << int(c.power);
    }

    Store(PlayerWithCars({5, 2}));
    Player().OwnCars[1].playerCarBaseData = before;
    Player().LastSelectedCar = 1;
    // The threshold equals the level the reply brings. The car stands at 2 when the manager is set
    // up and at 3 after the reply, so the unlock request must go out on reaching the number, not
    // on passing it.
    AchievementThreshold(AchievementType::UpgradeCar, 3);
    CarBaseData after = before;
    after.PowerAndHandleLevel = 3;
    NetOutgoingMessage ok = Msg(NetMessage::ResponseUpgradeCar);
    ok.Write(true);
    Json(ok, after);
    ok.Write(uint32_t{10});
    ASSERT_TRUE(Handle(ok));
    EXPECT_EQ(Player().OwnCars[1].playerCarBaseData, after);
    EXPECT_EQ(Player().Gold, 10u);
    EXPECT_EQ(UnlockRequested(), 1) << "upgraded to the threshold";
}

TEST_F(Handlers, ARefusedEngineTuneAsksForTheTrueCarData) {
    Store(PlayerWithCars({1}));
    // This reply has no car and no gold, only the verdict, so accepting it leaves nothing to
    // store.
    NetOutgoingMessage ok = Msg(NetMessage::ResponseTuneEngine);
    ok.Write(true);
    ASSERT_TRUE(Handle(ok));

    // The upgrade panel's redraw and its undoing of a refused change are tested with the garage.
    NetOutgoingMessage refused = Msg(NetMessage::ResponseTuneEngine);
    refused.Write(false);
    ASSERT_TRUE(Handle(refused));
    ASSERT_TRUE(net->isWaitingServerResponse) << "the quiet refresh is connecting";
    // No login took place in this test, so the header holds id 0 and key 0. The false asks for the
    // quiet form, which replaces the data without changing the screen.
    WireReader(net->curSendingMsgData).Header(103, 0, 0).Bool(false).End();
}

TEST_F(Handlers, AViewedCarGoesToTheRowThatAskedForIt) {
    NetOutgoingMessage reply = Msg(NetMessage::ResponseCarBaseData);
    CarBaseData car;
    car.carIndex = 3;
    Json(reply, car);
    ASSERT_TRUE(Handle(reply)) << "no row waiting: nothing to do";
    auto* row = main->AddComponent<ViewGarage>();
    int shown = 0;
    // The first callback is the one a row runs when its car has arrived; counting it shows that
    // the view opened once and not for the earlier reply.
    row->baseInit([&] { ++shown; }, nullptr);
    // The reply does not say who asked, so the handler delivers the car to the row held in this
    // static. With none set, it accepts the message and does nothing.
    ViewGarage::CurrentView = row;
    ASSERT_TRUE(Handle(reply));
    EXPECT_EQ(row->lastGetCarBaseData, car);
    EXPECT_EQ(shown, 1) << "the row opened the view";
}

TEST_F(Handlers, ANameIsGivenToTheCurrentCar) {
    PlayerData p = PlayerWithCars({1, 2});
    // LastSelectedCar is a slot number, not a model, so 1 means the second car. The reply brings
    // only the name, and the handler takes the slot from the store.
    p.LastSelectedCar = 1;
    Store(p);
    NetOutgoingMessage ok = Msg(NetMessage::ResponseSetCarName);
    ok.Write(true);
    ok.Write(std::string("Nova"));
    ASSERT_TRUE(Handle(ok));
    EXPECT_EQ(Player().OwnCars[1].playerCarBaseData.playerName, "Nova");
    EXPECT_EQ(Player().OwnCars[0].playerCarBaseData.playerName, "");
}

// --- races ----------------------------------------------------------------------------------------

TEST_F(Handlers, AStartTicketStartsTheGhostRaceWithTheRecordTime) {
    Store(PlayerWithCars({1}));
    // The record time is part of the layout only for match type 1: a flag, then the float if the
    // flag is true. A story ticket, type 0, ends after the JSON record.
    auto startReply = [](uint8_t matchType, std::optional<float> time) {
        NetOutgoingMessage m = Msg(NetMessage::ResponseStartGame);
        m.Write(true);
        Json(m, StartGameServerData{matchType, 0, 42, 1, 3, 9});
        if (matchType == 1) {
            m.Write(time.has_value());
            if (time) m.Write(*time);
        }
        return m;
    };
    ASSERT_TRUE(Handle(startReply(1, 71.5f)));
    EXPECT_EQ(GameDataManager::Instance().GhostRecordTime, 71.5f);
    EXPECT_EQ(game->CurrentStartGameServerData, (StartGameServerData{1, 0, 42, 1, 3, 9}));
    ASSERT_TRUE(Handle(startReply(1, std::nullopt)));
    // -1 stands for a track without a record. It has to overwrite the 71.5 of the previous race,
    // or the new race would run against an old time.
    EXPECT_EQ(GameDataManager::Instance().GhostRecordTime, -1.0f);
    // Emptied first, so a story ticket that did start a race would leave its own data here and be
    // noticed.
    game->CurrentStartGameServerData = {};
    ASSERT_TRUE(Handle(startReply(0, std::nullopt))) << "a story ticket ends after the ticket";
    EXPECT_EQ(game->CurrentStartGameServerData, StartGameServerData{}) << "no race starts on a story ticket";

    engine::LogCapture log;
    NetOutgoingMessage refused = Msg(NetMessage::ResponseStartGame);
    refused.Write(false);
    ASSERT_TRUE(Handle(refused));
    EXPECT_EQ(Notices(log), std::vector<std::string>{"Error line: 无法开始游戏"});
    WireReader(net->curSendingMsgData).Header(103, 0, 0).Bool(false).End(); // the fuel is fetched again
}

TEST_F(Handlers, TheFinishReplyAlwaysReachesTheResultScreen) {
    Store(PlayerWithCars({1}));
    AchievementThreshold(AchievementType::RankingTop10, 10);
    // Kept to show that the 120 gold and the 40 experience are for the result screen only. The
    // store changes when the reply brings player data, and this one says it has none.
    const PlayerData before = Player();
    NetOutgoingMessage ok = Msg(NetMessage::ResponseFinishGhostGame);
    ok.Write(true);
    ok.Write(true);          // win
    ok.Write(uint32_t{120}); // gold won
    ok.Write(int32_t{40});   // experience
    ok.Write(false);         // doubled
    ok.Write(true);          // level up
    ok.Write(true);          // a reward
    ok.Write(uint8_t{10});
    ok.Write(int32_t{3});
    ok.Write(false);      // no player data
    ok.Write(int32_t{4}); // rank
    ASSERT_TRUE(Handle(ok));
    EXPECT_EQ(Player(), before);
    EXPECT_TRUE(result->animationRunning);
    EXPECT_EQ(UnlockRequested(), 7) << "rank 4 is in the top ten";

    // Refused or unreadable: the screen still gets a result, so the player can leave it.
    NetOutgoingMessage refused = Msg(NetMessage::ResponseFinishGhostGame);
    refused.Write(false);
    // The accepted reply above left this true. It is cleared before each further reply, so each
    // one has to start the animation itself.
    result->animationRunning = false;
    ASSERT_TRUE(Handle(refused));
    EXPECT_TRUE(result->animationRunning);
    // Ends after the win flag, so reading the gold runs out of bytes. Handle reports the failure,
    // yet the result screen must still be told.
    NetOutgoingMessage cut = Msg(NetMessage::ResponseFinishGhostGame);
    cut.Write(true);
    cut.Write(true);
    result->animationRunning = false;
    EXPECT_FALSE(Handle(cut));
    EXPECT_TRUE(result->animationRunning);
}

TEST_F(Handlers, RankingsGoToTheirScreens) {
    AchievementManager::Instance().init();
    NetOutgoingMessage ghostsReply = Msg(NetMessage::ResponseGhostRanking);
    ghostsReply.Write(true);
    ghostsReply.Write(int32_t{2});
    ghostsReply.Write(int32_t{40});
    // A full set of six entries, matching the six slots; only the first has a name, so it can be
    // recognised wherever it lands.
    std::vector<GhostTrackRecordsAndItem> ghostList(6);
    ghostList[0].ghostTrackRecord.ghostCarBaseData.playerName = "Fastest";
    ghostList[0].ghostRankingItem.PlayerID = 77;
    Json(ghostsReply, ghostList);
    ASSERT_TRUE(Handle(ghostsReply));
    // The first entry shows in the last slot.
    EXPECT_EQ(ghosts->ghostRankingUIs[5]->nameTxt->text(), "Fastest");

    NetOutgoingMessage medalsReply = Msg(NetMessage::ResponseMedalRanking);
    Json(medalsReply, std::vector<MedalRankingItem>(3));
    medalsReply.Write(int32_t{-1});
    medalsReply.Write(int32_t{3});
    ASSERT_TRUE(Handle(medalsReply));
    EXPECT_EQ(medals->MyRankingText->text(), "My rank: >3");
    // The rank in the reply is -1. A plain test for "at most ten" would accept it, so an unranked
    // player has to be ruled out before the top-ten achievement is considered.
    EXPECT_EQ(UnlockRequested(), std::nullopt) << "unranked";
}

// --- purchases and rewards ------------------------------------------------------------------------

NetOutgoingMessage BuyReply(int32_t itemType, std::optional<PlayerCarData> car = std::nullopt, uint8_t slot = 0) {
    // Layout after the verdict: car slot, car as JSON, new gold total, new fuel level, item type.
    // The car field is written even when there is no car, so the later fields keep their order.
    // Types used below: 2 fuel, 4 car part, 10 racing track, 11 decals, 12 app rating.
    NetOutgoingMessage m;
    m.Write(NetMessage::ResponseBuyItem);
    m.Write(true);
    m.Write(slot);
    m.Write(engine::ToJson(car));
    m.Write(uint32_t{300});
    m.Write(uint8_t{60});
    m.Write(itemType);
    return m;
}

TEST_F(Handlers, BoughtFuelRunsTheStartThatWaitedForIt) {
    Store(PlayerWithCars({1}));
    std::vector<std::string> order;
    // The flag says that a race start is held up by missing fuel, and the action is that start.
    // The handler has to lower the flag when it runs the action, or the next fuel purchase would
    // start a second race.
    ResponseBuyItemHandler::BuyFuelStartGame = true;
    ResponseBuyItemHandler::buyFuelStartGameAction = [&] { order.push_back("start"); };
    store->gameObject().SetActive(false);
    engine::LogCapture log;
    ASSERT_TRUE(Handle(BuyReply(2)));
    // Gold and fuel are replaced by the totals in the reply: 1000 gold becomes 300. The day's
    // purchase count is not in the reply and is raised by one on this side.
    EXPECT_EQ(Player().Gold, 300u);
    EXPECT_EQ(Player().Fuel, 60);
    EXPECT_EQ(Background().BuyFuelCountToday, 1);
    EXPECT_EQ(Notices(log), std::vector<std::string>{"Banner 2: Purchase complete"});
    EXPECT_EQ(order, std::vector<std::string>{"start"});
    EXPECT_FALSE(ResponseBuyItemHandler::BuyFuelStartGame);
    // Counts the template's siblings without the template itself, which stays in the list as the
    // pattern for new rows. An empty store therefore gives 0, not 1.
    auto fuelRows = [&] {
        int rows = 0;
        for (engine::Transform* child : Utility::GetAllChild(store->ItemTemplate->transform().parent()))
            if (&child->gameObject() != store->ItemTemplate.Get()) ++rows;
        return rows;
    };
    EXPECT_EQ(fuelRows(), 0) << "the store is not on show";
    store->gameObject().SetActive(true);
    // The same reply with the store on show rebuilds the fuel row. The flag was lowered by the
    // first purchase, so no start runs.
    ASSERT_TRUE(Handle(BuyReply(2)));
    EXPECT_EQ(fuelRows(), 1) << "the fuel row with the next price";
    EXPECT_EQ(order.size(), 1u) << "no start was waiting this time";
}

TEST_F(Handlers, AStartWaitingForFuelIsForgottenWhenThePurchaseFails) {
    Store(PlayerWithCars({1}));
    int starts = 0;
    ResponseBuyItemHandler::BuyFuelStartGame = true;
    ResponseBuyItemHandler::buyFuelStartGameAction = [&] { ++starts; };
    NetOutgoingMessage refused = Msg(NetMessage::ResponseBuyItem);
    refused.Write(false);
    ASSERT_TRUE(Handle(refused));
    EXPECT_FALSE(ResponseBuyItemHandler::BuyFuelStartGame);

    // A later purchase of something else starts no race with a stale ghost.
    ResponseBuyItemHandler::BuyFuelStartGame = true;
    // The selected button tells the handler which part the player was buying. The reply names only
    // a kind of item and a car, so the Hood choice seen on the tuning screen below can come only
    // from here.
    auto* item = main->AddComponent<TuneItemButton>();
    item->type = TuneType::Hood;
    TuneItemButton::CurSelectedTuneItem = item;
    // The bought part arrives inside a complete car record, which replaces the one in the slot.
    // The extra wheel makes the new record differ from the old.
    PlayerCarData car = Player().OwnCars[0];
    car.ownCarParts.wheels.push_back(7);
    ASSERT_TRUE(Handle(BuyReply(4, car)));
    EXPECT_EQ(Player().OwnCars[0], car);
    EXPECT_EQ(tune->currentTuneType, TuneType::Hood) << "the bought part is chosen again";
    // A purchase that is not fuel drops the waiting start without running it.
    EXPECT_EQ(starts, 0);
    EXPECT_FALSE(ResponseBuyItemHandler::BuyFuelStartGame);
}

TEST_F(Handlers, EachKindOfPurchaseReachesItsScreen) {
    Store(PlayerWithCars({1}));
    PlayerCarData withTrack = Player().OwnCars[0];
    withTrack.OwnedRacingTrack = {0, 1};
    // The track list must be open with track 1 chosen, since the unlock button speaks for the
    // chosen track. The reply adds 1 to the owned tracks, so the button has to go.
    ghosts->Show(true);
    ghosts->selectedLevel = 1;
    ASSERT_TRUE(Handle(BuyReply(10, withTrack)));
    EXPECT_FALSE(ghosts->UnlockRacingTrackButton->activeSelf()) << "the bought track is open";
    // The decal screen's redraw of the bought group is tested with the garage (DecalEditingTest).
    ASSERT_TRUE(Handle(BuyReply(11, Player().OwnCars[0])));
    engine::LogCapture log;
    ASSERT_TRUE(Handle(BuyReply(12)));
    EXPECT_TRUE(Background().HaveRateAPP);
    // The reward is read from the configuration, so changing the amount there does not break this
    // test.
    const int rateMoney = ConfigFileManager::Instance().GetGamePlayConfig().RateRewardMoney;
    EXPECT_EQ(Notices(log), std::vector<std::string>{"Coin notice: " + std::to_string(rateMoney)});

    // A car for a slot the player lacks: dropped, nothing changed.
    const PlayerData before = Player();
    // Slot 3 is beyond the player's single car in slot 0, so the reply counts as unusable and
    // Handle gives false.
    EXPECT_FALSE(Handle(BuyReply(4, Player().OwnCars[0], 3)));
    EXPECT_EQ(Player(), before);
}

TEST_F(Handlers, VideoCoinsAndAchievementsAddGold) {
    Store(PlayerWithCars({1}, 100));
    // Signed in first, so that the unlock further down can also reach the platform's own list,
    // which is read at the end.
    social->SignIn(true);
    NetOutgoingMessage video = Msg(NetMessage::ResponseWatchVideoReward);
    video.Write(true);
    video.Write(uint32_t{25});
    ASSERT_TRUE(Handle(video));
    // Here the reply holds an amount to add, unlike a purchase reply, which holds the new total:
    // 100 and 25 make 125.
    EXPECT_EQ(Player().Gold, 125u);
    EXPECT_EQ(Background().LookADRewardToday, 1);
    // The store has one video watched today, so one row fewer than the configured number of
    // rewards should remain.
    const size_t dailyVideos = ConfigFileManager::Instance().GetGamePlayConfig().LookADRewardMoney.size();
    int videoRows = 0;
    for (engine::Transform* child : Utility::GetAllChild(videos->ItemTemplate->transform().parent()))
        if (&child->gameObject() != videos->ItemTemplate.Get()) ++videoRows;
    EXPECT_EQ(videoRows, static_cast<int>(dailyVideos) - 1) << "the rows were rebuilt for the videos left";

    auto achievement = [](uint8_t index) {
        NetOutgoingMessage m = Msg(NetMessage::ResponseUnlockAchievement);
        m.Write(true);
        m.Write(index);
        m.Write(uint32_t{50});
        return m;
    };
    ASSERT_TRUE(Handle(achievement(4)));
    ASSERT_TRUE(Handle(achievement(4)));
    // Each of the two replies adds its 50: 125 becomes 225. The achievement list behaves
    // differently and takes the index once.
    EXPECT_EQ(Player().Gold, 225u);
    EXPECT_EQ(Player().achievements, std::vector<uint8_t>{4}) << "won once, listed once";
    EXPECT_TRUE(AchievementManager::Instance().GetAchievementInfo(AchievementType::Drift).unlock);
    std::vector<engine::PlatformAchievement> onPlatform;
    // The list is copied inside the callback and read on the next line, so the platform has to
    // call back before LoadAchievements returns.
    engine::SocialPlatform::Current().LoadAchievements([&](const auto* list) { onPlatform = *list; });
    ASSERT_EQ(onPlatform.size(), 1u);
    EXPECT_EQ(onPlatform[0].id, "CgkIstreetrace_drift");
    EXPECT_TRUE(onPlatform[0].completed);

    const PlayerData before = Player();
    // The index is checked before anything is stored. If the 50 gold were added first, the
    // comparison with the earlier copy would fail.
    EXPECT_FALSE(Handle(achievement(200))) << "no such achievement";
    EXPECT_EQ(Player(), before);
}

// --- the events that reach the higher layers --------------------------------------------------------

// Each event a handler raises for the screens comes after the reply is in the store, so a screen
// that reads the store on the call-back sees the new values.
TEST_F(Handlers, EveryReplyEventComesAfterTheStoreChanged) {
    using namespace Protocol;
    // The values in these replies differ from what Store puts in before each case, such as 77 gold
    // against 1000, so each check can tell new data from old.
    CarBaseData upgraded;
    upgraded.carIndex = 4;
    upgraded.PowerAndHandleLevel = 1;
    PlayerData created = PlayerWithCars({4, 6});
    PlayerCarData boughtCar;
    boughtCar.playerCarBaseData.carIndex = 4;
    boughtCar.ownCarParts.wheels = {3};
    ResponsePlayerData data;
    data.playerData = PlayerWithCars({4, 6}, 77);
    data.background.BuyFuelCountToday = 5;
    data.version = {1, 0, 0};
    ResponseFinishGhostGame finish;
    finish.ok = true;
    finish.playerData = PlayerWithCars({4}, 55);

    using Probe = std::function<void()>;
    // One row per event: how to listen to it, the reply that should raise it, and a test that is
    // true only once the store holds that reply's values. Events that pass an argument are wrapped
    // in a lambda that drops it, so all fit the same probe.
    struct Case {
        const char* name;
        std::function<engine::Subscription(Probe)> listen;
        engine::NetOutgoingMessage reply;
        std::function<bool()> stored;
    };
    const Case cases[] = {
        {"104 stored", [](Probe p) { return ResponsePlayerDataHandler::Stored.Subscribe(p); }, MakeReply(data),
         [] { return Player().Gold == 77 && Background().BuyFuelCountToday == 5; }},
        {"104 front end", [](Probe p) { return ResponsePlayerDataHandler::FrontEndOpened.Subscribe(p); },
         MakeReply(data), [this] { return Player().Gold == 77 && ui->AllUIs[0]->activeSelf(); }},
        {"106", [](Probe p) { return ResponseCreateCarHandler::CarCreated.Subscribe(p); },
         MakeReply(ResponseCreateCar{true, created}), [] { return Player().OwnCars.size() == 2; }},
        {"109", [](Probe p) { return ResponseTuneHandler::Tuned.Subscribe(p); },
         MakeReply(ResponseTuneCar{true, upgraded, 640}), [] { return Player().Gold == 640; }},
        {"112", [](Probe p) { return ResponseStartGameHandler::GhostRaceReady.Subscribe([p](const auto&) { p(); }); },
         MakeReply(ResponseStartGame{true, StartGameServerData{1, 0, 42, 1, 3, 9}, 33.5f}),
         [] { return GameDataManager::Instance().GhostRecordTime == 33.5f; }},
        {"116", [](Probe p) { return ResponseFinishGhostGameHandler::Finished.Subscribe([p](const auto&) { p(); }); },
         MakeReply(finish), [] { return Player().Gold == 55; }},
        {"124", [](Probe p) { return ResponseUpgradeCarHandler::Upgraded.Subscribe(p); },
         MakeReply(ResponseUpgradeCar{true, upgraded, 10}),
         [] { return Player().Gold == 10 && Player().OwnCars[0].playerCarBaseData.PowerAndHandleLevel == 1; }},
        {"128 fuel", [](Probe p) { return ResponseBuyItemHandler::FuelBought.Subscribe(p); },
         MakeReply(ResponseBuyItem{true, 0, std::nullopt, 300, 60, 2}),
         [] { return Player().Fuel == 60 && Background().BuyFuelCountToday == 1; }},
        {"128 part", [](Probe p) { return ResponseBuyItemHandler::PartUnlocked.Subscribe(p); },
         MakeReply(ResponseBuyItem{true, 0, boughtCar, 300, 0, 4}), [&] { return Player().OwnCars[0] == boughtCar; }},
        {"132", [](Probe p) { return ResponseWatchVideoRewardHandler::Rewarded.Subscribe(p); },
         MakeReply(ResponseWatchVideoReward{true, 25}),
         [] { return Player().Gold == 1025 && Background().LookADRewardToday == 1; }},
        {"138", [](Probe p) { return ResponseUnlockAchievementHandler::Unlocked.Subscribe([p](uint8_t) { p(); }); },
         MakeReply(ResponseUnlockAchievement{true, 4, 50}),
         [] { return Player().achievements == std::vector<uint8_t>{4}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the player back before each case. Otherwise values left by an earlier reply could
        // satisfy the next check before its own reply had been stored.
        Store(PlayerWithCars({4, 6}));
        // Back to the login screen, so the front-end case sees slot 0 become active through its
        // own reply.
        ui->ShowUI(UIType::LoginUI);
        int raised = 0;
        bool storedFirst = false;
        // The store is examined inside the callback, at the moment the event is raised. Looking
        // after Handle returned would pass even if the event had come first. The subscription is
        // held in a variable so that it lasts through the call.
        engine::Subscription probe = c.listen([&] {
            ++raised;
            storedFirst = c.stored();
        });
        ASSERT_TRUE(Handle(c.reply));
        EXPECT_EQ(raised, 1);
        EXPECT_TRUE(storedFirst);
    }
}

// Start-up may run again in one process (a test, a second start): the screens are still called
// once per reply, and the tuning screen hears the outcome after the achievement was counted.
TEST_F(Handlers, RegisteringTheLayersAgainReplacesTheEarlierRegistration) {
    // SetUp has registered once already, so these are the second and third time. If registrations
    // added up, the single tune reply below would be counted three times.
    RegisterGameTypes();
    RegisterGameTypes();
    Store(PlayerWithCars({4}));
    // -1 cannot be a count, so it would show that the event never came.
    int customizedBeforeAnswer = -1;
    // Reads the count while the outcome is being announced. A value of 1 means the tuning had
    // already been counted; 0 would mean the screen heard first.
    engine::Subscription answered = ResponseTuneHandler::Answered.Subscribe(
        [&](bool) { customizedBeforeAnswer = AchievementManager::Instance().GetCustomizeNumber(); });
    tune->canTune = true;
    // Accepted but without a car, a form the reply allows: the gold becomes 5, and the tuning
    // still counts towards the achievement.
    ASSERT_TRUE(Handle(Protocol::MakeReply(Protocol::ResponseTuneCar{true, std::nullopt, 5})));
    EXPECT_EQ(AchievementManager::Instance().GetCustomizeNumber(), 1) << "counted once";
    EXPECT_FALSE(tune->canTune) << "the tuning screen heard the outcome";
    EXPECT_EQ(customizedBeforeAnswer, 1);
    EXPECT_EQ(Player().Gold, 5u) << "a tune reply without a car changes only the gold";
}

} // namespace
