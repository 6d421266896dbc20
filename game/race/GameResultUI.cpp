/*
 * Shows the outcome of a finished race, then what it won, and leads back to the front end. Show
 * puts up the win or lose title and notes the experience, level, medals, tracks and best time as
 * they stood before the race. SetGhostFinishResult or SetNoResult then starts RewardAnimation,
 * which compares the stored data with those notes. Show has to come first, since it takes the
 * notes and stops running coroutines. The animation waits for a tap, signalled through endExpShow,
 * before it clears the race and raises one of the two static events.
 */
#include "game/race/GameResultUI.h"

#include "game/data/CommonUtility.h"
#include "game/data/ConfigFileManager.h"
#include "game/data/RewardType.h"
#include "game/frame/GameDataManager.h"
#include "game/frame/LocalizeManager.h"
#include "game/frame/ResourcesManager.h"
#include "game/frame/SoundPlayer.h"
#include "game/frame/StringFormat.h"
#include "game/frame/Utility.h"
#include "game/garage/DecalUtility.h"
#include "game/garage/MeshToTextureGenerator.h"
#include "game/garage/TuneItemButton.h"
#include "game/net/NetHelper.h"
#include "game/race/GameManager.h"
#include "game/services/AchievementManager.h"
#include "game/services/AdManager.h"
#include "game/services/SocialManager.h"
#include "game/ui/BGUI.h"
#include "game/ui/MessageIconType.h"
#include "game/ui/MessageUIManager.h"
#include "game/ui/UIManager.h"
#include "game/vehicle/CarUtility.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace DevAroridi {

engine::SingleInstance<GameResultUI> GameResultUI::Instance;
engine::Event<bool> GameResultUI::CameBackToGhostSelect;
engine::Event<> GameResultUI::CameBackToModeSelect;
// Empty until some other code assigns it, so both video buttons test it before the call.
std::function<void(std::function<void()>)> GameResultUI::ShowRewardVideo;

namespace {
// Gives null both when the object is missing and when it lacks the component, so a layout without
// some widget still works as long as users of the result test it.
template <class T>
T* Find(const char* name, const engine::GameObject* parent) {
    engine::GameObject* go = UIManager::FindUIByName(name, parent);
    return go ? go->GetComponent<T>() : nullptr;
}
void SetActive(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}
template <class G>
void SetAlpha(G* graphic, float a) {
    if (!graphic) return;
    engine::Color c = graphic->color();
    c.a = a;
    graphic->set_color(c);
}
} // namespace

// Ranks count from zero: 0 is shown as "1" and 4 as "5". A negative rank means there is none,
// which SetNoResult relies on by passing -1.
std::string GameResultUI::RankText(int32_t rank) { return rank < 0 ? "--" : std::to_string(rank + 1); }

// The experience passed in already includes the doubling. A doubled 200 therefore reads "100 x 2",
// while a plain 200 reads "200".
std::string GameResultUI::ExpText(int32_t exp, bool isDoubleExp) {
    return isDoubleExp ? std::to_string(exp / 2) + " x 2" : std::to_string(exp);
}

// Types without a caption, decal groups among them, give an empty text, so ShowNewReward also
// wipes the caption of the reward before.
std::string GameResultUI::RewardCaption(uint8_t rewardType) {
    switch (static_cast<RewardType>(rewardType)) {
    case RewardType::WheelPart: return "获得新轮胎";
    case RewardType::SpoilerPart: return "获得新尾翼";
    case RewardType::HoodPart: return "获得新引擎盖";
    case RewardType::UnderLightPart: return "获得新车底灯";
    default: return "";
    }
}

// Result is a share of the bar from the experience held before the race plus the amount won. With
// 300 held, 150 won and 600 needed it is 0.75. With 500 held it would be 650 / 600, which is cut
// to 1, so a level-up shows a full bar and not the surplus.
float GameResultUI::ExpTarget(int exp0, int exp, float nextLevelExp) {
    // A level that needs nothing counts as full.
    if (nextLevelExp <= 0) return 1;
    return std::min(static_cast<float>(exp0 + exp) / nextLevelExp, 1.0f);
}

