// Login, the login key, player data and platform binding.
#include "tests/server/ServerFixture.h"

#include "engine/core/Log.h"

namespace streetrace::server {
namespace {

using AccountTest = ServerFixture;

// Login needs no key, since it is the call that hands one out, so these calls pass an empty key.
// An identity is the pair of platform and text, and the four logins vary one part at a time.
TEST_F(AccountTest, FirstGuestLoginCreatesTheAccountAndReloginFindsIt) {
    const ReplyLogin first = Call<ReplyLogin>({}, AskLogin{0, Guid(1)});
    ASSERT_TRUE(first.ok);
    // Zero marks a player who cannot be logged in as, such as a bot, so a real login must not be
    // given it.
    EXPECT_NE(first.key.Key, 0);
    const PlayerData fresh = Data(first.key);
    const auto& config = rules_->GamePlay();
    EXPECT_EQ(fresh.Gold, static_cast<std::uint32_t>(config.InitGold));
    EXPECT_EQ(fresh.Fuel, config.InitFuel);
    EXPECT_TRUE(fresh.OwnCars.empty());

    const ReplyLogin again = Call<ReplyLogin>({}, AskLogin{0, Guid(1)});
    ASSERT_TRUE(again.ok);
    // Only the player number is compared: a new login draws a new key, so the whole LoginKey would
    // normally differ.
    EXPECT_EQ(again.key.PlayerID, first.key.PlayerID);

    const ReplyLogin other = Call<ReplyLogin>({}, AskLogin{0, Guid(2)});
    EXPECT_NE(other.key.PlayerID, first.key.PlayerID);

    // Platforms are separate name spaces: the same text on another platform is another account.
    const ReplyLogin platform = Call<ReplyLogin>({}, AskLogin{1, Guid(1)});
    ASSERT_TRUE(platform.ok);
    EXPECT_NE(platform.key.PlayerID, first.key.PlayerID);
}

TEST_F(AccountTest, ANewLoginReplacesTheKey) {
    const LoginKey first = Login(Guid(1));
    // The second login goes to the same account, so both keys name one player and differ only in
    // the random part.
    LoginKey second = Login(Guid(1));
    // Keys are random; make sure the two differ before checking that the old one is dead.
    while (second.Key == first.Key) second = Login(Guid(1));
    // The old key has to fail although its player exists, which shows that one key per player is
    // current.
    EXPECT_EQ(ReplyType(first, RequestPlayerData{true}), NetMessage::NotifyLoginKeyError);
    EXPECT_EQ(ReplyType(second, RequestPlayerData{true}), NetMessage::ResponsePlayerData);
}

TEST_F(AccountTest, LoginRefusesIdentitiesOfTheWrongForm) {
    struct Case {
        const char* name;
        std::uint8_t platform;
        std::string id;
    };
    const Case cases[] = {
        {"unknown platform", 6, Guid(1)},
        {"bots' platform", 255, "bot-0"},
        {"guest id not a unique identifier", 0, "player-one"},
        {"guest id one short", 0, Guid(1).substr(1)},
        {"guest id without hyphens", 0, "0000000111114222833300000000000001xx"},
        {"empty platform id", 1, ""},
        {"platform id with a control character", 2, "user\n1"},
        {"platform id too long", 3, std::string(129, 'a')},
        {"platform id not UTF-8", 4, "\xff\xfe"},
    };
    // The case name is printed on failure, since the line number is the same for all rows.
    for (const Case& c : cases) {
        EXPECT_FALSE(Call<ReplyLogin>({}, AskLogin{c.platform, c.id}).ok) << c.name;
    }
    // A refused login must not leave an account behind, so the identity is looked up in the store
    // itself.
    EXPECT_EQ(store_->FindPlayerByIdentity(0, "player-one"), std::nullopt);
}

TEST_F(AccountTest, WrongKeyGetsTheKeyErrorAndChangesNothing) {
    const LoginKey key = PlayerWithCar();
    const PlayerData before = Data(key);
    // The addition is done in int and cut back to 16 bits, so 65535 + 1 becomes 0, which still
    // differs from the real key.
    const LoginKey wrongKey{key.PlayerID, static_cast<std::uint16_t>(key.Key + 1)};
    // The right key under another player number must fail too, as a key counts only together with
    // its player.
    const LoginKey wrongPlayer{key.PlayerID + 1000, key.Key};
    const LoginKey none{0, 0};
    for (const LoginKey& bad : {wrongKey, wrongPlayer, none}) {
        EXPECT_EQ(ReplyType(bad, RequestBuyItem{2, 0, 0}), NetMessage::NotifyLoginKeyError);
        EXPECT_EQ(ReplyType(bad, RequestUnlockAchievement{0}), NetMessage::NotifyLoginKeyError);
        // UseThisCar normally gets no reply, but a bad key is answered even here.
        EXPECT_EQ(ReplyType(bad, UseThisCar{0}), NetMessage::NotifyLoginKeyError);
        EXPECT_EQ(ReplyType(bad, RequestWatchVideoReward{}), NetMessage::NotifyLoginKeyError);
    }
    // One comparison of the whole player covers all twelve refused requests, so a purchase,
    // achievement or reward that slipped through would show.
    EXPECT_EQ(Data(key), before);
}

TEST_F(AccountTest, ComputerPlayersCannotBeUsed) {
    SeedBots();
    // Bots are stored under a platform number that login refuses, so the test finds the player
    // number through the store.
    const auto bot = store_->FindPlayerByIdentity(AccountHandlers::BotPlatform, BotSeeder::Identity(0));
    ASSERT_TRUE(bot.has_value());
    // A bot's stored key is 0, which is never a valid key.
    EXPECT_EQ(ReplyType(LoginKey{*bot, 0}, RequestPlayerData{true}), NetMessage::NotifyLoginKeyError);
}

TEST_F(AccountTest, PlayerDataCarriesTheClientsVersionWhenFull) {
    const LoginKey key = Login(Guid(1));
    const ResponsePlayerData full = Call<ResponsePlayerData>(key, RequestPlayerData{true});
    EXPECT_TRUE(full.full);
    const auto& version = rules_->GamePlay().Version;
    // This stops the test before the next line indexes three elements; a shorter list would be
    // read out of bounds.
    ASSERT_EQ(version.size(), 3u);
    // The outer parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(full.version, (std::array<std::int32_t, 3>{version[0], version[1], version[2]}));
    EXPECT_EQ(full.playerData, Data(key));
    EXPECT_FALSE(full.daily.has_value()); // no reset has happened since the account was made

    // Without the full flag the player data still comes along unchanged.
    const ResponsePlayerData quiet = Call<ResponsePlayerData>(key, RequestPlayerData{false});
    EXPECT_FALSE(quiet.full);
    EXPECT_EQ(quiet.playerData, full.playerData);
}

TEST_F(AccountTest, BindingLinksAPlatformAccountToOnePlayer) {
    const LoginKey guest = Login(Guid(1));
    const LoginKey other = Login(Guid(2));
    // The first call makes the link, and repeating it for the same player succeeds, so a client
    // may safely retry.
    EXPECT_TRUE(Call<ResponseBindPlatform>(guest, RequestBindPlatform{1, "google-42"}).ok);
    EXPECT_TRUE(Call<ResponseBindPlatform>(guest, RequestBindPlatform{1, "google-42"}).ok); // already ours
    // The identity already belongs to the first guest, and moving it would let two players claim
    // one account.
    EXPECT_FALSE(Call<ResponseBindPlatform>(other, RequestBindPlatform{1, "google-42"}).ok);
    EXPECT_FALSE(Call<ResponseBindPlatform>(other, RequestBindPlatform{0, Guid(3)}).ok); // guests are not bound
    EXPECT_FALSE(Call<ResponseBindPlatform>(other, RequestBindPlatform{9, "x"}).ok);

    // The bound identity logs in as the guest's player.
    const ReplyLogin viaPlatform = Call<ReplyLogin>({}, AskLogin{1, "google-42"});
    ASSERT_TRUE(viaPlatform.ok);
    EXPECT_EQ(viaPlatform.key.PlayerID, guest.PlayerID);
}

TEST_F(AccountTest, TheGuestIdentifierIsNotLogged) {
    // The capture has to exist before the login, and an identifier not used earlier in the test
    // makes the login create an account, so that path is covered as well.
    engine::LogCapture log;
    const ReplyLogin reply = Call<ReplyLogin>({}, AskLogin{0, Guid(7)});
    ASSERT_TRUE(reply.ok);
    for (const engine::LogEntry& entry : log.Entries()) {
        // find returns npos when the text is absent, so each captured message must lack the
        // identifier.
        EXPECT_EQ(entry.message.find(Guid(7)), std::string::npos) << entry.message;
    }
}

} // namespace
} // namespace streetrace::server
