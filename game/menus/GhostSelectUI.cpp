/*
 * Runs a screen of two pages, a scrolling row of tracks and the ghost ranking of the chosen track,
 * and starts the race against the selected ghost. Scrolling or the arrows settle selectedLevel,
 * Next opens the ghost page and calls the track's OnSelect, and a ranking handed to
 * SaveGhostRanking is buffered and spread over the slots. The battle button builds a start action
 * that runs at once or waits behind a fuel purchase or a video. The selected and own slots are
 * shared through GhostItem's static references. Awake has to run before the other methods, as it
 * finds the parts they use.
 */
#include "game/menus/GhostSelectUI.h"

#include "game/data/CommonUtility.h"
#include "game/data/ConfigFileManager.h"
#include "game/frame/GameDataManager.h"
#include "game/frame/LocalizeManager.h"
#include "game/frame/SoundManager.h"
#include "game/frame/SoundPlayer.h"
#include "game/frame/StringFormat.h"
#include "game/frame/Utility.h"
#include "game/garage/GarageManager.h"
#include "game/garage/GarageOrbitCamera.h"
#include "game/menus/GhostItem.h"
#include "game/menus/LevelItem.h"
#include "game/menus/PlayGuideUI.h"
#include "game/menus/ReceiveDragEvent.h"
#include "game/menus/StartGameUI.h"
#include "game/net/NetHelper.h"
#include "game/net/NetManager.h"
#include "game/net/ResponseBuyItemHandler.h"
#include "game/services/AdManager.h"
#include "game/ui/ActionConfirmUI.h"
#include "game/ui/BGUI.h"
#include "game/ui/DialogUI.h"
#include "game/ui/UIManager.h"
#include "game/ui/UtilityUI.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

#include <cmath>

