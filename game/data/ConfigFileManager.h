#pragma once
#include "game/data/AchievementConfig.h"
#include "game/data/CarColor.h"
#include "game/data/CarData.h"
#include "game/data/CarItem.h"
#include "game/data/CarPowerAndHandleConfig.h"
#include "game/data/DecalGroup.h"
#include "game/data/GamePlayServerConfig.h"
#include "game/data/GameReward.h"
#include "game/data/GameServerConfig.h"
#include "game/data/LevelData.h"
#include "game/data/LevelUpExpConfig.h"
#include "game/data/MatchExpAndGoldRewardConfig.h"
#include "game/data/NPCCarData.h"
#include "game/data/NpcCarDistribution.h"
#include "game/data/SoundConfig.h"
#include "game/data/StoryAdditionalReward.h"
#include "game/data/StoryData.h"
#include "game/data/WheelConfig.h"
#include "game/data/WheelFritionConfig.h"

#include "engine/json/Json.h"
#include "engine/resources/TextAsset.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

namespace DevAroridi {

// The read-only game data of "Configs/": each configuration file is read and parsed once, the
// first time someone asks for it, and kept for the whole run. A restart does not clear it.
// Records are shared by every reader; treat them as read-only.
//
// A missing file, or JSON that does not fit the record, raises to the caller (a content error)
// and caches nothing, so the next request fails the same way.
class ConfigFileManager {
public:
    static constexpr const char* PlayerCarConfigPath = "Configs/CarConfig/PlayerCar/";
    static constexpr const char* StoryMatchPath = "Configs/MatchConfig/storyconfig";
    static constexpr const char* StandardLevelPath = "Configs/MatchConfig/StandardLevelConfig";
    static constexpr const char* CommonWheelFrictionConfigName = "Configs/CarConfig/commonWheelFrction";
    static constexpr const char* CarPowerAndHandleConfigPath = "Configs/CarConfig/PowerAndHandleConfig";

    // The one instance of the game, made on first use and kept for the process.
    static ConfigFileManager& Instance();

    // A separate, empty store (tests and tools); the game uses Instance().
    ConfigFileManager() = default;
    ConfigFileManager(const ConfigFileManager&) = delete;
    ConfigFileManager& operator=(const ConfigFileManager&) = delete;

    // The record of type T for a configuration path, cached under the path exactly as passed.
    template <class T>
    const T& GetConfig(const std::string& path);
    // The text of a configuration file: the path is looked up in lower case through the
    // resource cache. Raises when there is no text file at the path.
    std::string loadFile(const std::string& path);

    // Where text files come from: the resource folder, unless the client's resource cache has
    // put itself in between (it registers here when it starts and withdraws when it goes).
    using TextLoader = std::function<std::shared_ptr<engine::TextAsset>(const std::string& resourcePath)>;
    static void SetTextLoader(TextLoader loader);

