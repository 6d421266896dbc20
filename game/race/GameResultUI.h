#pragma once
#include "game/data/GameReward.h"
#include "game/data/MatchType.h"

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SingleInstance.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Image;
class RawImage;
class Slider;
class Text;
} // namespace engine

namespace DevAroridi {

// The race result screen (UIType GameResultUI): the outcome at once, then, once the finish
// reply is in, the experience, gold and fans won, the next level's reward, a newly opened
// track, the race and best times; a tap clears the race and goes back to the front end.
// Attached by the UI manager to the UI root's child "GameResultUI".
class GameResultUI : public engine::Component {
public:
    static engine::SingleInstance<GameResultUI> Instance;
    static constexpr float fadeBGTime = 4.0f;
    static constexpr float resultTextStartY = 19;
    static constexpr float ExpFillSpeed = 0.2f; // of the bar per second
    static constexpr float MinFillTime = 0.3f;

    // The way back to the front end, after the race is cleared (the menus subscribe): ghost
    // selection with the race's outcome, or the main menu when the car can first be upgraded.
    static engine::Event<bool> CameBackToGhostSelect;
    static engine::Event<> CameBackToModeSelect;
    // A rewarded video: the call-back runs once it was watched (the adverts fill it in).
    static std::function<void(std::function<void()>)> ShowRewardVideo;

    engine::Ref<engine::Text> WinOrLoseText, RewardText, RewardExpText, RewardGoldText, RewardMedalText, GhostLevelText,
        UsedTimeText, rankingText, historyRecordText;
    engine::Ref<engine::Image> RewardImage;
    engine::Ref<engine::RawImage> TrackImage, RenderTextureImage, itemImage;
    engine::Ref<engine::GameObject> tapContinueBtn, FreeCoinsGO, doubleExpButtonGO, UnderLightGo, expPanel;
    engine::Ref<engine::Slider> AddExpSlider;
    engine::Vector3 originalRewardImagePos;
    float itemImageSize = 0;
    bool win = false;
    bool levelUp = false;
    std::optional<GameReward> newReward;
    uint32_t rewardGold = 0;
    int newPowerAndHandleIncrease = 0;
    MatchType theMatchType = MatchType::GhostPK;
    bool haveInit = false;
    int curExp = 0;
    int curGhostLevel = 0;
    float NextLevelExp = 1;
    uint32_t curMedalCount = 0;
    float curBestRecord = -1;
    std::vector<uint8_t> curTrackList;
    double showExpAtTime = 0;
    bool endExpShow = false;
    bool animationRunning = false; // the reply's animation has started
    engine::Ref<engine::GameObject> copyObj;
    engine::Ref<engine::GameObject> meshObjectForReward; // the 3D part being drawn for the reward

    void Awake() override { Instance = this; }

    void Init();
    void Show(bool win, MatchType matchType);
    void SetGhostFinishResult(int32_t exp, bool isDoubleExp, bool win, bool levelUp,
                              const std::optional<GameReward>& reward, uint32_t gold, int32_t rank);
    // No result from the server (a refused finish reply): the animation runs with nothing won
    // and the race's own outcome.
    void SetNoResult();
    void OnEndShowExp();
    void ShowNewReward(const std::optional<GameReward>& reward);
    void Release();
    void SetHistoryText(float time);

    static void ComeBackToGameSelectUI(bool winOrLose);
    static void ComeBackToModeSelectUI();

    // The texts the screen shows.
    static std::string RankText(int32_t rank);
    static std::string ExpText(int32_t exp, bool isDoubleExp);
    static std::string RewardCaption(uint8_t rewardType);
    // A picture of width/height `aspect` fitted into a square of `size`: the longer side fills it.
    static engine::Vector2 FitIntoSquare(float aspect, float size);
    // The experience bar's target after the race.
    static float ExpTarget(int curExp, int exp, float nextLevelExp);

private:
    engine::Routine RewardAnimation(int32_t exp, bool isDoubleExp);
    engine::Routine AnimatReward();
    // The wheel, spoiler or hood of a reward, posed for its picture under the reward frame.
    engine::GameObject* CreateRewardPart(const GameReward& reward);
    void SaveCurrentHistory();
    void InitExp(MatchType matchType);
};

} // namespace DevAroridi
