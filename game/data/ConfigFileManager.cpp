/*
 * Hands out the parsed configuration records, reading each file the first time a getter needs it.
 * Most getters only pair a path with a record type and go through GetConfig, which answers from
 * its cache or calls loadFile, parses the text and stores the result. The wheel map and the
 * rewards grouped by type are built from such cached records on first use, while the friction
 * curves are kept apart from that cache. Getters return references into this storage, so callers
 * must not hold one across Clear, or across a SetConfig that replaces or resets what it refers to.
 */
#include "game/data/ConfigFileManager.h"

#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"

#include <algorithm>
#include <cctype>

namespace DevAroridi {

namespace {

// Taking each character as unsigned char matters: std::tolower is undefined for a negative char,
// which a non-ASCII byte can be.
std::string ToLower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A static inside a function is built on first use, so a loader can be registered even while other
// globals are still being initialised.
ConfigFileManager::TextLoader& RegisteredTextLoader() {
    static ConfigFileManager::TextLoader loader;
    return loader;
}

// The text asset at a resource path, through the registered loader when there is one; before
// that (and in programs without one, such as the server) straight from the folder.
std::shared_ptr<engine::TextAsset> LoadTextAsset(const std::string& resourcePath) {
    if (const ConfigFileManager::TextLoader& loader = RegisteredTextLoader()) return loader(resourcePath);
    return engine::Resources::Load<engine::TextAsset>(resourcePath);
}

} // namespace

ConfigFileManager& ConfigFileManager::Instance() {
    static ConfigFileManager instance;
    return instance;
}

// Passing an empty function withdraws the loader, and reads go to the folder again. The loader is
// shared by every instance and affects later reads only; records already parsed stay as they are.
void ConfigFileManager::SetTextLoader(TextLoader loader) { RegisteredTextLoader() = std::move(loader); }

std::string ConfigFileManager::loadFile(const std::string& path) {
    // The resource folder is addressed in lower case; the cache keys stay as the caller wrote them.
    const std::string resourcePath = ToLower(path);
    std::shared_ptr<engine::TextAsset> text = LoadTextAsset(resourcePath);
    // Raising here happens before GetConfig stores anything, so a later request tries the file
    // again.
    if (!text) throw std::runtime_error("Configuration file \"" + resourcePath + "\" not found");
    return std::string(text->text());
}

// GetConfig keeps records behind a void pointer and calls this when the stored type differs from
// the requested one, before the cast could misread the memory. For example, asking for
// "Configs/StringArray" as a list of integers after GetStringArray has read it ends here.
void ConfigFileManager::ThrowWrongType(const std::string& path) {
    throw std::logic_error("Configuration \"" + path + "\" was already read as another record type");
}

// The derived maps have to go together with the records, or they would keep answering with old
// data. The registered text loader stays.
void ConfigFileManager::Clear() {
    CarConfigMaps.clear();
    allWheels.reset();
    rewardTypeMaps.reset();
    commonWheelFrictionConfigs.reset();
}

const std::vector<AchievementConfig>& ConfigFileManager::GetAchievementConfigs() {
    return GetConfig<std::vector<AchievementConfig>>("Configs/AchievementsConfig");
}

const GamePlayServerConfig& ConfigFileManager::GetGamePlayConfig() {
    return GetConfig<GamePlayServerConfig>("Configs/GamePlayConfig");
}

// The list is fetched through the record cache on each call, but the map is built only when
// absent, which is the case at first and after SetConfig or Clear.
const std::map<int32_t, WheelConfig>& ConfigFileManager::GetWheelConfigs() {
    const auto& wheels = GetConfig<std::vector<WheelConfig>>("Configs/CarPartsConfig/WheelsConfig");
    if (!allWheels) {
        // Built aside and kept only when complete, so a repeated index fails every time
        // instead of leaving half a map behind.
        std::map<int32_t, WheelConfig> byIndex;
        for (const WheelConfig& wheel : wheels) {
            // emplace leaves an existing key untouched and reports false, so a second wheel with
            // the same index is detected rather than silently dropped.
            if (!byIndex.emplace(wheel.WheelIndex, wheel).second) {
                throw std::runtime_error("WheelIndex " + std::to_string(wheel.WheelIndex) +
                                         " appears twice in Configs/CarPartsConfig/WheelsConfig");
            }
        }
        allWheels = std::move(byIndex);
    }
    return *allWheels;
}

// Since this getter never looks in the record cache, SetConfig has to write the curves into this
// member as well as under their path.
const std::vector<WheelFritionConfig>& ConfigFileManager::GetCommonWheelFrictionConfigs() {
    if (!commonWheelFrictionConfigs) {
        // Read directly, not through the record cache.
        commonWheelFrictionConfigs =
            engine::FromJson<std::vector<WheelFritionConfig>>(loadFile(CommonWheelFrictionConfigName));
    }
    return *commonWheelFrictionConfigs;
}

const std::vector<CarItem>& ConfigFileManager::GetCarListConfig() {
    // The constant is a plain character pointer, so one side must be a std::string for + to join
    // them.
    return GetConfig<std::vector<CarItem>>(std::string(PlayerCarConfigPath) + "CarList");
}

// The name becomes part of the cache key, so two spellings that differ only in case read the same
// file but give two separate records.
const CarData& ConfigFileManager::GetCarConfig(const std::string& name) {
    return GetConfig<CarData>(PlayerCarConfigPath + name);
}

const CarPowerAndHandleConfig& ConfigFileManager::GetCarPowerAndHandleConfig() {
    return GetConfig<CarPowerAndHandleConfig>(CarPowerAndHandleConfigPath);
}

const std::vector<int32_t>& ConfigFileManager::GetCustomWheelsList() {
    return GetConfig<std::vector<int32_t>>("Configs/CarPartsConfig/CustomWheelList");
}

// Row order carries meaning: the row at index 0 belongs to level 1, index 1 to level 2, and so on.
const std::vector<GameReward>& ConfigFileManager::GetAllGhostLevelUpRewards() {
    return GetConfig<std::vector<GameReward>>("Configs/Reward/GhostLevelUpReward");
}

const std::map<uint8_t, std::vector<GameReward>>& ConfigFileManager::GetRewardTypeMaps() {
    if (!rewardTypeMaps) {
        std::map<uint8_t, std::vector<GameReward>> byType;
        // Rows of types 2, 5, 2 give key 2 with the first and third row and key 5 with the second.
        // A type without rows gets no key, so look it up with find or count.
        for (const GameReward& reward : GetAllGhostLevelUpRewards()) byType[reward.RewardType].push_back(reward);
        rewardTypeMaps = std::move(byType);
    }
    return *rewardTypeMaps;
}

const std::vector<LevelData>& ConfigFileManager::GetStandardLevelConfigs() {
    return GetConfig<std::vector<LevelData>>(StandardLevelPath);
}

const MatchExpAndGoldRewardConfig& ConfigFileManager::GetMatchExpAndGoldReward() {
    return GetConfig<MatchExpAndGoldRewardConfig>("Configs/Reward/MatchExpAndGoldRewardConfig");
}

const std::vector<NPCCarData>& ConfigFileManager::GetNPCCarConfigs() {
    return GetConfig<std::vector<NPCCarData>>("Configs/CarConfig/NPCCarConfigs");
}

const std::vector<NpcCarDistribution>& ConfigFileManager::GetNpcCarDistribution() {
    return GetConfig<std::vector<NpcCarDistribution>>("Configs/MatchConfig/NpcCarDistributionConfig");
}

const std::vector<SoundConfig>& ConfigFileManager::GetAllSoundConfigs() {
    return GetConfig<std::vector<SoundConfig>>("Configs/SoundConfigs");
}

const std::vector<DecalGroup>& ConfigFileManager::GetDecalGroups() {
    return GetConfig<std::vector<DecalGroup>>("Configs/DecalsConfig");
}

const GameServerConfig& ConfigFileManager::GetGameServerConfig() {
    return GetConfig<GameServerConfig>("Configs/GameServerConfig");
}

const std::vector<std::string>& ConfigFileManager::GetStringArray() {
    return GetConfig<std::vector<std::string>>("Configs/StringArray");
}

const std::vector<StoryData>& ConfigFileManager::GetStoryConfigs() {
    return GetConfig<std::vector<StoryData>>(StoryMatchPath);
}

const std::vector<LevelUpExpConfig>& ConfigFileManager::GetLevelUpExpConfigs() {
    return GetConfig<std::vector<LevelUpExpConfig>>("Configs/LevelUpExp/LevelUpExp");
}

const std::vector<StoryAdditionalReward>& ConfigFileManager::GetStoryAddReward() {
    return GetConfig<std::vector<StoryAdditionalReward>>("Configs/Reward/LevelUpAddReward");
}

const std::vector<std::string>& ConfigFileManager::GetAllTitles() {
    return GetConfig<std::vector<std::string>>("Configs/TitlesConfig");
}

const std::vector<CarColor>& ConfigFileManager::GetAllCarColors() {
    return GetConfig<std::vector<CarColor>>("Configs/CarColorConfig");
}

// This shares its record type with GetStringArray and GetAllTitles, so the type check cannot catch
// a mixed-up path among the three.
const std::vector<std::string>& ConfigFileManager::GetNameList() {
    return GetConfig<std::vector<std::string>>("Configs/RobotNameList");
}

} // namespace DevAroridi