// Show, SetGhostFinishResult and SetNoResult call this first, so the widgets are bound whichever
// comes earliest. The haveInit guard matters because a second pass would add the button listeners
// again and take moved or resized widgets for the original layout.
void GameResultUI::Init() {
    if (haveInit) return;
    haveInit = true;
    const engine::GameObject* self = &gameObject();
    WinOrLoseText = Find<engine::Text>("WinORLoseText", self);
    RewardText = Find<engine::Text>("RewardText", self);
    RewardExpText = Find<engine::Text>("RewardExpText", self);
    RewardGoldText = Find<engine::Text>("RewardGoldText", self);
    RewardMedalText = Find<engine::Text>("RewardMedalText", self);
    RewardImage = Find<engine::Image>("RewardImage", self);
    TrackImage = Find<engine::RawImage>("TrackImage", self);
    RenderTextureImage = Find<engine::RawImage>("RenderTextureImage", self);
    itemImage = Find<engine::RawImage>("itemImage", self);
    UnderLightGo = UIManager::FindUIByName("UnderLight", self);
    tapContinueBtn = UIManager::FindUIByName("TapContinue", self);
    FreeCoinsGO = UIManager::FindUIByName("VideoButton", self);
    doubleExpButtonGO = UIManager::FindUIByName("DoubleExpButton", self);
    AddExpSlider = Find<engine::Slider>("AddExpSlider", self);
    if (AddExpSlider && AddExpSlider->transform().parent())
        expPanel = &AddExpSlider->transform().parent()->gameObject();
    // The name "level" is looked up inside the experience panel instead of the whole screen, so
    // expPanel has to be set before this line.
    GhostLevelText = expPanel ? Find<engine::Text>("level", expPanel.Get()) : nullptr;
    UsedTimeText = Find<engine::Text>("UsedTimeText", self);
    rankingText = Find<engine::Text>("rankingText", self);
    historyRecordText = Find<engine::Text>("BestTimeText", self);
    // Kept as the resting place of the reward frame: ShowNewReward puts the frame back here and
    // AnimatReward starts its fall from here.
    if (RewardImage) originalRewardImagePos = RewardImage->transform().localPosition();
    // The width is noted once, before ShowNewReward resizes the image. Reading it again later
    // would shrink the pictures: a tall one of aspect 0.5 in a square of 100 leaves a width of 50.
    if (itemImage && itemImage->rectTransform()) itemImageSize = itemImage->rectTransform()->sizeDelta().x;
    if (RewardText) SetActive(&RewardText->gameObject(), false);
    SetActive(tapContinueBtn.Get(), false);
    SetActive(UnderLightGo.Get(), false);
    if (itemImage) SetActive(&itemImage->gameObject(), false);
    if (RenderTextureImage) SetActive(&RenderTextureImage->gameObject(), false);

    // Objects that are missing or have no Button are passed over without an error.
    auto wire = [self](engine::GameObject* go, std::function<void()> action) {
        if (auto* button = go ? go->GetComponent<engine::Button>() : nullptr)
            button->onClick.AddListener(self, std::move(action));
    };
    wire(tapContinueBtn.Get(), [this] { OnEndShowExp(); });
    // The button goes away at the press, so one showing starts at most one video. RewardAnimation
    // brings it back while the day's allowance lasts.
    wire(FreeCoinsGO.Get(), [this] {
        SetActive(FreeCoinsGO.Get(), false);
        if (ShowRewardVideo) ShowRewardVideo([] { NetHelper::RequestWatchVideoReward(); });
    });
    wire(doubleExpButtonGO.Get(), [this] {
        SetActive(doubleExpButtonGO.Get(), false);
        if (ShowRewardVideo)
            ShowRewardVideo([] {
                // The flag is set in the call-back, so a video that was not watched to its end
                // earns nothing. The call-back captures nothing of this screen and looks both
                // managers up when it runs.
                if (AdManager* ads = AdManager::Instance) ads->HaveFinishedVideoForDoubleExp = true;
                if (MessageUIManager* notices = MessageUIManager::GetInstance())
                    notices->Show(MessageIconType::InformationIcon,
                                  LocalizeManager::Instance().Translate("doubleExpNextGame"));
            });
    });
}

