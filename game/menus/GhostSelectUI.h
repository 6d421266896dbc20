#pragma once
#include "game/data/GhostTrackRecordsAndItem.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SingleInstance.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {
class Button;
class RectTransform;
class ScrollRect;
class Text;
} // namespace engine

namespace DevAroridi {

class GhostItem;
class LevelItem;

// The track and ghost selection, the front end's second sub-screen and the way into every race.
// The track page is a carousel of the standard tracks; the ghost page shows six recorded runs
// of other players' cars on the chosen track. The battle button checks the fuel a race costs
// and starts the race (111), or offers to buy fuel or to watch a video first.
class GhostSelectUI : public engine::Component {
public:
    using Action = std::function<void()>;

    static engine::SingleInstance<GhostSelectUI> Instance;
    static constexpr int MaxGhostRankingCount = 6;
    static constexpr float ArrowSpeed = 1200.0f;  // units per second of an arrow movement
    static constexpr float WinSwapSpeed = 400.0f; // units per second of the win swap
    static constexpr float RefreshGhostTime = 120.0f;

    engine::Ref<engine::GameObject> LevelScrollView;
    engine::Ref<engine::RectTransform> LevelScrollViewContent;
    engine::Ref<engine::GameObject> levelScrollviewItemTemplates;
    engine::Ref<engine::GameObject> GhostItemTemplate;
    engine::Ref<engine::GameObject> LevelSelectRoot;
    engine::Ref<engine::GameObject> GhostSelectorRoot;
    engine::Ref<engine::GameObject> previousLevelButton;
    engine::Ref<engine::GameObject> NextLevelButton;
    engine::Ref<engine::GameObject> PrepareBattleButton;
    engine::Ref<engine::GameObject> UnlockRacingTrackButton;
    engine::Ref<engine::Text> unlockTrackPriceText;
    engine::Ref<engine::ScrollRect> levelScrollRect;
    int selectedLevel = 0;
    float levelItemSpace = 0;
    float levelItemWidth = 0;
    float originalLevelSelectScrollX = 0;
    engine::Ref<engine::GameObject> insufficientFuelDLG;
    engine::Ref<engine::Text> fuelSupplementTimeText;
    engine::Ref<engine::GameObject> watchVideoButton;
    int16_t LastPlayedCarIndexPos = -1;
    engine::Ref<engine::Text> DailyRewardCoinText;
    engine::Ref<engine::Text> DailyRewardExpText;
    engine::Ref<engine::Text> DailyRewardTimeText;
    std::vector<engine::Ref<LevelItem>> allLevelItems;
    bool levelItemsMade = false;
    std::vector<engine::Ref<GhostItem>> ghostRankingUIs;
    bool canAutoMoveSelectLevelUI = true;
    bool scrollInertiaStoped = true;
    bool isMoveing = false;
    Action act;
    bool isShowWinAnimation = false;
    float refreshGhostItemTime = 0;

    void Show(bool show);
    // The ghost list of the selected track (reply 118): buffered and shown.
    void SaveGhostRanking(int32_t myRank, int32_t maxRank, const std::vector<GhostTrackRecordsAndItem>& ghostRecords);
    void InitGhostRanking(int32_t myRank, int32_t maxRank, const std::vector<GhostTrackRecordsAndItem>& ghostRecords);
    // A track was bought (reply 128).
    void NotifyUnlockTrackSuccess();
    // Back from a race to the ghost page; after beating a better-ranked ghost the two swap places.
    void ComeBackSelectGhostFromGame(bool WinOrLose);
    void ShowPrepareBattleButton(bool show);
    LevelItem* GetSelectLevelItem() const;
    void BackToSelectGhost();
    void OnGoToSelectLevel();
    void OnNextToSelectGhost();
    void UpdateLevelButtons();
    void RestoreLevelSelectPos();

    void OnClickPreviousLevel();
    void OnClickNextLevel();
    void OnClickPrepareBattle();
    void OnClickUnlockRacingTrack();
    void OnGotoBuyFuel();
    void OnCancelGoToBuyFuel();
    void OnWatchVideo();
    void OnStartDragLevel() { canAutoMoveSelectLevelUI = false; }
    void OnEndDragLevel() {
        canAutoMoveSelectLevelUI = true;
        scrollInertiaStoped = false;
    }

    // The carousel step: an element's width and the spacing.
    float Step() const { return levelItemWidth + levelItemSpace; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void InitGhostUI();
    void InitSelectLevelGhostUI();
    void UpdateLevelSelectUI();
    void UpdateRefreshGhostItmes();
    void ShowGhostRow(bool show);
    // The race start against the selected slot's ghost, for a race that costs `fuelCost`.
    Action MakeStartAction(uint8_t fuelCost);
    engine::Routine MoveLevel(bool direction);
    engine::Routine WinAnimation();
};

} // namespace DevAroridi