namespace DevAroridi {

engine::SingleInstance<GhostSelectUI> GhostSelectUI::Instance;

namespace {

// Throws when the object has no button, so a broken template shows up while the screen is being
// set up and not as a dead control later.
void BindButton(engine::GameObject& go, engine::Component* owner, std::function<void()> handler) {
    engine::Button* button = go.GetComponent<engine::Button>();
    if (!button) throw std::runtime_error("UI template: \"" + go.name() + "\" lacks a button");
    button->onClick.AddListener(owner, std::move(handler));
}

// Gives null when the object's transform is not a RectTransform.
engine::RectTransform* Rect(engine::GameObject& go) { return dynamic_cast<engine::RectTransform*>(&go.transform()); }

} // namespace

void GhostSelectUI::Awake() {
    selectedLevel = 0;
    Instance = this;
    engine::GameObject* self = &gameObject();
    LevelScrollView = &UIManager::RequireUI("LevelScrollView", self);
    levelScrollRect = LevelScrollView->GetComponent<engine::ScrollRect>();
    engine::GameObject& content = UIManager::RequireUI("LevelContent", self);
    LevelScrollViewContent = Rect(content);
    levelScrollviewItemTemplates = &UIManager::RequireUI("LevelElementTemplate", &content);
    GhostItemTemplate = &UIManager::RequireUI("GhostSlotTemplate", self);
    GhostSelectorRoot = &UIManager::RequireUI("SelectGhostParent", self);
    LevelSelectRoot = &UIManager::RequireUI("selectLevelRoot", self);
    previousLevelButton = &UIManager::RequireUI("PreviousLevel", self);
    NextLevelButton = &UIManager::RequireUI("NextLevel", self);
    PrepareBattleButton = &UIManager::RequireUI("PrepareBattleButton", self);
    UnlockRacingTrackButton = &UIManager::RequireUI("UnlockRacingTrackButton", self);
    unlockTrackPriceText = &UIManager::RequireUI<engine::Text>("MoneyCost", UnlockRacingTrackButton.Get());
    insufficientFuelDLG = &UIManager::RequireUI("BuyFuelDialog", self);
    fuelSupplementTimeText = &UIManager::RequireUI<engine::Text>("WaitText", insufficientFuelDLG.Get());
    watchVideoButton = &UIManager::RequireUI("WatchAdVideoButton", insufficientFuelDLG.Get());
    engine::GameObject& daily = UIManager::RequireUI("DailyRewardIndcator", self);
    DailyRewardCoinText = &UIManager::RequireUI<engine::Text>("coinText", &daily);
    DailyRewardExpText = &UIManager::RequireUI<engine::Text>("expText", &daily);
    DailyRewardTimeText = &UIManager::RequireUI<engine::Text>("timeText", &daily);

    LevelScrollView->AddComponent<ReceiveDragEvent>();
    levelScrollviewItemTemplates->SetActive(false);
    GhostItemTemplate->SetActive(false);
    insufficientFuelDLG->SetActive(false);

    BindButton(*previousLevelButton, this, [this] { OnClickPreviousLevel(); });
    BindButton(*NextLevelButton, this, [this] { OnClickNextLevel(); });
    BindButton(*PrepareBattleButton, this, [this] { OnClickPrepareBattle(); });
    BindButton(*UnlockRacingTrackButton, this, [this] { OnClickUnlockRacingTrack(); });
    BindButton(UIManager::RequireUI("Buy", insufficientFuelDLG.Get()), this, [this] { OnGotoBuyFuel(); });
    BindButton(UIManager::RequireUI("Cancel", insufficientFuelDLG.Get()), this, [this] { OnCancelGoToBuyFuel(); });
    BindButton(*watchVideoButton, this, [this] { OnWatchVideo(); });

    // Spacing and element width are read from the layout itself; where a layout component is
    // missing, the member keeps the value it had.
    if (auto* layout = content.GetComponent<engine::HorizontalLayoutGroup>()) levelItemSpace = layout->spacing();
    if (auto* element = levelScrollviewItemTemplates->GetComponent<engine::LayoutElement>())
        levelItemWidth = element->preferredWidth();
    // The scroll position at which track 0 is centred; RestoreLevelSelectPos counts its offsets
    // from here.
    originalLevelSelectScrollX = LevelScrollViewContent->anchoredPosition().x;
    InitGhostUI();
}

// Makes the fixed set of slots once, beside the template under the same parent. Later rankings
// refill or clear these slots and create no others, so a slot's index matches its order of
// creation in the row.
void GhostSelectUI::InitGhostUI() {
    engine::Transform* parent = GhostItemTemplate->transform().parent();
    for (int i = 0; i < MaxGhostRankingCount; ++i) {
        engine::GameObject* slot = engine::Instantiate(GhostItemTemplate.Get(), parent);
        slot->transform().set_localScale(engine::Vector3::one);
        slot->SetActive(true);
        ghostRankingUIs.push_back(slot->AddComponent<GhostItem>());
    }
}

// The object is activated first, because the items below need the parts that Awake finds and Awake
// waits for an active object.
void GhostSelectUI::Show(bool show) {
    gameObject().SetActive(show);
    if (show) InitSelectLevelGhostUI();
}

// Builds the track elements on the first call and refreshes them on later ones. On the first
// showing OnEnable can run while allLevelItems is still empty; the closing UpdateLevelButtons then
// sets the buttons for the real track.
void GhostSelectUI::InitSelectLevelGhostUI() {
    if (!levelItemsMade) {
        levelItemsMade = true;
        engine::Transform& content = LevelScrollViewContent->gameObject().transform();
        // Children already in the row are removed so that just the configured tracks remain; the
        // template is spared because the loop below clones it.
        for (engine::Transform* child : Utility::GetAllChild(&content))
            if (&child->gameObject() != levelScrollviewItemTemplates.Get())
                engine::DestroyImmediate(&child->gameObject());
        const auto& levels = ConfigFileManager::Instance().GetStandardLevelConfigs();
        for (size_t i = 0; i < levels.size(); ++i) {
            engine::GameObject* element = engine::Instantiate(levelScrollviewItemTemplates.Get(), &content);
            element->SetActive(true);
            LevelItem* item = element->AddComponent<LevelItem>();
            allLevelItems.push_back(item);
            // Items are made in table order, so selectedLevel serves both as an index into
            // allLevelItems and as the track number sent to the server.
            item->Init(static_cast<int>(i), levels[i]);
            element->transform().set_localScale(engine::Vector3::one);
        }
    }
    for (auto& item : allLevelItems) item->RefreshUI();
    UpdateLevelButtons();
}

void GhostSelectUI::OnEnable() {
    GameDataManager& data = GameDataManager::Instance();
    if (!data.MyPlayer) return;
    if (BGUI::Instance) BGUI::Instance->ShowBGAtOnce(BGType::SelectGame);
    // Ranking buffers belong to one car.
    if (data.MyPlayer->LastSelectedCar != LastPlayedCarIndexPos) {
        // The new car is remembered along with the clearing, so coming back with the same car
        // keeps its buffered rankings.
        LastPlayedCarIndexPos = data.MyPlayer->LastSelectedCar;
        for (auto& item : allLevelItems) item->ClearGhostBufferData();
    }
    if (DialogUI::Instance) DialogUI::Instance->ShowInputCarNameDialog();
    RestoreLevelSelectPos();
    OnGoToSelectLevel();
    if (GarageOrbitCamera* orbit = GarageOrbitCamera::TheLookCarCamera()) orbit->set_EnableCameraAnimForUI(true);
    // A flag left set by an interrupted MoveLevel would block both arrows and the Next button.
    isMoveing = false;
    refreshGhostItemTime = 0;
}

// Frees the car pictures while the screen is hidden; the slots keep their entries, and
// GhostItem::Init renders a new picture when a ranking is shown again.
void GhostSelectUI::OnDisable() {
    for (auto& slot : ghostRankingUIs)
        if (slot) slot->ReleaseTexture();
    if (StartGameUI::Instance) StartGameUI::Instance->ShowGoToNextButton(false, nullptr);
    if (GarageOrbitCamera* orbit = GarageOrbitCamera::TheLookCarCamera()) orbit->set_EnableCameraAnimForUI(false);
}

// Scrolls straight to the last chosen track without animation. With a step of 400 and an original
// position of 0, track 2 puts the content at -800. The bound comes from the config table and not
// from allLevelItems, which may still be empty here.
void GhostSelectUI::RestoreLevelSelectPos() {
    int last = LevelItem::GetLastSelectLevelIndex();
    // A stored track that no longer exists (a smaller table) falls back to the first.
    const int tracks = static_cast<int>(ConfigFileManager::Instance().GetStandardLevelConfigs().size());
    if (last < 0 || last >= tracks) last = 0;
    selectedLevel = last;
    engine::Vector2 pos = LevelScrollViewContent->anchoredPosition();
    pos.x = originalLevelSelectScrollX - Step() * static_cast<float>(last);
    LevelScrollViewContent->set_anchoredPosition(pos);
    UpdateLevelButtons();
}

// Returns null while the items are not made yet or when the index is out of range, so callers
// check the result.
LevelItem* GhostSelectUI::GetSelectLevelItem() const {
    if (selectedLevel < 0 || selectedLevel >= static_cast<int>(allLevelItems.size())) return nullptr;
    return allLevelItems[static_cast<size_t>(selectedLevel)].Get();
}

void GhostSelectUI::OnGoToSelectLevel() {
    // The track page must be active before UpdateLevelButtons runs below, because that method
    // touches the Next button just while this page is active. It then hides the Next button shown
    // here if the track is locked.
    LevelSelectRoot->SetActive(true);
    GhostSelectorRoot->SetActive(false);
    StartGameUI* frontEnd = StartGameUI::Instance;
    if (!frontEnd) return;
    frontEnd->ShowReturnButton(true, nullptr);
    frontEnd->ShowGoToNextButton(true, [this] { OnNextToSelectGhost(); });
    UpdateLevelButtons();
    if (GameDataManager::Instance().IsFirstTimePlay())
        if (PlayGuideUI* guide = PlayGuideUI::GetInstance())
            guide->ShowRookieGuide(1, frontEnd->GetGoToNextBtn(), true);
}

void GhostSelectUI::OnNextToSelectGhost() {
    // Ignored while the row scrolls at 100 or faster or an arrow move is under way, since
    // selectedLevel could still change under the player's finger.
    const float vx = levelScrollRect ? std::fabs(levelScrollRect->velocity().x) : 0.0f;
    if (vx >= 100 || isMoveing) return;
    BackToSelectGhost();
    // Hidden before OnSelect, so that the default selection made by a following ranking can show
    // it again.
    ShowPrepareBattleButton(false);
    if (LevelItem* level = GetSelectLevelItem()) level->OnSelect();
}

// Switches the page without asking for a ranking, so closing the car view returns to the same
// slots and selection. From here the return button leads back to the tracks.
void GhostSelectUI::BackToSelectGhost() {
    LevelSelectRoot->SetActive(false);
    GhostSelectorRoot->SetActive(true);
    if (StartGameUI* frontEnd = StartGameUI::Instance) {
        frontEnd->ShowReturnButton(true, [this] { OnGoToSelectLevel(); });
        frontEnd->ShowGoToNextButton(false, nullptr);
    }
}

// Brings the arrows, Next and the unlock button in line with selectedLevel. With 5 tracks the left
// arrow is hidden at index 0 and the right one at index 4. A locked track trades Next for the
// unlock button with its price; with no item yet, both are hidden on the track page.
void GhostSelectUI::UpdateLevelButtons() {
    const int n = static_cast<int>(allLevelItems.size());
    previousLevelButton->SetActive(selectedLevel != 0);
    NextLevelButton->SetActive(selectedLevel + 1 != n);
    LevelItem* level = GetSelectLevelItem();
    const bool unlocked = level && level->isLevelUnlock();
    // Only the track page offers Next; the ghost page keeps it hidden.
    if (StartGameUI::Instance && LevelSelectRoot->activeSelf())
        StartGameUI::Instance->ShowGoToNextButton(unlocked, [this] { OnNextToSelectGhost(); });
    UnlockRacingTrackButton->SetActive(level && !unlocked);
    if (level && !unlocked)
        UtilityUI::SetPriceText(*unlockTrackPriceText, CommonUtility::GetUnlockRacingTrackPrice(selectedLevel), true);
}

void GhostSelectUI::Update() {
    if (LevelSelectRoot && LevelSelectRoot->activeInHierarchy()) UpdateLevelSelectUI();
    UpdateRefreshGhostItmes();
}

// Keeps the row in range, scales the tracks by their distance from the centre, picks the selected
// one and snaps to it. Track i is centred when the content's x is -step * i, so x runs from 0 down
// to step * (1 - n): with 5 tracks and a step of 400, from 0 to -1600.
void GhostSelectUI::UpdateLevelSelectUI() {
    if (!levelScrollRect || allLevelItems.empty()) return;
    const float step = Step();
    const int n = static_cast<int>(allLevelItems.size());
    engine::Vector2 pos = LevelScrollViewContent->anchoredPosition();
    float x = pos.x;
    if (x > 0) {
        // The speed is cleared along with the position, or the inertia would carry the row past
        // the end again in the next frame.
        levelScrollRect->set_velocity(engine::Vector2::zero);
        LevelScrollViewContent->set_anchoredPosition(engine::Vector2(0, pos.y));
        return;
    }
    if (x < step * static_cast<float>(1 - n)) {
        levelScrollRect->set_velocity(engine::Vector2::zero);
        LevelScrollViewContent->set_anchoredPosition(engine::Vector2(step * static_cast<float>(1 - n), pos.y));
        return;
    }
    const float vx = std::fabs(levelScrollRect->velocity().x);
    for (int i = 0; i < n; ++i) {
        LevelItem* item = allLevelItems[static_cast<size_t>(i)].Get();
        const float d = std::fabs(x + step * static_cast<float>(i));
        // The centred track has size and opacity 1; one 400 away gets 1 - 0.4 = 0.6, and from 990
        // on the value stays at 0.01.
        const float s = engine::Mathf::Clamp(1.0f - 0.001f * d, 0.01f, 1.0f);
        item->transform().set_localScale(engine::Vector3(s, s, 1));
        item->SetAlpha(s);
        // The track has to be within half a step and the row slower than 200, so a fast swipe does
        // not select and store the tracks it passes. The last test keeps the storing and the
        // button update to actual changes.
        if (d < step * 0.5f && vx < 200 && selectedLevel != item->LevelIndex) {
            selectedLevel = item->LevelIndex;
            item->RecordLastSelectLevelIndex();
            UpdateLevelButtons();
        }
    }
    if (!canAutoMoveSelectLevelUI) return;
    if (!scrollInertiaStoped) {
        // Snapping waits until the swipe has slowed below 300; before that it would fight the
        // player's own momentum.
        if (vx < 300) scrollInertiaStoped = true;
        else return;
    }
    // Snap to the nearest element.
    const float q = x / step;
    // Rounds to the nearest whole step by hand, for negative x too. With a step of 400, x = -700
    // gives q = -1.75, k = -1 and f = -0.75; the truncated -1.25 adds -1, so the target is -800.
    // For x = -500 the truncated -0.75 adds 0 and the target is -400.
    const float k = std::trunc(q);
    const float f = q - k;
    const float sign = f >= 0 ? 1.0f : -1.0f;
    const float target = step * (k + std::trunc(f + sign * 0.5f));
    // Covers a share of the remaining way in each frame, so the row slows as it arrives: at 0.02 s
    // a frame it is a fifth, from -700 to -720 on the way to -800.
    x += engine::Time::deltaTime() * (target - x) * 10.0f;
    LevelScrollViewContent->set_anchoredPosition(engine::Vector2(x, pos.y));
}

// Calls the track's OnSelect again at intervals while the ghost page is open. The time stands
// still on the track page and goes on from there; OnEnable sets it back to 0.
void GhostSelectUI::UpdateRefreshGhostItmes() {
    if (!GhostSelectorRoot || !GhostSelectorRoot->activeInHierarchy()) return;
    if (refreshGhostItemTime > RefreshGhostTime) {
        // Reset before the call, so the next one is a full interval away.
        refreshGhostItemTime = 0;
        if (LevelItem* level = GetSelectLevelItem()) level->OnSelect();
    } else {
        refreshGhostItemTime += engine::Time::deltaTime();
    }
}

void GhostSelectUI::OnClickPreviousLevel() {
    // A second move while one runs would have two coroutines writing the same scroll position.
    if (!isMoveing) StartCoroutine(MoveLevel(true));
}

void GhostSelectUI::OnClickNextLevel() {
    if (!isMoveing) StartCoroutine(MoveLevel(false));
}

// Slides the row by one step; true moves the content right, towards the previous track. It leaves
// selectedLevel alone: UpdateLevelSelectUI changes it when the new track comes within half a step.
// There is no range check here, as UpdateLevelButtons hides the arrow at either end.
engine::Routine GhostSelectUI::MoveLevel(bool direction) {
    SoundPlayer::PlayClickButtonSoundSmall();
    isMoveing = true;
    const float size = Step();
    const engine::Vector2 orig = LevelScrollViewContent->anchoredPosition();
    engine::Vector2 cur = orig;
    float left = size;
    while (left > 0) {
        const float d = engine::Time::deltaTime() * ArrowSpeed;
        left -= d;
        // The move advances its own copy of the position, so what the snapping writes between
        // frames does not pull it back.
        cur.x += direction ? d : -d;
        LevelScrollViewContent->set_anchoredPosition(cur);
        co_await engine::NextFrame();
    }
    // The last frame usually overshoots: at 150 a frame, a step of 400 takes three frames and 450,
    // so the end is set exactly from the start position.
    cur.x = orig.x + (direction ? size : -size);
    LevelScrollViewContent->set_anchoredPosition(cur);
    isMoveing = false;
}

void GhostSelectUI::SaveGhostRanking(int32_t myRank, int32_t maxRank,
                                     const std::vector<GhostTrackRecordsAndItem>& ghostRecords) {
    // Buffered before the slots are filled, because GhostItem::Init takes the player's rank for
    // the reward from the selected track's buffer.
    if (LevelItem* level = GetSelectLevelItem()) level->SetGhostRankingBufferData(myRank, maxRank, ghostRecords);
    InitGhostRanking(myRank, maxRank, ghostRecords);
}

// Spreads a ranking over the slots, chooses the slot to race by default and shows the daily
// reward. A negative myRank means the player is unranked with this car.
void GhostSelectUI::InitGhostRanking(int32_t myRank, int32_t maxRank,
                                     const std::vector<GhostTrackRecordsAndItem>& ghostRecords) {
    // Each ranking decides anew which slot is the player's and which is selected.
    if (GhostItem* selected = GhostItem::currentSelectedItem.Get()) selected->Unselect();
    GhostItem::currentSelectedItem = nullptr;
    // CheckIsMe just sets this reference, so without the reset a ranking lacking the player would
    // still point at the old slot.
    GhostItem::MeItem = nullptr;

    const int slots = static_cast<int>(ghostRankingUIs.size());
    // The unranked player's placeholder takes slot 0; the server's entries fill from the last slot.
    const int capacity = myRank < 0 ? slots - 1 : slots;
    // With 6 slots, an unranked player and 3 entries, capacity is 5: the entries take slots 5, 4
    // and 3, the placeholder takes slot 0, and slots 1 and 2 are cleared.
    const int shown = std::min(static_cast<int>(ghostRecords.size()), capacity);
    if (static_cast<int>(ghostRecords.size()) > capacity)
        engine::Log::Warning("Ghost ranking: " + std::to_string(ghostRecords.size()) + " entries for " +
                             std::to_string(capacity) + " slots; the rest are not shown");
    std::vector<bool> filled(static_cast<size_t>(slots), false);
    for (int i = 0; i < shown; ++i) {
        const int slot = slots - 1 - i;
        ghostRankingUIs[static_cast<size_t>(slot)]->Init(ghostRecords[static_cast<size_t>(i)]);
        filled[static_cast<size_t>(slot)] = true;
    }
    GameDataManager& data = GameDataManager::Instance();
    if (myRank < 0 && data.MyPlayer && slots > 0) {
        GhostTrackRecordsAndItem me;
        // Player and car are filled in the way CheckIsMe compares them, so that Init marks the
        // placeholder as the player's own row.
        me.ghostRankingItem.PlayerID = NetManager::Instance ? NetManager::Instance->loginKey.PlayerID : 0;
        me.ghostRankingItem.CarIndexPos = data.MyPlayer->LastSelectedCar;
        me.ghostRankingItem.Rank = -1;
        if (const PlayerCarData* car = data.GetCurrentPlayerCarData())
            me.ghostTrackRecord.ghostCarBaseData = car->playerCarBaseData;
        ghostRankingUIs[0]->Init(me);
        filled[0] = true;
    }
    for (int i = 0; i < slots; ++i)
        if (!filled[static_cast<size_t>(i)]) ghostRankingUIs[static_cast<size_t>(i)]->Clear();

    // Default selection: the first other car ranked better than the player (any, when unranked).
    const GhostItem* me = GhostItem::MeItem.Get();
    // -1 covers both the placeholder and a ranking in which no slot is the player's; either way
    // the first opponent found is selected.
    const int meRank = me ? me->Rank() : -1;
    for (int i = 0; i < slots; ++i) {
        GhostItem* slot = ghostRankingUIs[static_cast<size_t>(i)].Get();
        if (!slot->hasEntry || slot->isMe) continue;
        // A smaller rank is better: a player at rank 3 gets the first slot ranked 0 to 2. A player
        // at rank 0 gets no default selection and has to click a slot.
        if (slot->Rank() < meRank || meRank < 0) {
            slot->OnSelect();
            break;
        }
    }

    uint32_t coin = 0;
    uint32_t exp = 0;
    CommonUtility::GetDailyReward(myRank, maxRank, coin, exp);
    DailyRewardCoinText->set_text(std::to_string(coin));
    DailyRewardExpText->set_text(std::to_string(exp));
    DailyRewardTimeText->set_text(
        StringFormat(LocalizeManager::Instance().Translate("afterTime"), Utility::GetTimeStringToTomorrow()));
}

// The button state is worked out afresh from isLevelUnlock, so the unlock has to be recorded
// before this call.
void GhostSelectUI::NotifyUnlockTrackSuccess() {
    UpdateLevelButtons();
    if (LevelItem* level = GetSelectLevelItem()) level->RefreshUI();
}

void GhostSelectUI::ShowPrepareBattleButton(bool show) {
    PrepareBattleButton->SetActive(show);
    const PlayerCarData* car = GameDataManager::Instance().GetCurrentPlayerCarData();
    // The fuel cost is written even while the button is being hidden, so it is current for the
    // next showing.
    if (car)
        UIManager::RequireUI<engine::Text>("Count", PrepareBattleButton.Get())
            .set_text(std::to_string(CommonUtility::GetFuelCostForGame(car->playerCarBaseData)));
    if (show && GameDataManager::Instance().IsFirstTimePlay())
        if (PlayGuideUI* guide = PlayGuideUI::GetInstance()) guide->ShowRookieGuide(2, PrepareBattleButton.Get(), true);
}

// The slots share the template's parent, so switching that one object hides or shows the whole
// row.
void GhostSelectUI::ShowGhostRow(bool show) { GhostItemTemplate->transform().parent()->gameObject().SetActive(show); }

// Builds the start as a stored action, since it may run later, after a fuel purchase or a video.
// The selected ghost is read when it runs, the fuel cost when it is made. Fuel below the cost is
// left as it is: in 8 bits, 3 - 5 would wrap to 254.
GhostSelectUI::Action GhostSelectUI::MakeStartAction(uint8_t fuelCost) {
    return [this, fuelCost] {
        GhostItem* selected = GhostItem::currentSelectedItem.Get();
        GameDataManager& data = GameDataManager::Instance();
        if (!selected || !data.MyPlayer) return;
        if (SoundManager::Instance) SoundManager::Instance->StopBackgroundMusicList();
        SoundPlayer::PlayStartGameSound();
        const GhostTrackRecordsAndItem& entry = selected->ghostTrackRecordsAndRank;
        data.CurrentGhostPlayerCarData = entry.ghostTrackRecord.ghostCarBaseData;
        data.CurrentGhostTrackRecordsAndRank = entry;
        data.CurrentGhostPlayerID = entry.ghostRankingItem.PlayerID;
        data.CurrentGhostCarPosIndex = entry.ghostRankingItem.CarIndexPos;
        NetHelper::RequestStartGhostPK(entry.ghostRankingItem.PlayerID, entry.ghostRankingItem.CarIndexPos,
                                       static_cast<uint16_t>(selectedLevel));
        // Taken locally at once; the next player data from the server sets the true value.
        if (data.MyPlayer->Fuel >= fuelCost) data.MyPlayer->Fuel = static_cast<uint8_t>(data.MyPlayer->Fuel - fuelCost);
        if (StartGameUI::Instance) StartGameUI::Instance->UpdatePlayerInfoUI();
    };
}

void GhostSelectUI::OnClickPrepareBattle() {
    // During the swap the slots are about to be refilled, so a start now could pick a ghost from
    // the old ranking.
    if (isShowWinAnimation) return;
    GameDataManager& data = GameDataManager::Instance();
    const PlayerCarData* car = data.GetCurrentPlayerCarData();
    if (!car || !data.MyPlayer) return;
    const uint8_t fuelCost = CommonUtility::GetFuelCostForGame(car->playerCarBaseData);
    // Kept in act even when the fuel is enough; the dialog's buy and video buttons take the
    // pending start from there.
    act = MakeStartAction(fuelCost);
    if (data.MyPlayer->Fuel >= fuelCost) {
        act();
        return;
    }
    insufficientFuelDLG->SetActive(true);
    // The row is hidden under the dialog, so the ways out of the dialog have to show it again.
    ShowGhostRow(false);
    fuelSupplementTimeText->set_text(Utility::GetTimeStringToTomorrow());
    // Without background data the count is taken as 0 and the full allowance is offered. With a
    // maximum of 5 and 2 watched, the button reads "(3)".
    const int watched = data.PlayerBackground ? data.PlayerBackground->LookAdNumberTodayForRacing : 0;
    const int maxVideos = ConfigFileManager::Instance().GetGamePlayConfig().MaxCountAdForRacing;
    watchVideoButton->SetActive(watched < maxVideos);
    if (watched < maxVideos)
        UIManager::RequireUI<engine::Text>("VideoLeft", watchVideoButton.Get())
            .set_text("(" + std::to_string(maxVideos - watched) + ")");
}

void GhostSelectUI::OnGotoBuyFuel() {
    ShowGhostRow(true);
    GameDataManager& data = GameDataManager::Instance();
    if (!data.MyPlayer) return;
    const int bought = data.PlayerBackground ? data.PlayerBackground->BuyFuelCountToday : 0;
    const uint32_t price = CommonUtility::GetBuyFuelPrice(bought, *data.MyPlayer);
    // Copied so that the confirmation holds its own start, even if act is replaced before the
    // player answers.
    Action start = act;
    if (ActionConfirmUI* confirm = ActionConfirmUI::GetInstance())
        confirm->Show(
            ActionType::BuyFuel, {}, price,
            [start] {
                // The start waits behind this one fuel purchase only (reply 128).
                if (!NetHelper::RequestBuyItem(2, 0, 0)) return;
                ResponseBuyItemHandler::BuyFuelStartGame = true;
                ResponseBuyItemHandler::buyFuelStartGameAction = start;
            },
            true, nullptr);
    insufficientFuelDLG->SetActive(false);
}

void GhostSelectUI::OnCancelGoToBuyFuel() {
    ShowGhostRow(true);
    insufficientFuelDLG->SetActive(false);
}

void GhostSelectUI::OnWatchVideo() {
    // Closes the dialog and brings the row back; act is left untouched, so the start can still be
    // handed to the video.
    OnCancelGoToBuyFuel();
    AdManager::ShowRewardVideoForFree(act);
}

void GhostSelectUI::OnClickUnlockRacingTrack() {
    // Taken by value, so the purchase is for the track whose price was shown even if selectedLevel
    // changes while the confirmation is open.
    const int track = selectedLevel;
    if (ActionConfirmUI* confirm = ActionConfirmUI::GetInstance())
        confirm->Show(
            ActionType::UnlockItem, {}, CommonUtility::GetUnlockRacingTrackPrice(track),
            [track] {
                // Both a missing garage and a negative position become 0, since the index is sent
                // as an unsigned byte.
                const int car = GarageManager::Instance ? GarageManager::Instance->GetCurrentCarPosIndex() : 0;
                NetHelper::RequestBuyItem(10, track, static_cast<uint8_t>(car < 0 ? 0 : car));
            },
            true, nullptr);
}

// Plays the swap just when the win improves the player's place: from rank 4, beating rank 2 does
// and beating rank 6 does not, while an unranked player gains from any ghost. Otherwise the
// track's OnSelect is called directly.
void GhostSelectUI::ComeBackSelectGhostFromGame(bool WinOrLose) {
    BackToSelectGhost();
    const GhostItem* me = GhostItem::MeItem.Get();
    const GhostItem* beaten = GhostItem::currentSelectedItem.Get();
    const int meRank = me ? me->Rank() : -1;
    LevelItem* level = GetSelectLevelItem();
    if (WinOrLose && beaten && level && level->ghostRankingBufferData && (meRank < 0 || beaten->Rank() < meRank)) {
        level->InitGhostRankingUseBuffer();
        // Looked up again after the buffered ranking is restored, because filling the slots resets
        // both references.
        if (GhostItem::MeItem && GhostItem::currentSelectedItem) {
            StartCoroutine(WinAnimation());
            return;
        }
    }
    if (level) level->OnSelect();
}

// Lets the player's slot and the ghost's slot trade places on screen; the entries themselves are
// not swapped. The closing OnSelect asks the track for its ranking, and the battle button ignores
// clicks until the end.
engine::Routine GhostSelectUI::WinAnimation() {
    isShowWinAnimation = true;
    engine::Ref<GhostItem> me = GhostItem::MeItem;
    engine::Ref<GhostItem> ghost = GhostItem::currentSelectedItem;
    const engine::Vector3 me0 = me->transform().localPosition();
    const engine::Vector3 ghost0 = ghost->transform().localPosition();
    auto* layout = me->transform().parent()->gameObject().GetComponent<engine::HorizontalLayoutGroup>();
    // An active layout group would put the slots back into their places while they slide.
    if (layout) layout->set_enabled(false);
    // The duration follows from the distance: slots 600 apart at a speed of 300 would take 2
    // seconds. At distance 0 the loop is skipped.
    const float total = std::fabs(me0.x - ghost0.x) / WinSwapSpeed;
    float t = 0;
    while (t < total) {
        t += engine::Time::deltaTime();
        const float f = engine::Mathf::Clamp01(t / total);
        // Checked in each frame, as a slot may be destroyed while the coroutine waits.
        if (me)
            me->transform().set_localPosition(engine::Vector3(engine::Mathf::Lerp(me0.x, ghost0.x, f), me0.y, me0.z));
        if (ghost)
            ghost->transform().set_localPosition(
                engine::Vector3(engine::Mathf::Lerp(ghost0.x, me0.x, f), ghost0.y, ghost0.z));
        co_await engine::NextFrame();
    }
    if (layout) layout->set_enabled(true);
    SoundPlayer::PlaySwitchRankingSound();
    if (LevelItem* level = GetSelectLevelItem()) level->OnSelect();
    isShowWinAnimation = false;
}

} // namespace DevAroridi
