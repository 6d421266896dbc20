/*
 * Runs races against recorded ghosts and serves the two rankings. StartGame charges for the race
 * and stores a ticket; FinishGhostGame accepts a result only with that same ticket, then pays
 * rewards, updates records and logs the race for both cars. Changes to the player stay in
 * PlayerState until the dispatcher saves it, while tickets, ghost records and a rival's log go
 * straight to the store. A refusal is a plain return of the reply before ok is set.
 */
#include "server/RaceHandlers.h"

#include "server/CarProgress.h"

#include "game/data/CommonUtility.h"
#include "game/data/MatchType.h"
#include "game/data/RacingEvent.h"

#include <algorithm>
#include <cmath>

namespace streetrace::server {

using namespace DevAroridi;

namespace {

// The value stays an int in the comparison, so 300 does not pass for 44, its low byte.
bool Owns(const std::vector<std::uint8_t>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Kilometres a car can have driven in `seconds`, at a generous 432 km/h.
std::uint16_t MostKilometres(float seconds) {
    // 432 km/h is 0.12 km a second, so 90 s allow 10.8, rounded up to 11. The cap keeps the result
    // within 16 bits.
    return static_cast<std::uint16_t>(std::min(65535.0, std::ceil(static_cast<double>(seconds) * 0.12)));
}

} // namespace

// All checks come before the first change, the payment being the last of them, so a refused start
// costs neither fuel nor a video.
ResponseStartGame RaceHandlers::StartGame(PlayerState& player, const RequestStartGame& request) {
    ResponseStartGame reply;
    if (request.matchType != static_cast<std::uint8_t>(MatchType::GhostPK)) return reply;
    PlayerCarData* car = player.Car(request.LastSelectedCar);
    if (car == nullptr) return reply;
    CarBaseData& base = car->playerCarBaseData;
    if (!context_.rules.ValidPowerSplit(base.PowerAndHandleLevel, request.PowerDistLevel)) return reply;
    if (!context_.rules.HasTrack(request.sceneId) || !Owns(car->OwnedRacingTrack, request.sceneId)) return reply;
    // A car cannot race its own ghost, but the player's other cars are allowed as rivals.
    if (request.ghostPlayerId == player.playerId && request.ghostCarSlot == request.LastSelectedCar) return reply;
    const auto ghost = context_.store.FindGhostRecord(request.sceneId, request.ghostPlayerId, request.ghostCarSlot);
    if (!ghost) return reply;

    const GamePlayServerConfig& config = context_.rules.GamePlay();
    ServerPlayerBackground& counters = player.background.counters;
    if (request.freeByVideo) {
        if (counters.LookAdNumberTodayForRacing >= config.MaxCountAdForRacing) return reply;
        ++counters.LookAdNumberTodayForRacing;
    } else {
        const std::uint8_t cost = CommonUtility::GetFuelCostForGame(base, config);
        // Compared before subtracting because fuel is a single byte: 3 minus 5 would wrap to 254.
        if (player.data.Fuel < cost) return reply;
        player.data.Fuel = static_cast<std::uint8_t>(player.data.Fuel - cost);
    }
    // The client drives with the car as it shows it, so its gearbox and split are taken over.
    player.data.LastSelectedCar = request.LastSelectedCar;
    base.PowerDistLevel = request.PowerDistLevel;
    base.IsAT = request.IsAT;

    StartGameServerData ticket;
    ticket.matchType = static_cast<std::uint8_t>(MatchType::GhostPK);
    ticket.carIndexPos = request.LastSelectedCar;
    ticket.ghostPKID = request.ghostPlayerId;
    ticket.ghostCarIndexPos = request.ghostCarSlot;
    ticket.ghostPKSceneIndex = request.sceneId;
    ticket.gameKey = context_.keys.GameKey();
    // FinishGhostGame compares the client's ticket with this stored copy, so each field must be
    // set before it is saved.
    context_.store.SaveMatch(player.playerId, ticket, ServerContext::NowSeconds());

    reply.ok = true;
    reply.ticket = ticket;
    reply.ghostRecordTime = ghost->usedTime;
    return reply;
}

// Changes nothing and returns a default reply. StartGame gives out tickets for GhostPK only, so
// there is no story ticket to settle.
ResponseFinishStoryGame RaceHandlers::FinishStoryGame(PlayerState&, const RequestFinishStoryGame&) { return {}; }

ResponseFinishGhostGame RaceHandlers::FinishGhostGame(PlayerState& player, const RequestFinishGhostGame& request) {
    ResponseFinishGhostGame reply;
    if (!request.ticket) return reply;
    const std::optional<StartGameServerData> issued = context_.store.FindMatch(player.playerId);
    // The whole ticket has to match, game key included. From here on the stored copy is used, so
    // track, car and rival are those agreed at the start.
    if (!issued || !(*issued == *request.ticket)) return reply;
    // The ticket settles once, whatever follows.
    context_.store.DeleteMatch(player.playerId);

    const StartGameServerData& ticket = *issued;
    const int slot = ticket.carIndexPos;
    const int track = ticket.ghostPKSceneIndex;
    // From here a refusal still uses up the ticket, because the dispatcher commits whatever the
    // handler returns. The track check also guards the index into Tracks() below.
    if (player.Car(slot) == nullptr || !context_.rules.HasTrack(track)) return reply;
    const float limit = static_cast<float>(context_.rules.Tracks()[static_cast<std::size_t>(track)].Time);
    const float timeUsed = request.timeUsed;
    // The finite test is needed: a NaN makes both comparisons false and would slip through. One
    // second of grace is given, so a limit of 90 accepts up to 91.
    if (!std::isfinite(timeUsed) || timeUsed < 0 || timeUsed > limit + 1) return reply;
    if (request.win && !request.timeLeft) return reply; // a win is a finish
    const bool finished = request.timeLeft;
    // Applies to finished runs alone, since a race that was not finished may end after any time.
    if (finished && timeUsed < limit * FastestPlausibleShare) return reply;
    const bool win = request.win;

    const auto rival = context_.store.FindGhostRecord(track, ticket.ghostPKID, ticket.ghostCarIndexPos);
    // The rival's record may be gone by now; the race then settles against level 0 with an empty
    // name.
    const std::uint8_t rivalLevel = rival ? rival->car.GhostLevel : 0;
    const std::string rivalName = rival ? rival->car.playerName : std::string();

    PlayerCarData& car = *player.Car(slot);
    const CommonUtility::GameFinshiReward earned = CommonUtility::GetGameFinishReward(
        win, car.playerCarBaseData.GhostLevel, 0, rivalLevel, 0, context_.rules.MatchRewards());
    std::uint32_t exp = static_cast<std::uint32_t>(std::max(0, earned.addExp));
    ServerPlayerBackground& counters = player.background.counters;
    // When today's double rewards are used up the race still pays, with single experience and
    // doubleExp left unset. Otherwise 40 becomes 80.
    if (request.doubleExpByVideo && counters.LookADDoubleExpNumber < context_.rules.GamePlay().MaxCountAdForDoubleExp) {
        ++counters.LookADDoubleExpNumber;
        exp = CarProgress::AddClamped(exp, exp);
        reply.doubleExp = true;
    }

    player.data.Gold = CarProgress::AddClamped(player.data.Gold, earned.addGold);
    car.playerCarBaseData.MedalCount = CarProgress::AddClamped(car.playerCarBaseData.MedalCount, earned.addFansCount);
    car.DriveTotalDistance =
        CarProgress::AddClamped(car.DriveTotalDistance, std::min(request.km, MostKilometres(timeUsed)));
    // One loss sets the streak back to 0; the cap keeps it within its 16-bit field.
    car.StraightWinCount = win ? static_cast<std::int16_t>(std::min<int>(car.StraightWinCount + 1, 32767)) : 0;
    const CarProgress::LevelUp levelUp =
        CarProgress::AddExperience(player.data, static_cast<std::size_t>(slot), exp, context_.rules);

    // Two bests are kept apart: the car's own, where a negative time means none yet, and the ghost
    // others race against. An equal time replaces neither. The ghost is saved after the medals
    // were added above, so its car data shows the new count.
    if (finished) {
        PlayerTrackRecord& best = car.PlayerTrackRecordMap[static_cast<std::uint16_t>(track)];
        if (best.bestUsedTime < 0 || timeUsed < best.bestUsedTime) best.bestUsedTime = timeUsed;
        const auto own = context_.store.FindGhostRecord(track, player.playerId, static_cast<std::uint8_t>(slot));
        if (!own || timeUsed < own->usedTime) {
            ServerStore::GhostRecord record{player.playerId, static_cast<std::uint8_t>(slot), timeUsed,
                                            car.playerCarBaseData};
            context_.store.SaveGhostRecord(track, record, ServerContext::NowSeconds());
        }
    }

    RacingEvent mine;
    mine.eventType = 1;
    mine.rivalID = ticket.ghostPKID;
    mine.rivalCarIndexPos = ticket.ghostCarIndexPos;
    mine.rivalName = rivalName;
    mine.youWin = win;
    mine.Fans = earned.addFansCount;
    mine.time = CommonUtility::GetElapsedMinutesSince2016();
    AddRacingEvent(car, mine);

    RacingEvent theirs = mine;
    // The same race seen from the other side: it shares the time, while rival, name and result are
    // swapped.
    theirs.eventType = 0;
    theirs.rivalID = player.playerId;
    theirs.rivalCarIndexPos = static_cast<std::uint8_t>(slot);
    theirs.rivalName = car.playerCarBaseData.playerName;
    theirs.youWin = !win;
    // Going through LogRivalRace here would write to a second copy of this player's data, which
    // the later Save would overwrite.
    if (ticket.ghostPKID == player.playerId) {
        // A race against the player's own other car: its log is in the state at hand.
        if (PlayerCarData* other = player.Car(ticket.ghostCarIndexPos)) AddRacingEvent(*other, theirs);
    } else {
        LogRivalRace(ticket.ghostPKID, ticket.ghostCarIndexPos, theirs);
    }

    reply.ok = true;
    reply.win = win;
    reply.gold = earned.addGold;
    reply.exp = static_cast<std::int32_t>(std::min<std::uint32_t>(exp, 0x7FFFFFFF));
    reply.levelUp = levelUp.levelUp;
    reply.reward = levelUp.reward;
    // Copied after the last change to the player, so the client receives the new gold, level and
    // race log together.
    reply.playerData = player.data;
    // Asked after SaveGhostRecord, so a new best already counts in the rank.
    reply.rank = context_.store.GhostRank(track, player.playerId, static_cast<std::uint8_t>(slot));
    return reply;
}

void RaceHandlers::AddRacingEvent(PlayerCarData& car, const RacingEvent& event) {
    car.Events.push_back(event);
    const auto excess = static_cast<std::ptrdiff_t>(car.Events.size()) - RacingEvent::MaxEventCount;
    if (excess > 0) car.Events.erase(car.Events.begin(), car.Events.begin() + excess); // oldest first
}

// Loads and saves the rival's data directly, within the transaction the dispatcher opened for the
// request. A rival or car that no longer exists is skipped and the race still counts.
void RaceHandlers::LogRivalRace(std::uint32_t rival, std::uint8_t rivalSlot, const RacingEvent& event) {
    std::optional<PlayerData> data = context_.store.LoadPlayerData(rival);
    if (!data || rivalSlot >= data->OwnCars.size()) return;
    AddRacingEvent(data->OwnCars[rivalSlot], event);
    context_.store.SavePlayerData(rival, *data);
}

ResponseGhostRanking RaceHandlers::GhostRanking(PlayerState& player, const RequestGhostRanking& request) {
    ResponseGhostRanking reply;
    if (player.Car(request.carSlot) == nullptr || !context_.rules.HasTrack(request.sceneId)) return reply;
    ServerStore& store = context_.store;
    const int track = request.sceneId;
    const std::int32_t count = store.GhostRecordCount(track);
    // Ranks start at 0; a negative one means the car has no run on this track.
    const std::int32_t myRank = store.GhostRank(track, player.playerId, request.carSlot);
    // With a place: the five runs just ahead of it and the player's own (or, near the top, the
    // top six). Without: the five slowest runs, the rivals to beat first.
    const std::int32_t first =
        myRank >= 0 ? std::max(0, myRank - (GhostListWithOwnRun - 1)) : std::max(0, count - GhostListWithoutOwnRun);
    // At rank 10 the list starts at 5 and ends with the player's own run; at rank 3 it starts at 0
    // and shows ranks 0 to 5. Without a run, 40 records give ranks 35 to 39.
    const std::int32_t length = myRank >= 0 ? GhostListWithOwnRun : GhostListWithoutOwnRun;
    std::int32_t rank = first;
    for (const ServerStore::GhostRecord& record : store.GhostRecordsByRank(track, first, length)) {
        GhostTrackRecordsAndItem item;
        item.ghostRankingItem.PlayerID = record.player;
        item.ghostRankingItem.CarIndexPos = record.slot;
        // Numbered by counting up from first, which relies on the records arriving in rank order.
        item.ghostRankingItem.Rank = rank++;
        item.ghostTrackRecord.usedTime = record.usedTime;
        item.ghostTrackRecord.ghostCarBaseData = record.car;
        reply.ghostRecords.push_back(std::move(item));
    }
    reply.ok = true;
    reply.myRank = myRank;
    reply.maxRank = count;
    return reply;
}

// The table is sent whatever slot is asked for; a slot without a car only turns the player's own
// rank into -1.
ResponseMedalRanking RaceHandlers::MedalRanking(PlayerState& player, const RequestMedalRanking& request) {
    ResponseMedalRanking reply;
    for (const ServerStore::MedalRow& row : context_.store.TopMedals(MedalRankingRows)) {
        MedalRankingItem item;
        item.PlayerID = row.player;
        item.CarIndexPos = row.slot;
        item.MedalCount = row.medalCount;
        item.carLevel = row.ghostLevel;
        item.name = row.name;
        reply.rankingItems.push_back(std::move(item));
    }
    reply.myRank =
        player.Car(request.carSlot) != nullptr ? context_.store.MedalRank(player.playerId, request.carSlot) : -1;
    reply.rankCount = context_.store.RankedCarCount();
    return reply;
}

} // namespace streetrace::server