// Call this while the stored car data still hold their values from before the race. The notes
// taken below are what RewardAnimation later measures the fans, the new track and the record
// against.
void GameResultUI::Show(bool outcome, MatchType matchType) {
    SoundPlayer::PlayGameResultMusic(outcome);
    Init();
    // A RewardAnimation of the last race may still be waiting for its tap. Left running, it would
    // go on with the fields of this race and clear it.
    StopAllCoroutines();
    animationRunning = false;
    win = outcome;
    newReward.reset();
    newPowerAndHandleIncrease = 0;
    SetActive(expPanel.Get(), false);
    // The last race left its tap on: a tap before this race's rewards would be lost.
    SetActive(tapContinueBtn.Get(), false);
    if (RewardImage) SetActive(&RewardImage->gameObject(), false);
    if (RewardExpText) RewardExpText->set_text("0");
    if (RewardGoldText) RewardGoldText->set_text("0");
    levelUp = false;
    if (WinOrLoseText) {
        engine::Vector3 p = WinOrLoseText->transform().localPosition();
        // Just the height is reset; x and z stay as laid out.
        p.y = resultTextStartY;
        WinOrLoseText->transform().set_localPosition(p);
        WinOrLoseText->set_text(LocalizeManager::Instance().Translate(outcome ? "victory" : "lose"));
        SetActive(&WinOrLoseText->gameObject(), true);
        StartCoroutine(Utility::FadeAlpha(WinOrLoseText, 0.0f, 1.0f, 0.3f));
    }
    if (BGUI* bg = BGUI::Instance) StartCoroutine(bg->ShowBGFade(fadeBGTime, BGType::Gray));
    // The earliest moment for the rewards, in real time. With the 4 second fade, a reply after 1
    // second waits 3 more, and a reply after 6 seconds does not wait here at all.
    showExpAtTime = engine::Time::realtimeSinceStartup() + fadeBGTime;
    SaveCurrentHistory();
    InitExp(matchType);
    if (GhostLevelText) GhostLevelText->set_text(std::to_string(curGhostLevel + 1));
    // The bar starts at the experience held before the race, so InitExp has to run first. A level
    // that needs nothing gives a full bar, as in ExpTarget, and avoids a division by zero.
    if (AddExpSlider) AddExpSlider->set_value(NextLevelExp > 0 ? static_cast<float>(curExp) / NextLevelExp : 1.0f);
}

// Notes the best time on this track before the race's result is applied, so SetHistoryText
// compares against the earlier record. It stays at -1, meaning no record, when there is no car or
// no entry for the track.
void GameResultUI::SaveCurrentHistory() {
    curBestRecord = -1;
    const PlayerCarData* car = GameDataManager::Instance().GetCurrentPlayerCarData();
    const uint16_t track =
        GameManager::Instance ? GameManager::Instance->CurrentStartGameServerData.ghostPKSceneIndex : 0;
    if (!car) return;
    auto it = car->PlayerTrackRecordMap.find(track);
    if (it != car->PlayerTrackRecordMap.end()) curBestRecord = it->second.bestUsedTime;
}

// Takes the ghost race's starting values. A story race leaves the fields as they are. Other match
// types get 0 of 1, an empty bar with a divisor that is not zero.
void GameResultUI::InitExp(MatchType matchType) {
    if (matchType == MatchType::Story) return;
    if (matchType != MatchType::GhostPK) {
        curExp = 0;
        NextLevelExp = 1;
        return;
    }
    const PlayerCarData* car = GameDataManager::Instance().GetCurrentPlayerCarData();
    if (!car) return;
    // Used as the experience already gathered in the present level: it is the upper part of the
    // bar's fraction, and NextLevelExp is the lower one.
    curExp = static_cast<int>(car->NextGhostLevelEXP);
    curGhostLevel = car->playerCarBaseData.GhostLevel;
    NextLevelExp = static_cast<float>(
        CommonUtility::GetGhostNextLevelExp(curGhostLevel, ConfigFileManager::Instance().GetGamePlayConfig()));
    curMedalCount = car->playerCarBaseData.MedalCount;
    curTrackList = car->OwnedRacingTrack; // a copy: the reply replaces the store's list
}

