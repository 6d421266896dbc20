#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SingleInstance.h"

#include <string>

namespace engine {
class Text;
}

namespace DevAroridi {

// The tutorial overlay. The how-to-play guide freezes the player's first race to explain
// steering and, 5 s after the player goes on, braking. The rookie guide darkens a menu screen
// and puts a working copy of one button on top with a bouncing pointer and a hint; each step
// is shown until its copy is pressed or the guide skipped, once per device.
class PlayGuideUI : public engine::Component {
public:
    static engine::SingleInstance<PlayGuideUI> Instance;
    static constexpr const char* HowToPlayGuideKey = "HowToPlayGuideKey";
    static constexpr const char* DoneStepGuideKey = "DoneStepGuideKey";
    static constexpr float BrakeHintDelay = 5.0f; // seconds of race between the two hints

    engine::Ref<engine::GameObject> steerGuideGo;
    engine::Ref<engine::GameObject> brakeGuideGo;
    engine::Ref<engine::GameObject> guideInGame;
    engine::Ref<engine::GameObject> rookieGuide;
    engine::Ref<engine::GameObject> rookieGuideIndicator;
    engine::Ref<engine::Text> rookieGuideText;
    int guideStep = 1;
    engine::Ref<engine::GameObject> copyedGuideButton;
    engine::Ref<engine::GameObject> currentDestButton;
    bool invokeButtonFuction = false;
    int CurStepCount = 0;

    // Made on first use under the UI root's child "PlayGuideUI"; none without a UI.
    static PlayGuideUI* GetInstance();
    void Init();
    // Starts the how-to-play guide (the first race's count-down).
    void Show();
    void ShowRookieGuide(int stepCount, engine::GameObject* buttonGoToGuide, bool invokeButtonFuction);
    void OnContinue();
    void OnClickRookieButton();
    void OnSkipRookieGuide();
    void CloseCurrentRookieGuide();
    // The race was left: a pending brake hint is dropped and the game runs again.
    void CancelHowToPlayGuide();
    bool IsFinishedHowToPlayGuide() const;
    void SetFinishedHowToPlayGuide();
    static bool IsDoneStepGuide(int stepCount);
    static void SetDoneStepGuide(int stepCount);
    void Puase();
    void UnPause();

    void Update() override;

private:
    engine::Routine ShowBrakeGuideLater();
    bool haveInit_ = false;
    engine::RoutineHandle brakeRoutine_{};
};

} // namespace DevAroridi
