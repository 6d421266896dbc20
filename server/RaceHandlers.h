#pragma once
// Races and rankings: the start (111) with its match ticket, the finishes (113, 114), the ghost
// list of a track (117) and the fans ranking (133).
#include "server/PlayerState.h"
#include "server/Protocol.h"

namespace streetrace::server {

class RaceHandlers {
public:
    // Ghost list lengths: six slots; the player's own run is one of them once it has a place,
    // otherwise the client fills the last slot with the player's car.
    static constexpr int GhostListWithOwnRun = 6;
    static constexpr int GhostListWithoutOwnRun = 5;
    static constexpr int MedalRankingRows = 50;
    // A finished run faster than this share of the track's time limit is not believed.
    static constexpr float FastestPlausibleShare = 0.25f;

    explicit RaceHandlers(ServerContext& context) : context_(context) {}

    // Refused: a match type other than a ghost race; no car at the slot; a power split the car
    // cannot have; a track outside the table or not open to the car; a ghost without a run on
    // the track, or the player's own car; fuel short of the race's cost; a free start by video
    // when today's are used up. Otherwise the fuel is taken and the ticket remembered (a new
    // start replaces an unfinished one).
    ResponseStartGame StartGame(PlayerState& player, const RequestStartGame& request);
    // No story match is ever started: nothing to settle.
    ResponseFinishStoryGame FinishStoryGame(PlayerState& player, const RequestFinishStoryGame& request);
    // Refused: a ticket that is not the one last issued to the player (each settles once); a
    // time that is not a number, negative or beyond the limit; a win without finishing. A
    // finished run faster than the plausible floor counts as not finished. Pays the race's gold
    // and experience (doubled by a video while today's allow), fans for a win, the level-ups;
    // records the best time and the ghost run, the kilometres, and both cars' racing logs.
    ResponseFinishGhostGame FinishGhostGame(PlayerState& player, const RequestFinishGhostGame& request);
    // Refused: no car at the slot or a track outside the table.
    ResponseGhostRanking GhostRanking(PlayerState& player, const RequestGhostRanking& request);
    ResponseMedalRanking MedalRanking(PlayerState& player, const RequestMedalRanking& request);

private:
    void AddRacingEvent(PlayerCarData& car, const DevAroridi::RacingEvent& event);
    void LogRivalRace(std::uint32_t rival, std::uint8_t rivalSlot, const DevAroridi::RacingEvent& event);

    ServerContext& context_;
};

} // namespace streetrace::server