// Takes the result of a ghost race and starts the animation. The outcome given here replaces the
// one given to Show, and it is the one passed on to ghost selection in the end.
void GameResultUI::SetGhostFinishResult(int32_t exp, bool isDoubleExp, bool outcome, bool up,
                                        const std::optional<GameReward>& reward, uint32_t gold, int32_t rank) {
    Init();
    theMatchType = MatchType::GhostPK;
    win = outcome;
    levelUp = up;
    newReward = reward;
    rewardGold = gold;
    // A win is counted here and not in SetNoResult, so a race without a server result adds nothing
    // to the achievement even if Show announced a victory.
    if (win) AchievementManager::Instance().ProcessWin();
    if (rankingText) rankingText->set_text(RankText(rank));
    animationRunning = true;
    StartCoroutine("RewardAnimation", RewardAnimation(exp, isDoubleExp));
}

// With no experience won, the bar's target equals its starting value and the bar stays still. The
// animation runs all the same, because the tap at its end is what clears the race and leaves the
// screen.
void GameResultUI::SetNoResult() {
    Init();
    theMatchType = MatchType::GhostPK;
    levelUp = false;
    newReward.reset();
    rewardGold = 0;
    if (rankingText) rankingText->set_text(RankText(-1));
    animationRunning = true;
    StartCoroutine("RewardAnimation", RewardAnimation(0, false));
}

