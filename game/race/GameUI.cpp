/*
 * Runs the display seen while driving: dial, speed, times, distances, messages, countdown and road
 * signs. Init binds the widgets once, and StartGame resets them for a race and starts the routine
 * that refreshes the time texts until EndGame. Update moves the message panel, the signs and the
 * countdown on by one frame, while UpdateCarBoard follows the player's car. Widgets may be missing
 * from the layout, so they are tested before use. ForceFadeToGameSelectUI breaks a race off and
 * returns to ghost selection.
 */
#include "game/race/GameUI.h"

#include "game/frame/GameDataManager.h"
#include "game/frame/SoundPlayer.h"
#include "game/frame/Utility.h"
#include "game/race/CameraManager.h"
#include "game/race/DriveControlUI.h"
#include "game/race/GameManager.h"
#include "game/race/GameMessageManager.h"
#include "game/race/GameResultUI.h"
#include "game/race/InputManager.h"
#include "game/race/MobileInput.h"
#include "game/race/PauseDialog.h"
#include "game/track/TrafficSignalManager.h"
#include "game/ui/BGUI.h"
#include "game/ui/UIManager.h"
#include "game/vehicle/Car.h"
#include "game/vehicle/CarManager.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

#include <cmath>

namespace DevAroridi {

engine::SingleInstance<GameUI> GameUI::Instance;

namespace {
// Null while there is no car manager or no player car yet, so callers have to test the result.
Car* PlayerCar() {
    CarManager* cars = CarManager::Instance;
    return cars ? cars->MyCar.Get() : nullptr;
}
template <class T>
T* Find(const char* name, const engine::GameObject* parent) {
    engine::GameObject* go = UIManager::FindUIByName(name, parent);
    return go ? go->GetComponent<T>() : nullptr;
}
// The order is part of the logic: UpdateSignals uses the numeric signal type as an index into the
// signs found under these names. Moving a name would show the wrong sign.
const char* const SignalNames[] = {"TurnRightLittle", "TurnLeftLittle", "TurnRightBig",
                                   "TurnLeftBig",     "Obstacle",       "Straight"};
} // namespace

// Also called by ShowMessage and ShowCountDownMessage, so a text that arrives before StartGame
// finds its widgets. The guard keeps the listeners and the sign list from being added twice.
void GameUI::Init() {
    if (haveInit) return;
    haveInit = true;
    engine::GameObject* self = &gameObject();
    if (!GetComponent<DriveControlUI>()) gameObject().AddComponent<DriveControlUI>();

    gearNumber = Find<engine::Text>("GearNumber", self);
    SpeedKMHText = Find<engine::Text>("SpeedKMHText", self);
    CountdownText = Find<engine::Text>("CountdownText", self);
    RacingTimes = Find<engine::Text>("RacingTime", self);
    MetersToGoal = Find<engine::Text>("DstanceToDest", self);
    AdvanceRivalMeter = Find<engine::Text>("AdvancedDistance", self);
    GameMessageText = Find<engine::Text>("MessagePanelText", self);
    forceShutDownBG = Find<engine::Image>("forceShutDownBG", self);
    backMirrorImage = Find<engine::RawImage>("BackMirrorImage", self);
    GearButtons = UIManager::FindUIByName("GearButtons", self);
    reverseWarningUI = Find<engine::CanvasGroup>("ReverseWarning", self);
    rivalNameText = Find<engine::Text>("RivalNamePanelText", self);
    // The rival's name is another player's own text: shown as typed, never as markup.
    if (rivalNameText) rivalNameText->set_supportRichText(false);
    blueBoardCircle = Find<engine::Image>("blueCircle", self);
    redBoardCircle = Find<engine::Image>("redCircle", self);
    // Fading and scaling act on the text's parent panel. Without a CanvasGroup there, ShowMessage
    // shows nothing.
    if (GameMessageText && GameMessageText->transform().parent())
        GameMessageUI = GameMessageText->transform().parent()->gameObject().GetComponent<engine::CanvasGroup>();

    auto wire = [self](const char* name, std::function<void()> action) {
        if (auto* button = Find<engine::Button>(name, self)) button->onClick.AddListener(self, std::move(action));
    };
    wire("SwitchCamera", [] {
        if (CameraManager* cameras = CameraManager::Instance) cameras->SwithCarCamera();
    });
    wire("PauseButton", [this] {
        if (pauseDialog) pauseDialog->Show();
    });
    // The current input is looked up at the press, so the gear buttons act on whichever input is
    // in use at that moment.
    auto shift = [](bool up) {
        InputManager* input = InputManager::Instance;
        if (!input || !input->CurrentInput) return;
        if (up) input->CurrentInput->OnPollGearsAdd();
        else input->CurrentInput->OnPollGearsDec();
    };
    wire("AddGear", [shift] { shift(true); });
    wire("DecGear", [shift] { shift(false); });

    if (RacingTimes) RacingTimes->set_text("");
    if (GameMessageText) GameMessageText->set_text("");
    if (GameMessageUI) GameMessageUI->gameObject().SetActive(false);
    // The object switched off is the mirror image's grandparent, not the image itself, so that is
    // the one to switch on again to show the mirror.
    if (engine::GameObject* mirror = BackMirrorImgae() ? &BackMirrorImgae()->gameObject() : nullptr)
        if (auto* p = mirror->transform().parent(); p && p->parent()) p->parent()->gameObject().SetActive(false);
    if (engine::GameObject* dialog = UIManager::FindUIByName("PauseInGameDialog", self)) {
        pauseDialog = dialog->GetComponent<PauseDialog>() ? dialog->GetComponent<PauseDialog>()
                                                          : dialog->AddComponent<PauseDialog>();
        // Prepared here, so the pause button has nothing left to do but call Show.
        pauseDialog->Init();
        dialog->SetActive(false);
    }
    if (forceShutDownBG) forceShutDownBG->gameObject().SetActive(false);
    if (reverseWarningUI) reverseWarningUI->gameObject().SetActive(false);

    if (engine::GameObject* signals = UIManager::FindUIByName("SignalsUI", self)) {
        signals->SetActive(true);
        for (const char* name : SignalNames) {
            engine::GameObject* sign = UIManager::FindUIByName(name, signals);
            if (sign) sign->SetActive(false);
            // A missing sign is stored as null on purpose: skipping it would shift the ones after
            // it away from their signal types.
            allSignals.push_back(sign);
        }
    }
}

// Prepares the display for a race. The player's car need not exist yet: the dial then keeps its
// earlier scale, and UpdateCarBoard rebuilds it once a car with another engine limit appears.
void GameUI::StartGame() {
    Init();
    initCarBoard();
    if (BGUI* bg = BGUI::Instance) bg->HideBGAtOnce();
    lastSpeed = 0;
    // Stopped first, so that starting again without EndGame does not leave two refresh routines
    // running.
    StopCoroutine("RepeatTimeUI");
    StartCoroutine("RepeatTimeUI", RepeatTimeUI());
    const Car* car = PlayerCar();
    // The gear buttons are for cars with manual gears; with automatic gears, or without a car,
    // they are hidden.
    if (GearButtons) GearButtons->SetActive(car && !car->IsATGears);
    GameMessageManager::Instance().ShowGameStartTitle();
    ShowReverseWaring(false);
    // A sign from the last race may still be lit when the new one starts.
    if (curSignal) curSignal->SetActive(false);
    curSignal = nullptr;
}

void GameUI::EndGame() { StopCoroutine("RepeatTimeUI"); }

// Refreshes the texts at once and then at a fixed interval instead of on each frame. The loop has
// no end of its own; EndGame stops it by name.
engine::Routine GameUI::RepeatTimeUI() {
    while (true) {
        UpdateTimeUI();
        co_await engine::WaitForSeconds(TimeUIInterval);
    }
}

// The scale starts at the bottom, at -90 degrees, and runs 270 degrees clockwise. On a dial of
// 8000, label 4 lies at -225 degrees, the upper left, and label 8 at -360, the right-hand side.
float GameUI::DialLabelAngle(int k, int maxRPMOnBoard) {
    if (maxRPMOnBoard <= 0) return -90;
    return -90.0f - 270.0f * 1000.0f * static_cast<float>(k) / static_cast<float>(maxRPMOnBoard);
}

// RPMScale is the fill that stands for the full scale, so 4000 on a dial of 8000 fills half of
// RPMScale. A dial that is not set up yet gives 0 and not a division by zero.
float GameUI::RPMFill(float rpm, int maxRPMOnBoard) {
    return maxRPMOnBoard > 0 ? rpm * RPMScale / static_cast<float>(maxRPMOnBoard) : 0.0f;
}

// The red zone covers the share of the dial above the normal limit. With a full scale of 8000 and
// a limit of 6000 it is a quarter of RPMScale.
float GameUI::RedZoneFill(int maxRPMOnBoard, float maxNormalRPM) {
    return maxRPMOnBoard > 0
               ? (static_cast<float>(maxRPMOnBoard) - maxNormalRPM) * RPMScale / static_cast<float>(maxRPMOnBoard)
               : 0.0f;
}

// Rebuilds the dial for the player's car. Without a car the limits read last stay in force. The
// old labels are destroyed first, or they would pile up under the new ones.
void GameUI::initCarBoard() {
    const Car* car = PlayerCar();
    if (car) {
        MaxEngineRPM = car->CarConfig.MaxEngineRPM;
        MaxNormalRPM = car->CarConfig.MaxNormalRPM;
        MaxRPMOnBoard = DialFullScale(MaxEngineRPM);
    }
    if (redBoardCircle) redBoardCircle->set_fillAmount(RedZoneFill(MaxRPMOnBoard, MaxNormalRPM));
    for (auto& label : gearNumbers)
        if (label) engine::Destroy(label.Get());
    gearNumbers.clear();
    engine::GameObject* templateGo = UIManager::FindUIByName("gearTextTemplate", &gameObject());
    if (!templateGo || MaxRPMOnBoard <= 0) return;
    templateGo->SetActive(false);
    // The template's height above its parent's origin serves as the radius of the label circle.
    // With a radius of 100, label 4 of 8 lands near (-70.7, 70.7).
    const float r = templateGo->transform().localPosition().y;
    const engine::Vector3 scale = templateGo->transform().localScale();
    engine::Transform* parent = templateGo->transform().parent();
    // One label per thousand: a full scale of 8000 gives 1 to 8, and the zero point gets none.
    for (int k = 1; k <= MaxRPMOnBoard / 1000; ++k) {
        engine::GameObject* label = engine::Instantiate(templateGo, parent);
        // The template was just hidden and its copies start hidden too, so they have to be
        // switched on.
        label->SetActive(true);
        label->transform().set_localScale(scale);
        if (auto* text = label->GetComponent<engine::Text>()) text->set_text(std::to_string(k));
        const float theta = DialLabelAngle(k, MaxRPMOnBoard) * engine::Mathf::Deg2Rad;
        label->transform().set_localPosition(engine::Vector3(r * std::cos(theta), r * std::sin(theta), 1));
        gearNumbers.push_back(label);
    }
}

void GameUI::UpdateCarBoard() {
    Car* car = PlayerCar();
    if (!car) return;
    // The dial follows the car made after the display started.
    if (MaxEngineRPM != car->CarConfig.MaxEngineRPM) initCarBoard();
    if (blueBoardCircle)
        blueBoardCircle->set_fillAmount(RPMFill(static_cast<float>(car->GetDisplayCurrentEngineRPM()), MaxRPMOnBoard));
    // The text is rewritten on a gear change and not on each call.
    if (car->CurrentGear != curGearNumber) {
        curGearNumber = car->CurrentGear;
        if (gearNumber) gearNumber->set_text(std::to_string(curGearNumber));
    }
    // The shown speed closes a part of the gap per call. With a step of 0.02 seconds that is a
    // tenth, so from 0 towards 100 it runs 10, 19, 27.1, and the last is shown as 27.
    lastSpeed = engine::Mathf::Lerp(lastSpeed, car->SpeedKMPH(), engine::Time::fixedDeltaTime() * 5);
    if (SpeedKMHText) SpeedKMHText->set_text(std::to_string(static_cast<int>(lastSpeed)));
}

void GameUI::UpdateTimeUI() {
    GameManager* game = GameManager::Instance;
    if (!game) return;
    // Time driven is the total less what is left: 120 in total with 45 left shows 75 seconds.
    Utility::FormatTime(game->TotalTime() - game->LeftTime(), racingTimeBuffer);
    if (RacingTimes) RacingTimes->set_text(racingTimeBuffer);
    Utility::FormatDistance(game->GetMeterToGoal(), metesToGoalBuffer, false);
    if (MetersToGoal) MetersToGoal->set_text(metesToGoalBuffer);
    const float lead = CarManager::Instance ? CarManager::Instance->AdvanceRivalDistance() : 0.0f;
    // The cast drops the fraction towards zero, so a lead of 12.9 reads 12 and -12.9 reads -12.
    advanceRivalBuffer = std::to_string(static_cast<int>(lead));
    if (AdvanceRivalMeter) AdvanceRivalMeter->set_text(advanceRivalBuffer);
}

void GameUI::Update() {
    const float dt = engine::Time::deltaTime();
    UpdateMessage(dt);
    UpdateSignals();
    if (CountdownText && CountdownText->gameObject().activeSelf() && countdownScale_ < 1) {
        // The countdown text grows from 0.3 to full size, a span of 0.7, in CountdownScaleTime
        // seconds. The minimum holds it at exactly 1, which also ends the growth.
        countdownScale_ = std::min(1.0f, countdownScale_ + dt * (0.7f / CountdownScaleTime));
        CountdownText->transform().set_localScale(engine::Vector3(countdownScale_, countdownScale_, 1));
    }
}

// Each call that shows a text starts the growth again from 0.3, so successive numbers pop up one
// by one. Hiding leaves text and scale alone.
void GameUI::ShowCountDownMessage(const std::string& text, bool show) {
    Init();
    if (!CountdownText) return;
    CountdownText->gameObject().SetActive(show);
    if (!show) return;
    CountdownText->set_text(text);
    countdownScale_ = 0.3f;
    CountdownText->transform().set_localScale(engine::Vector3(countdownScale_, countdownScale_, 1));
}

// A Normal message is dropped while an Important one still has time left, but it may replace one
// that is already fading out. An Important message replaces whatever is on show. The timer
// restarts with the new text.
void GameUI::ShowMessage(const std::string& msg, GameMessageType type, float showTime, bool fadeIn) {
    Init();
    if (isShowWarningMessage && type == GameMessageType::Normal && currentMsgType == GameMessageType::Important) return;
    if (!GameMessageUI || !GameMessageText) return;
    GameMessageUI->gameObject().SetActive(true);
    GameMessageText->set_text(msg);
    GameMessageText->set_color(engine::Color(1, 1, 1, 1));
    WarningMessageTimeLeft = showTime;
    // This value sets both opacity and scale. A message without fade-in starts at 1, so
    // UpdateMessage has nothing left to grow.
    const float alpha = fadeIn ? 0.1f : 1.0f;
    GameMessageUI->set_alpha(alpha);
    GameMessageUI->transform().set_localScale(engine::Vector3(alpha, alpha, 1));
    currentMsgType = type;
    isShowWarningMessage = true;
}

// Works in two phases: while the time runs the panel grows to full size, and afterwards it fades
// and is switched off. The type falls back to Normal when the time is up, and the fade begins on
// the next call.
void GameUI::UpdateMessage(float dt) {
    if (!GameMessageUI) return;
    if (isShowWarningMessage) {
        WarningMessageTimeLeft -= dt;
        if (WarningMessageTimeLeft <= 0) {
            isShowWarningMessage = false;
            currentMsgType = GameMessageType::Normal;
        }
        float alpha = GameMessageUI->alpha();
        if (alpha < 1) {
            alpha = engine::Mathf::Lerp(alpha, 1, dt / FadeInTime);
            GameMessageUI->set_alpha(alpha);
            GameMessageUI->transform().set_localScale(engine::Vector3(alpha, alpha, 1));
        }
    } else if (GameMessageUI->gameObject().activeSelf()) {
        float alpha = GameMessageUI->alpha();
        // Each step removes a share of what is left, so the opacity nears 0 without reaching it:
        // with a quarter per frame it goes 1, 0.75, 0.56. At 0.1 or less the panel is therefore
        // switched off outright.
        if (alpha > 0.1f) {
            GameMessageUI->set_alpha(engine::Mathf::Lerp(alpha, 0, dt / FadeOutTime));
        } else {
            GameMessageUI->gameObject().SetActive(false);
        }
    }
}

// A new signal replaces the sign on show and restarts its time. A type outside the list, or one
// whose sign is missing, shows no sign but still plays the warning sound.
void GameUI::UpdateSignals() {
    if (std::optional<TrafficSignal> signal = TrafficSignalManager::Instance().GetNextSignal()) {
        if (curSignal) curSignal->SetActive(false);
        const int index = static_cast<int>(signal->SignalType);
        curSignal = index >= 0 && index < static_cast<int>(allSignals.size()) ? allSignals[index].Get() : nullptr;
        if (curSignal) curSignal->SetActive(true);
        SoundPlayer::PlayWarningSound();
        curShowSignalTime = 0;
        return;
    }
    if (!curSignal) return;
    curShowSignalTime += engine::Time::deltaTime();
    if (curShowSignalTime > totalShowSignalTime) {
        curSignal->SetActive(false);
        curSignal = nullptr;
    }
}

// Repeated calls with true change nothing, so a caller may report wrong-way driving again and
// again without restarting the blinking.
void GameUI::ShowReverseWaring(bool show) {
    if (!reverseWarningUI) return;
    if (!show) {
        isShowingReverseWaring = false;
        StopCoroutine("ReverseWarning");
        reverseWarningUI->gameObject().SetActive(false);
        return;
    }
    if (isShowingReverseWaring) return;
    isShowingReverseWaring = true;
    reverseWarningUI->gameObject().SetActive(true);
    StartCoroutine("ReverseWarning", ReverseWarningRoutine());
}

engine::Routine GameUI::ReverseWarningRoutine() {
    while (isShowingReverseWaring && reverseWarningUI) {
        // The sine is moved from -1..1 to 0..1 to serve as an opacity. At 8 radians per second one
        // blink takes about 0.79 seconds.
        reverseWarningUI->set_alpha((std::sin(8.0f * static_cast<float>(engine::Time::time())) + 1) / 2);
        co_await engine::NextFrame();
    }
}

engine::Text* GameUI::GetRivalNameText() const { return rivalNameText.Get(); }

engine::RawImage* GameUI::BackMirrorImgae() const { return backMirrorImage.Get(); }

// Gives the panel around the rival's name, so that name and background can be shown or hidden
// together. It is null when the text or its parent is missing.
engine::GameObject* GameUI::GetRivalNameUI() const {
    if (!rivalNameText || !rivalNameText->transform().parent()) return nullptr;
    return &rivalNameText->transform().parent()->gameObject();
}

void GameUI::ForceFadeToGameSelectUI() { StartCoroutine("ForceShutDown", ForceShutDownRoutine()); }

engine::Routine GameUI::ForceShutDownRoutine() {
    if (forceShutDownBG) {
        forceShutDownBG->gameObject().SetActive(true);
        co_await Utility::FadeAlpha(forceShutDownBG, 0.0f, 1.0f, ShutDownFadeTime);
        forceShutDownBG->gameObject().SetActive(false);
    } else {
        // Without the cover image the routine waits just as long, so the race ends after the same
        // delay.
        co_await engine::WaitForSecondsRealtime(ShutDownFadeTime);
    }
    if (GameManager* game = GameManager::Instance) game->ClearGame();
    EndGame();
    // The race may be broken off while paused. Time scale and sound are global, so without these
    // two lines the front end would stay frozen and silent.
    engine::Time::set_timeScale(1);
    engine::AudioListener::set_pause(false);
    // A race broken off is passed on as not won.
    GameResultUI::ComeBackToGameSelectUI(false);
    // Last: hiding the screen ends this routine.
    gameObject().SetActive(false);
}

} // namespace DevAroridi
