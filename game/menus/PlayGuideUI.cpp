/*
 * Runs two tutorials on one shared overlay object. The how-to-play guide moves through two steps:
 * Show freezes the game with the steering hint, OnContinue releases it and starts a timed routine,
 * the routine freezes it again with the brake hint, and the next OnContinue finishes. The rookie
 * guide copies a menu button onto the overlay, keeps the copy over the original in Update and
 * passes the press on after closing. Finished guides are recorded in the stored settings, which
 * both check before they open.
 */
#include "game/menus/PlayGuideUI.h"

#include "game/frame/LocalizeManager.h"
#include "game/frame/SoundPlayer.h"
#include "game/menus/GuideIndicatorAnimation.h"
#include "game/ui/UIManager.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/settings/StoredSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace DevAroridi {

engine::SingleInstance<PlayGuideUI> PlayGuideUI::Instance;

// Init is called here on each request, and its flag makes all but the first call return at once.
// The child references are therefore set before a caller can use them.
PlayGuideUI* PlayGuideUI::GetInstance() {
    if (!Instance && UIManager::GetUIRoot()) Instance = &UIManager::AttachOverlay<PlayGuideUI>("PlayGuideUI");
    if (Instance) Instance->Init();
    return Instance;
}

void PlayGuideUI::Init() {
    if (haveInit_) return;
    haveInit_ = true;
    Instance = this;
    engine::GameObject* self = &gameObject();
    guideInGame = &UIManager::RequireUI("guideInGame", self);
    guideInGame->SetActive(false);
    steerGuideGo = &UIManager::RequireUI("steerGuide", guideInGame.Get());
    brakeGuideGo = &UIManager::RequireUI("brakeGuide", guideInGame.Get());
    for (const char* name : {"ContinueButton", "blackBG"})
        UIManager::RequireUI<engine::Button>(name, guideInGame.Get()).onClick.AddListener(this, [this] {
            OnContinue();
        });
    rookieGuide = &UIManager::RequireUI("rookieGuide", self);
    rookieGuide->SetActive(false);
    UIManager::RequireUI("guideIndicator", rookieGuide.Get()).AddComponent<GuideIndicatorAnimation>();
    rookieGuideText = &UIManager::RequireUI<engine::Text>("guideText", rookieGuide.Get());
    rookieGuideIndicator = &UIManager::RequireUI("GuideGo", rookieGuide.Get());
    UIManager::RequireUI<engine::Button>("SkipButton", rookieGuide.Get()).onClick.AddListener(this, [this] {
        OnSkipRookieGuide();
    });
}

bool PlayGuideUI::IsFinishedHowToPlayGuide() const { return engine::StoredSettings::HasKey(HowToPlayGuideKey); }
void PlayGuideUI::SetFinishedHowToPlayGuide() { engine::StoredSettings::SetInt(HowToPlayGuideKey, 1); }

// Each step has a key of its own with the number appended, such as DoneStepGuideKey3 for step 3.
// The key's presence is what counts; the stored 1 is not read.
bool PlayGuideUI::IsDoneStepGuide(int stepCount) {
    return engine::StoredSettings::HasKey(DoneStepGuideKey + std::to_string(stepCount));
}

void PlayGuideUI::SetDoneStepGuide(int stepCount) {
    engine::StoredSettings::SetInt(DoneStepGuideKey + std::to_string(stepCount), 1);
}

// Puase and UnPause set fixed values and do not count calls, so one UnPause ends any number of
// pauses and the time scale returns to 1, whatever it was before.
void PlayGuideUI::Puase() {
    engine::Time::set_timeScale(0);
    engine::AudioListener::set_pause(true);
}

void PlayGuideUI::UnPause() {
    engine::Time::set_timeScale(1);
    engine::AudioListener::set_pause(false);
}

void PlayGuideUI::Show() {
    if (IsFinishedHowToPlayGuide()) return;
    gameObject().SetActive(true);
    guideInGame->SetActive(true);
    steerGuideGo->SetActive(true);
    brakeGuideGo->SetActive(false);
    guideStep = 1;
    Puase();
}

void PlayGuideUI::OnContinue() {
    SoundPlayer::PlayClickButtonSoundBig();
    if (guideStep == 1) {
        // Step 2 begins here, before the brake hint is visible, so it covers both the wait and the
        // hint. CancelHowToPlayGuide relies on that.
        guideStep = 2;
        UnPause();
        brakeRoutine_ = StartCoroutine(ShowBrakeGuideLater());
    } else if (guideStep == 2) {
        guideInGame->SetActive(false);
        gameObject().SetActive(false);
        UnPause();
        // Recorded only after the second hint, so a race left before this point leaves the guide
        // to be shown again.
        SetFinishedHowToPlayGuide();
    }
}