// Plays the reward sequence in order: wait for the background, fade the title, fill in the texts,
// run the bar, celebrate a level-up, wait for the tap, clean up and leave. The amounts won come
// partly from the arguments and partly from comparing the store with the notes of Show.
engine::Routine GameResultUI::RewardAnimation(int32_t exp, bool isDoubleExp) {
    GameDataManager& data = GameDataManager::Instance();
    const auto& videoMoney = ConfigFileManager::Instance().GetGamePlayConfig().LookADRewardMoney;
    const int videosToday = data.PlayerBackground ? data.PlayerBackground->LookADRewardToday : 0;
    // The list holds one amount per rewarded video of the day, and its length is the daily limit.
    // With three amounts the button shows after 0, 1 or 2 videos and is gone after the third.
    SetActive(FreeCoinsGO.Get(), videosToday < static_cast<int>(videoMoney.size()));
    SetActive(doubleExpButtonGO.Get(), false);
    SetActive(tapContinueBtn.Get(), false);
    // First the rest of the background fade, if any is left, then a further 1.5 seconds in which
    // the title can be read.
    const double now = engine::Time::realtimeSinceStartup();
    if (showExpAtTime > now) co_await engine::WaitForSecondsRealtime(showExpAtTime - now);
    co_await engine::WaitForSecondsRealtime(1.5);
    if (WinOrLoseText) co_await Utility::FadeAlpha(WinOrLoseText, 1.0f, 0.0f, 0.5f);

    if (RewardExpText) RewardExpText->set_text(ExpText(exp, isDoubleExp));
    const int maxLevel = CommonUtility::GetCurrentMaxCarLevel();
    // Levels count from zero, while the screen shows them plus one. With a maximum of 10, a car at
    // stored level 4 previews reward 5, and a car at stored level 9 has nothing left to preview.
    if (curGhostLevel + 1 < maxLevel) ShowNewReward(CommonUtility::GetGhostReward(curGhostLevel + 1));
    if (RewardGoldText) RewardGoldText->set_text(std::to_string(rewardGold));

    const PlayerCarData* car = data.GetCurrentPlayerCarData();
    // Signed: a count the server lowered shows no fans won rather than a huge number.
    const int64_t fans = car ? static_cast<int64_t>(car->playerCarBaseData.MedalCount) - curMedalCount : 0;
    if (RewardMedalText) RewardMedalText->set_text(std::to_string(std::max<int64_t>(fans, 0)));
    if (car) {
        if (SocialManager::Instance)
            SocialManager::Instance->ReportScore(static_cast<uint32_t>(std::max<int64_t>(fans, 0)));
        // The achievement gets the car's total medal count, whereas the score reported above is
        // the gain of this race alone.
        AchievementManager::Instance().ProcessGetFans(static_cast<int32_t>(car->playerCarBaseData.MedalCount));
    }

    const auto& levels = ConfigFileManager::Instance().GetStandardLevelConfigs();
    // A track is new when the list has grown since Show, and the last entry is taken as the new
    // one. With {0, 1} before and {0, 1, 2} now, the icon of level 2 is shown. Being longer than
    // the old list also proves the list is not empty, so back() is valid, and the last test keeps
    // the index inside the level table.
    const bool newTrack =
        car && car->OwnedRacingTrack.size() > curTrackList.size() && car->OwnedRacingTrack.back() < levels.size();
    if (TrackImage) {
        SetActive(&TrackImage->gameObject(), newTrack);
        if (newTrack)
            if (ResourcesManager* resources = ResourcesManager::Instance)
                TrackImage->set_texture(
                    resources->LoadLevelIconTexture(levels[car->OwnedRacingTrack.back()].LevelIconName));
    }

    // The time has to be read while the race still exists; ClearGame runs further down, after the
    // tap.
    const float used = GameManager::Instance ? GameManager::Instance->GetUsedTime() : 0.0f;
    std::string timeText;
    Utility::FormatTime(used, timeText);
    if (UsedTimeText) UsedTimeText->set_text(timeText);
    SetHistoryText(used);
    if (car) AchievementManager::Instance().ProcessDriveDistance(car->DriveTotalDistance);

    SetActive(expPanel.Get(), true);
    const float target = ExpTarget(curExp, exp, NextLevelExp);
    SoundPlayer::PlayAddExpSound();
    float filled = 0;
    // The bar grows by 0.2 per second of unscaled time, so going from 0.25 to 0.75 takes about 2.5
    // seconds. The minimum stops the last step from overshooting the target.
    while (AddExpSlider && AddExpSlider->value() < target) {
        co_await engine::NextFrame();
        const float dt = engine::Time::unscaledDeltaTime();
        filled += dt;
        AddExpSlider->set_value(std::min(target, AddExpSlider->value() + dt * ExpFillSpeed));
    }
    // When little or nothing was won the loop ends almost at once. This wait lets the sound play
    // for at least 0.3 seconds before it is stopped.
    if (filled < MinFillTime) co_await engine::WaitForSecondsRealtime(MinFillTime - filled);
    SoundPlayer::StopAddExpSound();

    if (levelUp) {
        SoundPlayer::PlayCarLevelUpSound();
        // Before the race the text showed the stored level plus one, so one level higher is plus
        // two: stored level 4 was shown as 5 and becomes 6.
        if (GhostLevelText) GhostLevelText->set_text(std::to_string(curGhostLevel + 2));
        // The reward just earned has to finish its fall before the frame is filled with the
        // following one.
        co_await AnimatReward();
        // The top level has no reward after it: no preview then.
        if (curGhostLevel + 2 < maxLevel) ShowNewReward(CommonUtility::GetGhostReward(curGhostLevel + 2));
        // Fetched again because many frames have passed since the car was read above, and the
        // store may have changed meanwhile.
        if (const PlayerCarData* upgraded = data.GetCurrentPlayerCarData())
            AchievementManager::Instance().ProcessCarLevelUp(upgraded->playerCarBaseData.GhostLevel);
    }

    SetActive(tapContinueBtn.Get(), true);
    // The last tap left this true, and without the reset the screen would close at once. There is
    // no wait between showing the button and this line, so a new tap cannot be wiped out.
    endExpShow = false;
    while (!endExpShow) co_await engine::NextFrame();

    Release();
    SetActive(expPanel.Get(), false);
    if (WinOrLoseText) {
        // The title was faded to 0 near the start of this routine, so its opacity is put back
        // before it is hidden.
        SetAlpha(WinOrLoseText.Get(), 1);
        SetActive(&WinOrLoseText->gameObject(), false);
    }
    if (GameManager* game = GameManager::Instance) game->ClearGame();
    if (MeshToTextureGenerator* pictures = MeshToTextureGenerator::Instance) pictures->ClearTexture();
    const bool outcome = win;
    // The copy dropped by AnimatReward lives on after its fall and is removed here, once the
    // player has tapped.
    if (copyObj) engine::Destroy(copyObj.Get());
    copyObj = nullptr;
    animationRunning = false;
    if (CarUtility::IsFirstCanUpgradeCar()) ComeBackToModeSelectUI();
    else ComeBackToGameSelectUI(outcome);
}

