// Starting and finishing ghost races, the match ticket, the ghost lists and the fans ranking.
#include "tests/server/ServerFixture.h"

#include "game/data/CommonUtility.h"

#include <algorithm>
#include <cmath>

namespace streetrace::server {
namespace {

using namespace DevAroridi;

// Plays ghost races through the dispatcher, without a network, against the runs of seeded bots. A
// race takes two requests: Start picks the first ghost of the list and returns the ticket the
// server handed out, and Finish only builds the request that brings the ticket back, which the
// test then sends with Call. What the server did is read from the reply and again from the store.
// Expected costs and rewards are computed with the game's own formulas and loaded rules, so most
// checks follow the resource tables instead of fixed numbers.
class RaceTest : public ServerFixture {
protected:
    // The base class opens the store and dispatcher that the seeding needs. The bots' runs fill
    // the ghost list, from which Start takes its first entry; the player has a car but no run yet.
    void SetUp() override {
        ServerFixture::SetUp();
        SeedBots();
        key_ = PlayerWithCar();
    }

    ResponseGhostRanking Ghosts(int track = 0, std::uint8_t slot = 0) {
        return Call<ResponseGhostRanking>(key_, RequestGhostRanking{slot, static_cast<std::uint16_t>(track)});
    }

    // Fields not set here keep their defaults, which make a valid ghost race with the car at slot
    // 0; tests that need something else change the result.
    RequestStartGame StartRequest(const GhostRankingItem& ghost, int track = 0) {
        RequestStartGame start;
        start.ghostPlayerId = ghost.PlayerID;
        start.ghostCarSlot = ghost.CarIndexPos;
        start.sceneId = static_cast<std::uint16_t>(track);
        return start;
    }

    // A started race against the first ghost of the list of track 0.
    StartGameServerData Start() {
        const ResponseStartGame reply =
            Call<ResponseStartGame>(key_, StartRequest(Ghosts().ghostRecords.at(0).ghostRankingItem));
        EXPECT_TRUE(reply.ok);
        // After a refusal the expectation above has already failed the test; the empty ticket only
        // lets the body go on without reading a missing value.
        return reply.ticket.value_or(StartGameServerData{});
    }

    // Builds the request without sending it, so a test can still change fields. The 3 km are what
    // the win test expects on the car's distance; timeLeft is false for a race lost on time.
    static RequestFinishGhostGame Finish(const StartGameServerData& ticket, bool win, float time,
                                         bool timeLeft = true) {
        RequestFinishGhostGame finish;
        finish.win = win;
        finish.timeUsed = time;
        finish.km = 3;
        finish.ticket = ticket;
        finish.timeLeft = timeLeft;
        return finish;
    }

    // The track's time limit in seconds. Tests use fractions of it, so that they stay plausible
    // when the table changes.
    float Limit(int track = 0) const {
        return static_cast<float>(rules_->Tracks()[static_cast<std::size_t>(track)].Time);
    }