engine::Routine PlayGuideUI::ShowBrakeGuideLater() {
    // Hiding this also takes away the continue buttons, so OnContinue cannot finish step 2 before
    // the brake hint has appeared.
    guideInGame->SetActive(false);
    co_await engine::WaitForSeconds(BrakeHintDelay);
    guideInGame->SetActive(true);
    steerGuideGo->SetActive(false);
    brakeGuideGo->SetActive(true);
    Puase();
}

void PlayGuideUI::CancelHowToPlayGuide() {
    if (brakeRoutine_) StopCoroutine(brakeRoutine_);
    brakeRoutine_ = {};
    // The game is released only if this guide may have frozen it: step 2 covers the wait and the
    // brake hint, and a visible guideInGame covers the steering hint of step 1. Otherwise the time
    // scale is left alone.
    if (guideStep == 2 || (guideInGame && guideInGame->activeSelf())) UnPause();
    if (guideInGame) guideInGame->SetActive(false);
    // The overlay object is shared, so it stays active while a rookie step is open.
    if (!rookieGuide || !rookieGuide->activeSelf()) gameObject().SetActive(false);
    // The guide starts over at the next race: it was not finished.
    guideStep = 1;
}

void PlayGuideUI::ShowRookieGuide(int stepCount, engine::GameObject* buttonGoToGuide, bool invoke) {
    // A finished step or a missing target returns before anything changes, even when another step
    // is open.
    if (IsDoneStepGuide(stepCount) || !buttonGoToGuide) return;
    // One step at a time: a step still open gives way without being marked done.
    if (copyedGuideButton) engine::DestroyImmediate(copyedGuideButton.Get());
    gameObject().SetActive(true);
    rookieGuide->SetActive(true);
    CurStepCount = stepCount;
    invokeButtonFuction = invoke;
    currentDestButton = buttonGoToGuide;
    engine::GameObject* copy = engine::Instantiate(buttonGoToGuide, &rookieGuide->transform());
    copy->SetActive(true);
    copy->transform().SetAsLastSibling();
    // Moved last after the copy, so that the pointer is drawn over the button; the other way round
    // the copy would cover it.
    rookieGuideIndicator->transform().SetAsLastSibling();
    copy->transform().set_localScale(buttonGoToGuide->transform().localScale());
    // A target without a Button gives a copy that cannot be pressed, and then only the skip button
    // closes the step.
    if (auto* button = copy->GetComponent<engine::Button>())
        button->onClick.AddListener(this, [this] { OnClickRookieButton(); });
    copyedGuideButton = copy;

    // Only x changes, to a fixed place for steps 0 to 5. Any other step keeps the x of the
    // previous hint, because the position is read back from the text itself.
    engine::Vector3 pos = rookieGuideText->transform().localPosition();
    if (stepCount == 2 || stepCount == 4 || stepCount == 5) pos.x = -361;
    else if (stepCount == 0 || stepCount == 3) pos.x = 366;
    else if (stepCount == 1) pos.x = -312;
    rookieGuideText->transform().set_localPosition(pos);
    rookieGuideText->set_text(LocalizeManager::Instance().Translate("rookieGuide" + std::to_string(stepCount)));
    // Places the copy and the pointer at once, so they do not show at their old positions until
    // the next frame.
    Update();
}

// Follows the original on every frame, so the copy stays over a button that moves or changes size
// while its screen settles.
void PlayGuideUI::Update() {
    if (!rookieGuide || !rookieGuide->activeSelf() || !currentDestButton || !copyedGuideButton) return;
    const engine::Vector3 target = currentDestButton->transform().position();
    rookieGuideIndicator->transform().set_position(target);
    copyedGuideButton->transform().set_position(target);
    auto* from = dynamic_cast<engine::RectTransform*>(&currentDestButton->transform());
    auto* to = dynamic_cast<engine::RectTransform*>(&copyedGuideButton->transform());
    if (from && to) to->set_sizeDelta(from->rect().size());
}

void PlayGuideUI::OnClickRookieButton() {
    // Target and flag are taken first, and the guide is closed before the original's click runs.
    // That click may open the next step, which a later close would shut and mark as done.
    engine::Ref<engine::GameObject> target = currentDestButton;
    const bool invoke = invokeButtonFuction;
    CloseCurrentRookieGuide();
    if (invoke && target)
        if (auto* button = target->GetComponent<engine::Button>()) button->onClick.Invoke();
}

void PlayGuideUI::OnSkipRookieGuide() { CloseCurrentRookieGuide(); }

void PlayGuideUI::CloseCurrentRookieGuide() {
    if (copyedGuideButton) engine::DestroyImmediate(copyedGuideButton.Get());
    copyedGuideButton = nullptr;
    rookieGuide->SetActive(false);
    gameObject().SetActive(false);
    SetDoneStepGuide(CurStepCount);
}

} // namespace DevAroridi
