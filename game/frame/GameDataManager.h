#pragma once
#include "game/data/CarBaseData.h"
#include "game/data/GhostTrackRecordData.h"
#include "game/data/GhostTrackRecordsAndItem.h"
#include "game/data/LevelData.h"
#include "game/data/PlayerCarData.h"
#include "game/data/PlayerData.h"
#include "game/data/ServerPlayerBackground.h"
#include "game/data/StoryData.h"

#include "engine/core/Event.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace DevAroridi {

// The client's only copy of the logged-in player's state: the last player data and daily
// counters the server sent, the choices that prepare the next race, and a few answers derived
// from them. Nothing here is saved; the server owns all progress. Reply handlers replace or
// patch the data and then call NotifyPlayerDataChanged; screens read it and send requests.
//
// One instance for the process (a restart keeps it; the next login replaces its contents).
class GameDataManager {
public:
    static GameDataManager& Instance();

    GameDataManager() = default;
    GameDataManager(const GameDataManager&) = delete;
    GameDataManager& operator=(const GameDataManager&) = delete;

    // The ghost's recorded race time from the start reply, seconds; -1 when the reply has none.
    float GhostRecordTime = 0;
    // Story set-up only (nothing starts a story race).
    int32_t CurrentStoryIndex = 0;
    std::optional<StoryData> CurrentStoryData;
    // The account as last received; none until the first player-data reply.
    std::optional<PlayerData> MyPlayer;
    // The chosen ghost: its car, its ranking row, its owner and the owner's car slot. The ghost
    // selection sets the four together when the player confirms a race.
    std::optional<CarBaseData> CurrentGhostPlayerCarData;
    std::optional<GhostTrackRecordsAndItem> CurrentGhostTrackRecordsAndRank;
    uint32_t CurrentGhostPlayerID = 0;
    uint8_t CurrentGhostCarPosIndex = 0;
    // The track of the race being prepared or run.
    std::optional<LevelData> CurrentLevelData;
    // The server's daily counters and flags; none until the first player-data reply.
    std::optional<ServerPlayerBackground> PlayerBackground;

    // Raised by NotifyPlayerDataChanged once the store holds the new data; the info bar and the
    // open screens refresh on it.
    engine::Event<> PlayerDataChanged;

    // The car in use: OwnCars at LastSelectedCar. None without an account, without cars, or
    // when the slot names no car. Valid until the player data is next replaced.
    PlayerCarData* GetCurrentPlayerCarData();
    const PlayerCarData* GetCurrentPlayerCarData() const;
    bool MyPlayerHaveCar() const;
    // True for a player whose one and only car is still new (level 0, no experience).
    bool IsFirstTimePlay() const;
    // Whether the player's gold covers `money`. When it does not and ShowBuyGoldUI is set, the
    // error line "<LackCoin>: <missing amount>" is shown. False without an account.
    bool IsMoneyEnough(uint32_t money, bool ShowBuyGoldUI);
    // Where IsMoneyEnough tells the player of a shortfall: the red message line, which the
    // screen framework registers at start-up. Unset, the line goes to the log.
    static std::function<void(const std::string&)> ShowErrorLine;

    // Replaces the account with the server's copy and notifies.
    void UpdateMyPlayerData(PlayerData data);
    // Makes the UI refresh every shown player value.
    void NotifyPlayerDataChanged();

    // Sends the full player-data request (103), waiting for its reply with the wait animation.
    void RequestPlayerDataFromServer();
    // Sends the quiet player-data request, only when there is an account that owns a car.
    void PeekPlayerData();

    // CurrentLevelData = the track table's entry for `track` (a track outside the table raises
    // std::out_of_range and leaves CurrentLevelData as it was).
    void InitCurrentGhostPKData(uint16_t track);
    // The whole kilometres driven in the race just finished, read from the player's car; they
    // are also added to the current car's DriveTotalDistance.
    uint16_t GetDriverDistanceKM();
    // Filled by the world layer at start-up: the player's car's start and current progress
    // distances; false when there is no player's car.
    std::function<bool(float& startDistance, float& currentProgressDistance)> PlayerDriveDistance;
    // The samples of the current ghost-run recording, sorted by distance in place and packed;
    // empty when nothing records.
    std::vector<uint8_t> GetGhostRecordBinData();
    // Filled by the world layer at start-up: the samples of the recorder that started last.
    std::function<std::vector<GhostTrackRecordData>*()> CurrentRecording;
    // The kilometres between two progress distances (metres), truncated and held to 0..65535,
    // added to the current car's DriveTotalDistance when there is one.
    uint16_t AddDriverDistance(float startDistance, float currentProgressDistance);
    // Story set-up: the story race at `storyIndex` and its track (no caller in the game).
    void InitCurrentStoryData(int32_t storyIndex);

    // Forgets everything, as in a fresh process (listeners stay).
    void Reset();
};

} // namespace DevAroridi