// Lets the earned reward fall while the real frame becomes free for the next preview. The frame
// has to be copied before Release, which hides it and destroys the part attached to it.
engine::Routine GameResultUI::AnimatReward() {
    if (!RewardImage) co_return;
    engine::GameObject& frame = RewardImage->gameObject();
    engine::GameObject* copy = engine::Instantiate(&frame, frame.transform().parent());
    copy->transform().set_localPosition(frame.transform().localPosition());
    copy->transform().set_localScale(frame.transform().localScale());
    copyObj = copy;
    Release();
    const engine::Vector3 from = originalRewardImagePos;
    const engine::Vector3 to(0, -350, 0);
    // The fall takes one second of unscaled time, and after half a second the copy is halfway to y
    // -350. The copy is tested again after the wait, since it may be destroyed in between.
    for (float t = 0; t < 1 && copyObj;) {
        co_await engine::NextFrame();
        t = std::min(1.0f, t + engine::Time::unscaledDeltaTime());
        if (copyObj) copyObj->transform().set_localPosition(engine::Vector3::Lerp(from, to, t));
    }
}

// Empties the reward frame. It runs before a new preview, when the frame is dropped and when the
// screen closes. The reference is cleared, so a repeated call finds nothing to destroy.
void GameResultUI::Release() {
    // With auto-destroy the renderer destroys the part once drawn; one still queued goes here.
    if (meshObjectForReward) engine::Destroy(meshObjectForReward.Get());
    meshObjectForReward = nullptr;
    if (RewardImage) SetActive(&RewardImage->gameObject(), false);
}

// For a size of 100, an aspect of 2 gives 100 x 50 and an aspect of 0.5 gives 50 x 100. The
// negated test also catches NaN, so an unusable aspect yields the full square instead of a
// division by zero.
engine::Vector2 GameResultUI::FitIntoSquare(float aspect, float size) {
    if (!(aspect > 0)) return engine::Vector2(size, size);
    return aspect > 1 ? engine::Vector2(size, size / aspect) : engine::Vector2(size * aspect, size);
}

// Builds the part as a child of the reward frame. The caller owns the result and has to hand it to
// the renderer or destroy it. Null means the part could not be built; a type or index that finds
// no part is also logged.
engine::GameObject* GameResultUI::CreateRewardPart(const GameReward& reward) {
    ResourcesManager* resources = ResourcesManager::Instance;
    if (!resources || !RewardImage) return nullptr;
    // Part indices use the low 8 bits of the parameter: 0x0103 selects part 3. Decal groups do not
    // pass through here and use the whole parameter.
    const uint8_t param = static_cast<uint8_t>(reward.RewardParam & 0xFF);
    engine::RectTransform* frame = RewardImage->rectTransform();
    const float width = frame ? frame->rect().width : 0.0f;
    engine::Transform* parent = &RewardImage->transform();
    const PlayerCarData* car = GameDataManager::Instance().GetCurrentPlayerCarData();
    switch (static_cast<RewardType>(reward.RewardType)) {
    case RewardType::WheelPart: {
        const auto& wheels = ConfigFileManager::Instance().GetWheelConfigs();
        const auto wheel = wheels.find(param);
        if (wheel == wheels.end()) break;
        engine::GameObject* model = resources->CreateCarWheel(wheel->second.WheelModelName);
        if (model) TuneItemButton::InitWheelOnUI(model, width, parent);
        return model;
    }
    // Spoilers and hoods belong to the configuration of the current car, so without a car there is
    // nothing to look up. Wheels come from one table and need no car.
    case RewardType::SpoilerPart:
        if (!car) break;
        return TuneItemButton::InitSpoilerOnUI(
            param, CarUtility::GetCarConfigByCarIndex(car->playerCarBaseData.carIndex), width, parent);
    case RewardType::HoodPart: {
        if (!car) break;
        const HoodConfig* hood =
            CarUtility::GetCarConfigByCarIndex(car->playerCarBaseData.carIndex).GetHoodConfig(param);
        if (!hood) break;
        engine::GameObject* model = resources->CreateCarHood(hood->HoodModelName);
        if (model) TuneItemButton::InitHoodOnUI(model, width, parent);
        return model;
    }
    default: break;
    }
    engine::Log::Warning("No part to show for the reward of type " + std::to_string(reward.RewardType) + " and " +
                         std::to_string(param));
    return nullptr;
}

