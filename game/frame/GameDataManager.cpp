/*
 * Keeps the player's account as an optional value and answers questions from it, so the queries
 * start by testing that an account exists. Car lookups go through GetCurrentPlayerCarData, and
 * AddDriverDistance writes its total through the pointer that lookup returns. Network, world and
 * screen code is reached through std::function hooks that may be unset, so each call tests its
 * hook first. The two race set-up methods check their index before they write, so a throw leaves
 * the earlier choice in place.
 */
#include "game/frame/GameDataManager.h"
#include "game/frame/Utility.h"

#include "game/data/ConfigFileManager.h"
#include "game/frame/LocalizeManager.h"
#include "game/frame/ServerRequests.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

namespace DevAroridi {

std::function<void(const std::string&)> GameDataManager::ShowErrorLine;

GameDataManager& GameDataManager::Instance() {
    static GameDataManager instance;
    return instance;
}

PlayerCarData* GameDataManager::GetCurrentPlayerCarData() {
    // The slot comes with the account data, so it is checked against the list here. The >= also
    // covers an empty list, since slot 0 >= size 0.
    if (!MyPlayer || MyPlayer->LastSelectedCar >= MyPlayer->OwnCars.size()) return nullptr;
    return &MyPlayer->OwnCars[MyPlayer->LastSelectedCar];
}

const PlayerCarData* GameDataManager::GetCurrentPlayerCarData() const {
    // The other overload changes no member, so casting const away only lets both share one bounds
    // check.
    return const_cast<GameDataManager*>(this)->GetCurrentPlayerCarData();
}

bool GameDataManager::MyPlayerHaveCar() const { return MyPlayer && !MyPlayer->OwnCars.empty(); }

bool GameDataManager::IsFirstTimePlay() const {
    if (!MyPlayer || MyPlayer->OwnCars.size() != 1) return false;
    const PlayerCarData& first = MyPlayer->OwnCars.front();
    return first.playerCarBaseData.GhostLevel == 0 && first.NextGhostLevelEXP == 0;
}

bool GameDataManager::IsMoneyEnough(uint32_t money, bool ShowBuyGoldUI) {
    if (!MyPlayer) return false;
    const uint32_t gold = MyPlayer->Gold;
    const bool enough = gold >= money;
    if (!enough && ShowBuyGoldUI) {
        // The subtraction is reached only when gold < money, so the unsigned result cannot wrap:
        // 300 gold against a price of 500 shows 200.
        const std::string line =
            LocalizeManager::Instance().Translate("lackCoin", true) + ": " + std::to_string(money - gold);
        if (ShowErrorLine) ShowErrorLine(line);
        else engine::Log::Warning(line);
    }
    return enough;
}

void GameDataManager::UpdateMyPlayerData(PlayerData data) {
    MyPlayer = std::move(data);
    NotifyPlayerDataChanged();
}

void GameDataManager::NotifyPlayerDataChanged() { PlayerDataChanged.Invoke(); }

// An unset hook and a hook that returns false end the same way, in a debug line; the caller is not
// told that nothing was sent.
void GameDataManager::RequestPlayerDataFromServer() {
    // Request 103 with `true` (the full data), waiting for reply 104 with the centre spinner.
    if (!ServerRequests::RequestFullPlayerData || !ServerRequests::RequestFullPlayerData())
        engine::Log::Debug("Player-data request 103 (full) not sent: no network manager");
}

void GameDataManager::PeekPlayerData() {
    if (!MyPlayerHaveCar()) return;
    if (!ServerRequests::PeekPlayerData || !ServerRequests::PeekPlayerData())
        engine::Log::Debug("Player-data request 103 (quiet) not sent: no client, or a request under way");
}

void GameDataManager::InitCurrentGhostPKData(uint16_t track) {
    const std::vector<LevelData>& levels = ConfigFileManager::Instance().GetStandardLevelConfigs();
    // The index is unsigned, so only the upper end needs a test.
    if (track >= levels.size())
        throw std::out_of_range("No track " + std::to_string(track) + " in " + ConfigFileManager::StandardLevelPath);
    CurrentLevelData = levels[track];
}

uint16_t GameDataManager::GetDriverDistanceKM() {
    // The player's car and its track position live in the world layer, which fills the hook.
    float startDistance = 0, currentProgressDistance = 0;
    // The hook fills both floats by reference. Without a hook or a car the result is 0 and no
    // car's total changes.
    if (!PlayerDriveDistance || !PlayerDriveDistance(startDistance, currentProgressDistance)) return 0;
    return AddDriverDistance(startDistance, currentProgressDistance);
}

std::vector<uint8_t> GameDataManager::GetGhostRecordBinData() {
    // An unset hook and a null result both lead to an empty byte list.
    std::vector<GhostTrackRecordData>* samples = CurrentRecording ? CurrentRecording() : nullptr;
    if (!samples) return {};
    std::sort(samples->begin(), samples->end(), TrackRecordComp());
    return Utility::GhostTrackRecordDataToBytes(*samples);
}

uint16_t GameDataManager::AddDriverDistance(float startDistance, float currentProgressDistance) {
    const float km = (currentProgressDistance - startDistance) / 1000.0f;
    // Progress wraps to 0 at the loop length, so the difference can be negative; it must not
    // turn into tens of thousands of kilometres. NaN fails both tests and gives 0.
    uint16_t whole = 0;
    // The upper limit is tested before the cast because converting a float outside the target's
    // range is undefined. From 300 m to 3000 m is 2.7 km and gives 2; 900 m gives 0.
    if (km >= 65535.0f) whole = std::numeric_limits<uint16_t>::max();
    else if (km >= 1.0f) whole = static_cast<uint16_t>(km);

    if (PlayerCarData* car = GetCurrentPlayerCarData()) {
        // Room is what the counter can still take, so the total stops at its maximum instead of
        // wrapping: at 4294967290 the room is 5, and a 12 km race adds 5 but still returns 12.
        const uint32_t room = std::numeric_limits<uint32_t>::max() - car->DriveTotalDistance;
        car->DriveTotalDistance += whole <= room ? whole : room;
    }
    return whole;
}

void GameDataManager::InitCurrentStoryData(int32_t storyIndex) {
    const std::vector<StoryData>& stories = ConfigFileManager::Instance().GetStoryConfigs();
    if (storyIndex < 0 || static_cast<size_t>(storyIndex) >= stories.size())
        throw std::out_of_range("No story " + std::to_string(storyIndex) + " in " + ConfigFileManager::StoryMatchPath);
    CurrentStoryIndex = storyIndex;
    CurrentStoryData = stories[storyIndex];
    // The story brings its own track, which replaces one chosen earlier through
    // InitCurrentGhostPKData.
    CurrentLevelData = CurrentStoryData->levelData;
}

// The PlayerDriveDistance and CurrentRecording hooks stay set as well. No event is raised, so
// listeners hear of the cleared state only through a later notification.
void GameDataManager::Reset() {
    GhostRecordTime = 0;
    CurrentStoryIndex = 0;
    CurrentStoryData.reset();
    MyPlayer.reset();
    CurrentGhostPlayerCarData.reset();
    CurrentGhostTrackRecordsAndRank.reset();
    CurrentGhostPlayerID = 0;
    CurrentGhostCarPosIndex = 0;
    CurrentLevelData.reset();
    PlayerBackground.reset();
}

} // namespace DevAroridi