    const std::vector<AchievementConfig>& GetAchievementConfigs(); // "Configs/AchievementsConfig"
    const GamePlayServerConfig& GetGamePlayConfig();               // "Configs/GamePlayConfig"
    // "Configs/CarPartsConfig/WheelsConfig", keyed by WheelIndex (a repeated index raises).
    const std::map<int32_t, WheelConfig>& GetWheelConfigs();
    // "Configs/CarConfig/commonWheelFrction": [0] forward curve, [1] sideways curve.
    const std::vector<WheelFritionConfig>& GetCommonWheelFrictionConfigs();
    const std::vector<CarItem>& GetCarListConfig();              // "Configs/CarConfig/PlayerCar/CarList"
    const CarData& GetCarConfig(const std::string& name);        // "Configs/CarConfig/PlayerCar/" + name
    const CarPowerAndHandleConfig& GetCarPowerAndHandleConfig(); // "Configs/CarConfig/PowerAndHandleConfig"
    const std::vector<int32_t>& GetCustomWheelsList();           // "Configs/CarPartsConfig/CustomWheelList"
    const std::vector<GameReward>& GetAllGhostLevelUpRewards();  // "Configs/Reward/GhostLevelUpReward"
    // The ghost level-up rewards grouped by their RewardType byte, each list in file order.
    const std::map<uint8_t, std::vector<GameReward>>& GetRewardTypeMaps();
    const std::vector<LevelData>& GetStandardLevelConfigs();       // "Configs/MatchConfig/StandardLevelConfig"
    const MatchExpAndGoldRewardConfig& GetMatchExpAndGoldReward(); // "Configs/Reward/MatchExpAndGoldRewardConfig"
    const std::vector<NPCCarData>& GetNPCCarConfigs();             // "Configs/CarConfig/NPCCarConfigs"
    // "Configs/MatchConfig/NpcCarDistributionConfig"
    const std::vector<NpcCarDistribution>& GetNpcCarDistribution();
    const std::vector<SoundConfig>& GetAllSoundConfigs();          // "Configs/SoundConfigs"
    const std::vector<DecalGroup>& GetDecalGroups();               // "Configs/DecalsConfig"
    const GameServerConfig& GetGameServerConfig();                 // "Configs/GameServerConfig"
    const std::vector<std::string>& GetStringArray();              // "Configs/StringArray"
    const std::vector<StoryData>& GetStoryConfigs();               // "Configs/MatchConfig/storyconfig"
    const std::vector<LevelUpExpConfig>& GetLevelUpExpConfigs();   // "Configs/LevelUpExp/LevelUpExp"
    const std::vector<StoryAdditionalReward>& GetStoryAddReward(); // "Configs/Reward/LevelUpAddReward"
    const std::vector<std::string>& GetAllTitles();                // "Configs/TitlesConfig"
    const std::vector<CarColor>& GetAllCarColors();                // "Configs/CarColorConfig"
    const std::vector<std::string>& GetNameList();                 // "Configs/RobotNameList"

    // Puts a record in place of a path's file, as if it had been read (tests of other parts of
    // the game choose their values this way). Forgets the maps derived from cached records.
    template <class T>
    void SetConfig(const std::string& path, T record);
    // Forgets every record. The game never calls it (restarts keep the records); tests do.
    void Clear();

    // Whether a path has a record cached under it (exactly as written).
    bool IsCached(const std::string& path) const { return CarConfigMaps.count(path) != 0; }

private:
    struct CachedRecord {
        std::type_index type = typeid(void);
        std::shared_ptr<void> record;
    };

    // Deserialised records by configuration path, exactly as the path was passed.
    std::map<std::string, CachedRecord> CarConfigMaps;
    std::optional<std::map<int32_t, WheelConfig>> allWheels;
    std::optional<std::map<uint8_t, std::vector<GameReward>>> rewardTypeMaps;
    std::optional<std::vector<WheelFritionConfig>> commonWheelFrictionConfigs;

    [[noreturn]] static void ThrowWrongType(const std::string& path);
};

template <class T>
const T& ConfigFileManager::GetConfig(const std::string& path) {
    auto it = CarConfigMaps.find(path);
    if (it == CarConfigMaps.end()) {
        // Parsed before anything is cached: a file that does not fit leaves no entry.
        auto record = std::make_shared<T>(engine::FromJson<T>(loadFile(path)));
        it = CarConfigMaps.emplace(path, CachedRecord{typeid(T), std::move(record)}).first;
    }
    if (it->second.type != typeid(T)) ThrowWrongType(path);
    return *static_cast<const T*>(it->second.record.get());
}

template <class T>
void ConfigFileManager::SetConfig(const std::string& path, T record) {
    if constexpr (std::is_same_v<T, std::vector<WheelFritionConfig>>) {
        if (path == CommonWheelFrictionConfigName) commonWheelFrictionConfigs = record;
    }
    CarConfigMaps[path] = CachedRecord{typeid(T), std::make_shared<T>(std::move(record))};
    allWheels.reset();
    rewardTypeMaps.reset();
}

} // namespace DevAroridi