// Fills the frame with a single reward. The old preview is always removed first, so an empty
// reward leaves the frame hidden. The three kinds of picture are switched off before the switch
// turns on the one that fits.
void GameResultUI::ShowNewReward(const std::optional<GameReward>& reward) {
    Release();
    // No reward (beyond the table): no preview.
    if (!reward || !RewardImage) return;
    SetActive(&RewardImage->gameObject(), true);
    RewardImage->transform().set_localPosition(originalRewardImagePos);
    SetActive(UnderLightGo.Get(), false);
    if (itemImage) SetActive(&itemImage->gameObject(), false);
    if (RenderTextureImage) SetActive(&RenderTextureImage->gameObject(), false);
    switch (static_cast<RewardType>(reward->RewardType)) {
    case RewardType::WheelPart:
    case RewardType::SpoilerPart:
    case RewardType::HoodPart:
        // The part is drawn into the render image; a part that cannot be built leaves it empty.
        if (engine::GameObject* part = CreateRewardPart(*reward); part && RenderTextureImage) {
            // Remembered so that Release can destroy the part if it is still waiting to be drawn
            // when the preview changes.
            meshObjectForReward = part;
            SetActive(&RenderTextureImage->gameObject(), true);
            MeshToTextureGenerator::Render(RenderTextureImage.Get(), part, true);
        } else if (part) {
            // Without a render image nothing would draw the part or take it over, and it would
            // stay behind as a child of the frame.
            engine::Destroy(part);
        }
        break;
    case RewardType::UnderLightPart: SetActive(UnderLightGo.Get(), true); break;
    case RewardType::DecalGroup:
        if (itemImage) {
            const int group = reward->RewardParam;
            if (auto picture = DecalUtility::LoadDecalPicture(group, 0)) {
                itemImage->set_texture(picture);
                if (engine::RectTransform* rect = itemImage->rectTransform())
                    rect->set_sizeDelta(FitIntoSquare(DecalUtility::GetDecalApsect(group, 0), itemImageSize));
                SetActive(&itemImage->gameObject(), true);
            } else {
                engine::Log::Warning("No picture for the reward's decal group " + std::to_string(group));
            }
        }
        break;
    default: break;
    }
    if (RewardText) RewardText->set_text(RewardCaption(reward->RewardType));
}

// A first race on the track counts as a record. Otherwise the time has to be strictly better:
// against a best of 62.5, a time of 60 is a new record, while 62.5 again shows the old best.
void GameResultUI::SetHistoryText(float time) {
    if (!historyRecordText) return;
    LocalizeManager& loc = LocalizeManager::Instance();
    if (curBestRecord < 0 || time < curBestRecord) {
        historyRecordText->set_text(loc.Translate("newRecord"));
        return;
    }
    std::string best;
    Utility::FormatTime(curBestRecord, best);
    historyRecordText->set_text(FormatPlaceholders(loc.Translate("history"), {best}));
}

// Just raises the flag; RewardAnimation sees it on a later frame and does the clearing and
// leaving. A call before the routine has reached its wait has no lasting effect, because the flag
// is reset there.
void GameResultUI::OnEndShowExp() {
    endExpShow = true;
    SoundPlayer::PlayClickButtonSoundBig();
}

// Static, so GameUI can also take this way out when a race is broken off, without needing the
// result screen. The start screen is opened before the subscribers hear of it.
void GameResultUI::ComeBackToGameSelectUI(bool winOrLose) {
    if (UIManager* ui = UIManager::Instance) ui->ShowUI(UIType::StartUI);
    CameBackToGhostSelect.Invoke(winOrLose);
}

void GameResultUI::ComeBackToModeSelectUI() {
    if (UIManager* ui = UIManager::Instance) ui->ShowUI(UIType::StartUI);
    CameBackToModeSelect.Invoke();
}

} // namespace DevAroridi