    LoginKey key_;
};

TEST_F(RaceTest, AStartTakesTheFuelAndHandsOutATicket) {
    const ResponseGhostRanking list = Ghosts();
    ASSERT_TRUE(list.ok);
    const GhostTrackRecordsAndItem& ghost = list.ghostRecords.at(0);
    // Read before the start, because each call of Data loads the player afresh and would show the
    // fuel already taken.
    const std::uint8_t fuel = Data(key_).Fuel;

    const ResponseStartGame reply = Call<ResponseStartGame>(key_, StartRequest(ghost.ghostRankingItem));
    ASSERT_TRUE(reply.ok);
    ASSERT_TRUE(reply.ticket.has_value());
    EXPECT_EQ(reply.ticket->matchType, 1);
    EXPECT_EQ(reply.ticket->carIndexPos, 0);
    EXPECT_EQ(reply.ticket->ghostPKID, ghost.ghostRankingItem.PlayerID);
    EXPECT_EQ(reply.ticket->ghostCarIndexPos, ghost.ghostRankingItem.CarIndexPos);
    EXPECT_EQ(reply.ticket->ghostPKSceneIndex, 0);
    EXPECT_EQ(reply.ghostRecordTime, ghost.ghostTrackRecord.usedTime);
    EXPECT_EQ(Data(key_).Fuel,
              fuel - CommonUtility::GetFuelCostForGame(Data(key_).OwnCars[0].playerCarBaseData, rules_->GamePlay()));
    // The store keeps the same ticket under the player, so the finish can be compared with it.
    EXPECT_EQ(store_->FindMatch(key_.PlayerID), reply.ticket);
}

TEST_F(RaceTest, StartRefusals) {
    const GhostRankingItem ghost = Ghosts().ghostRecords.at(0).ghostRankingItem;
    // Each case is a valid request with one change, so a refusal can only be due to that change.
    auto with = [&](auto change) {
        RequestStartGame start = StartRequest(ghost);
        change(start);
        return start;
    };
    struct Case {
        const char* name;
        RequestStartGame request;
    };
    const Case cases[] = {
        {"story match", with([](RequestStartGame& s) { s.matchType = 0; })},
        {"no car at the slot", with([](RequestStartGame& s) { s.LastSelectedCar = 1; })},
        {"a power split the car cannot have", with([](RequestStartGame& s) { s.PowerDistLevel = 1; })},
        {"a track not open to the car", with([](RequestStartGame& s) { s.sceneId = 1; })},
        {"a track outside the table", with([](RequestStartGame& s) { s.sceneId = 99; })},
        {"a ghost without a run", with([](RequestStartGame& s) { s.ghostPlayerId = 999999; })},
        {"the player's own car",
         with([&](RequestStartGame& s) { s.ghostPlayerId = key_.PlayerID, s.ghostCarSlot = 0; })},
    };
    const PlayerData before = Data(key_);
    for (const Case& c : cases) {
        EXPECT_FALSE(Call<ResponseStartGame>(key_, c.request).ok) << c.name;
    }
    // Compared after all the cases: a refused start takes no fuel, changes nothing else in the
    // player's data and, by the next line, leaves no match behind.
    EXPECT_EQ(Data(key_), before);
    EXPECT_FALSE(store_->FindMatch(key_.PlayerID).has_value());

    PlayerData empty = before;
    empty.Fuel = 0;
    SetData(key_, empty);
    EXPECT_FALSE(Call<ResponseStartGame>(key_, StartRequest(ghost)).ok) << "fuel short";
    RequestStartGame byVideo = StartRequest(ghost);
    // A start by video needs no fuel, which is why it works on the empty tank. Each one is
    // accepted although the match before it was not finished; only the day's count ends the
    // series.
    byVideo.freeByVideo = true;
    for (int i = 0; i < rules_->GamePlay().MaxCountAdForRacing; ++i)
        EXPECT_TRUE(Call<ResponseStartGame>(key_, byVideo).ok);
    EXPECT_FALSE(Call<ResponseStartGame>(key_, byVideo).ok) << "today's videos used up";
    EXPECT_EQ(Data(key_).Fuel, 0);
}

TEST_F(RaceTest, AWinWithTheRightTicketPaysAndRecords) {
    const ResponseGhostRanking list = Ghosts();
    const GhostTrackRecordsAndItem ghost = list.ghostRecords.at(0);
    const StartGameServerData ticket = Start();
    // Taken after the start, so the comparison covers the finish alone.
    const PlayerData before = Data(key_);
    const float time = Limit() * 0.7f;

    const ResponseFinishGhostGame reply = Call<ResponseFinishGhostGame>(key_, Finish(ticket, true, time));
    ASSERT_TRUE(reply.ok);
    // The ghost's level enters the reward of a win, so it is taken from the list entry read before
    // the race.
    const CommonUtility::GameFinshiReward expected = CommonUtility::GetGameFinishReward(
        true, 0, 0, ghost.ghostTrackRecord.ghostCarBaseData.GhostLevel, 0, rules_->MatchRewards());
    EXPECT_TRUE(reply.win);
    EXPECT_EQ(reply.gold, expected.addGold);
    EXPECT_EQ(reply.exp, expected.addExp);
    ASSERT_TRUE(reply.playerData.has_value());
    // The reply has to carry the same data that was saved, or the client would go on with a state
    // the server does not have.
    EXPECT_EQ(*reply.playerData, Data(key_));

    const PlayerCarData& car = reply.playerData->OwnCars[0];
    EXPECT_GE(reply.playerData->Gold, before.Gold + expected.addGold); // a level-up reward may add more
    EXPECT_EQ(car.playerCarBaseData.MedalCount, expected.addFansCount);
    EXPECT_EQ(car.PlayerTrackRecordMap.at(0).bestUsedTime, time);
    EXPECT_EQ(car.DriveTotalDistance, 3u);
    ASSERT_EQ(car.Events.size(), 1u);
    EXPECT_EQ(car.Events[0].eventType, 1);
    EXPECT_TRUE(car.Events[0].youWin);
    EXPECT_EQ(car.Events[0].rivalID, ghost.ghostRankingItem.PlayerID);

    // The run is on the track now, and the beaten ghost's owner has it in its log.
    EXPECT_EQ(reply.rank, store_->GhostRank(0, key_.PlayerID, 0));
    // Needed beside the comparison above: a run that was not recorded has rank -1, and two equal
    // -1 would pass.
    EXPECT_GE(reply.rank, 0);
    // Bots are stored like players, so their data loads the same way. The two logs mirror each
    // other: type 1 and a win for the racer, type 0 and a loss for the ghost's owner.
    const PlayerData rival = *store_->LoadPlayerData(ghost.ghostRankingItem.PlayerID);
    ASSERT_EQ(rival.OwnCars[0].Events.size(), 1u);
    EXPECT_EQ(rival.OwnCars[0].Events[0].eventType, 0);
    EXPECT_FALSE(rival.OwnCars[0].Events[0].youWin);
    EXPECT_EQ(rival.OwnCars[0].Events[0].rivalID, key_.PlayerID);

    // A ticket settles once.
    EXPECT_FALSE(Call<ResponseFinishGhostGame>(key_, Finish(ticket, true, time)).ok);
}

TEST_F(RaceTest, AWrongTicketIsRefusedAndTheRightOneStillSettles) {
    const StartGameServerData ticket = Start();
    auto changed = [&](auto change) {
        StartGameServerData t = ticket;
        change(t);
        return t;
    };
    const StartGameServerData wrong[] = {
        changed([](StartGameServerData& t) { t.gameKey = static_cast<std::uint16_t>(t.gameKey + 1); }),
        changed([](StartGameServerData& t) { t.ghostPKSceneIndex = 1; }),
        changed([](StartGameServerData& t) { t.ghostPKID += 1; }),
        changed([](StartGameServerData& t) { t.carIndexPos = 1; }),
        changed([](StartGameServerData& t) { t.matchType = 0; }),
    };
    const PlayerData before = Data(key_);
    for (const StartGameServerData& t : wrong) {
        EXPECT_FALSE(Call<ResponseFinishGhostGame>(key_, Finish(t, true, Limit() * 0.7f)).ok);
    }
    RequestFinishGhostGame noTicket = Finish(ticket, true, Limit() * 0.7f);
    // A finish with no ticket at all is a case of its own, apart from one with wrong fields.
    noTicket.ticket.reset();
    EXPECT_FALSE(Call<ResponseFinishGhostGame>(key_, noTicket).ok);
    EXPECT_EQ(Data(key_), before);

    // The refusals above must not use up the match: the true ticket still settles it.
    EXPECT_TRUE(Call<ResponseFinishGhostGame>(key_, Finish(ticket, true, Limit() * 0.7f)).ok);
}

TEST_F(RaceTest, ImplausibleFinishesAreRefused) {
    struct Case {
        const char* name;
        bool win;
        float time;
        bool timeLeft;
    };
    // NaN stands apart from the other times because each ordered comparison with it is false, so a
    // check that only asks whether the time is too small or too large would let it through.
    const Case cases[] = {
        {"a win without finishing", true, 100, false},
        {"no number", false, std::nanf(""), true},
        {"negative", false, -1, true},
        {"beyond the limit", false, 1000, false},
        {"faster than anyone can drive", true, 1, true},
    };
    for (const Case& c : cases) {
        // A new start for each case, so a refusal cannot come from a ticket that was already used.
        const StartGameServerData ticket = Start();
        EXPECT_FALSE(Call<ResponseFinishGhostGame>(key_, Finish(ticket, c.win, c.time, c.timeLeft)).ok) << c.name;
    }
    EXPECT_EQ(store_->GhostRank(0, key_.PlayerID, 0), -1);
}

// The time lies 0.01 s past the limit with timeLeft false, and it is accepted as a loss; the 1000
// s in the test above are refused.
TEST_F(RaceTest, ARaceLostOnTimePaysHalfAndRecordsNoTime) {
    const StartGameServerData ticket = Start();
    const PlayerData before = Data(key_);
    const ResponseFinishGhostGame reply =
        Call<ResponseFinishGhostGame>(key_, Finish(ticket, false, Limit() + 0.01f, false));
    ASSERT_TRUE(reply.ok);
    const CommonUtility::GameFinshiReward expected =
        CommonUtility::GetGameFinishReward(false, 0, 0, 0, 0, rules_->MatchRewards());
    EXPECT_FALSE(reply.win);
    EXPECT_EQ(reply.gold, expected.addGold);
    EXPECT_EQ(reply.exp, expected.addExp);
    EXPECT_EQ(reply.rank, -1);
    const PlayerCarData& car = reply.playerData->OwnCars[0];
    EXPECT_EQ(car.playerCarBaseData.MedalCount, 0u);
    EXPECT_TRUE(car.PlayerTrackRecordMap.empty());
    // Exact, unlike the check after a win: this race must not bring a level-up reward on top.
    EXPECT_EQ(reply.playerData->Gold, before.Gold + expected.addGold);
}

TEST_F(RaceTest, TheGhostListHasWhatTheClientCanShow) {
    const int bots = BotSeeder::DefaultBotCount;
    const ResponseGhostRanking unranked = Ghosts();
    ASSERT_TRUE(unranked.ok);
    EXPECT_EQ(unranked.myRank, -1);
    EXPECT_EQ(unranked.maxRank, bots);
    ASSERT_EQ(unranked.ghostRecords.size(), static_cast<std::size_t>(RaceHandlers::GhostListWithoutOwnRun));
    // The slowest runs, best first, with consecutive ranks.
    for (std::size_t i = 0; i < unranked.ghostRecords.size(); ++i) {
        // Ranks count from 0, so the slowest bot has rank bots - 1. With 20 bots, for instance,
        // the five entries would have ranks 15 to 19.
        EXPECT_EQ(unranked.ghostRecords[i].ghostRankingItem.Rank, bots - 5 + static_cast<int>(i));
        if (i > 0) {
            EXPECT_LE(unranked.ghostRecords[i - 1].ghostTrackRecord.usedTime,
                      unranked.ghostRecords[i].ghostTrackRecord.usedTime);
        }
    }

    // A finished run slower than every bot: the last place, the five just ahead and itself.
    ASSERT_TRUE(Call<ResponseFinishGhostGame>(key_, Finish(Start(), false, Limit() * 0.99f)).ok);
    const ResponseGhostRanking last = Ghosts();
    // The bots hold ranks 0 to bots - 1, so the slower player comes next at rank bots, while
    // maxRank counts the runs and grows by one.
    EXPECT_EQ(last.myRank, bots);
    EXPECT_EQ(last.maxRank, bots + 1);
    ASSERT_EQ(last.ghostRecords.size(), static_cast<std::size_t>(RaceHandlers::GhostListWithOwnRun));
    EXPECT_EQ(last.ghostRecords.back().ghostRankingItem.PlayerID, key_.PlayerID);
    EXPECT_EQ(last.ghostRecords.back().ghostRankingItem.Rank, last.myRank);

    // The fastest run: the top six, itself first.
    ASSERT_TRUE(Call<ResponseFinishGhostGame>(key_, Finish(Start(), true, Limit() * 0.3f)).ok);
    const ResponseGhostRanking top = Ghosts();
    // The better time of the second race moves the same car from the last place to the first.
    EXPECT_EQ(top.myRank, 0);
    ASSERT_EQ(top.ghostRecords.size(), 6u);
    EXPECT_EQ(top.ghostRecords.front().ghostRankingItem.PlayerID, key_.PlayerID);

    // A track outside the table and a slot without a car are both refused.
    EXPECT_FALSE(Ghosts(99).ok);
    EXPECT_FALSE(Ghosts(0, 1).ok);
}

TEST_F(RaceTest, ExperienceRaisesTheLevelAndGivesItsReward) {
    PlayerData data = Data(key_);
    const int need = CommonUtility::GetGhostNextLevelExp(0, rules_->GamePlay());
    // One point short of the next level, so whatever experience the race pays is enough to pass
    // it.
    data.OwnCars[0].NextGhostLevelEXP = static_cast<std::uint32_t>(need - 1);
    SetData(key_, data);
    const ResponseFinishGhostGame reply = Call<ResponseFinishGhostGame>(key_, Finish(Start(), true, Limit() * 0.7f));
    ASSERT_TRUE(reply.ok);
    EXPECT_TRUE(reply.levelUp);
    const PlayerCarData& car = reply.playerData->OwnCars[0];
    // At least 1, not exactly 1: the reward may carry the car past more than one level.
    EXPECT_GE(car.playerCarBaseData.GhostLevel, 1);
    // Level 1 brings the first reward row (a wheel).
    const GameReward& first = rules_->LevelUpRewards().at(0);
    const auto& wheels = car.ownCarParts.wheels;
    EXPECT_NE(std::find(wheels.begin(), wheels.end(), first.RewardParam), wheels.end());
    ASSERT_TRUE(reply.reward.has_value());
}

TEST_F(RaceTest, DoubleExperienceByVideoWhileTodaysLast) {
    const int allowed = rules_->GamePlay().MaxCountAdForDoubleExp;
    // Runs one race more than the allowance: with 3 allowed, races 0 to 2 are doubled and race 3
    // is paid plainly.
    for (int i = 0; i <= allowed; ++i) {
        // A loss pays by the player's own level, which the races raise.
        const std::uint8_t level = Data(key_).OwnCars[0].playerCarBaseData.GhostLevel;
        // Uses the level from before the race, since the finish itself may raise it.
        const CommonUtility::GameFinshiReward plain =
            CommonUtility::GetGameFinishReward(false, level, 0, 0, 0, rules_->MatchRewards());
        RequestFinishGhostGame finish = Finish(Start(), false, Limit() + 0.5f, false);
        // The wish is sent in the last race too; the server then accepts the finish and leaves out
        // the doubling instead of refusing.
        finish.doubleExpByVideo = true;
        const ResponseFinishGhostGame reply = Call<ResponseFinishGhostGame>(key_, finish);
        ASSERT_TRUE(reply.ok);
        const bool doubled = i < allowed;
        EXPECT_EQ(reply.doubleExp, doubled) << i;
        EXPECT_EQ(reply.exp, doubled ? 2 * plain.addExp : plain.addExp) << i;
    }
}

TEST_F(RaceTest, KilometresAreHeldToWhatTheTimeAllows) {
    const float time = Limit() * 0.3f; // a fast but plausible finish on track 0
    RequestFinishGhostGame finish = Finish(Start(), false, time, true);
    // Far more than the time allows. The finish is still accepted, and only the distance added to
    // the car is cut.
    finish.km = 65535;
    const ResponseFinishGhostGame reply = Call<ResponseFinishGhostGame>(key_, finish);
    ASSERT_TRUE(reply.ok);
    // 432 km/h is 0.12 km a second: a finish in 30 s would allow 3.6 km, rounded up to 4.
    const auto atMost = static_cast<std::uint32_t>(std::ceil(time * 432 / 3600)); // driven at 432 km/h
    EXPECT_LE(reply.playerData->OwnCars[0].DriveTotalDistance, atMost);
}

TEST_F(RaceTest, TheFansRankingIsSortedAndPlacesThePlayer) {
    const ResponseMedalRanking ranking = Call<ResponseMedalRanking>(key_, RequestMedalRanking{0});
    // One entry for each bot and one for the player's only car; the whole ranking comes in a
    // single reply.
    EXPECT_EQ(ranking.rankCount, BotSeeder::DefaultBotCount + 1);
    ASSERT_EQ(ranking.rankingItems.size(), static_cast<std::size_t>(ranking.rankCount));
    for (std::size_t i = 1; i < ranking.rankingItems.size(); ++i) {
        EXPECT_GE(ranking.rankingItems[i - 1].MedalCount, ranking.rankingItems[i].MedalCount);
    }
    // No fans yet: the last place.
    EXPECT_EQ(ranking.myRank, ranking.rankCount - 1);
    EXPECT_EQ(ranking.rankingItems.back().PlayerID, key_.PlayerID);
    // The player has no car at 3: the request is still answered, with -1 for the place.
    EXPECT_EQ(Call<ResponseMedalRanking>(key_, RequestMedalRanking{3}).myRank, -1);
}

} // namespace
} // namespace streetrace::server
