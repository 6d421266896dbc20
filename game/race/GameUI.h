#pragma once
#include "game/race/GameMessageType.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SingleInstance.h"

#include <string>
#include <vector>

namespace engine {
class CanvasGroup;
class Image;
class RawImage;
class Text;
} // namespace engine

namespace DevAroridi {

class PauseDialog;

// The in-race screen (UIType GameUI): the rev dial with gear and speed, race time, distance to
// the finish, lead over the rival, the race message panel, the countdown, turn signs, the
// wrong-way warning, the rival's name panel, the mirror, the camera, pause and gear buttons and
// the driving controls. Attached by the UI manager to the UI root's child "GameUI".
class GameUI : public engine::Component {
public:
    static engine::SingleInstance<GameUI> Instance;
    static constexpr float RPMScale = 0.75f;
    static constexpr float FadeInTime = 0.15f;
    static constexpr float FadeOutTime = 0.3f;
    static constexpr float WarningMessageTime = 3.5f;
    static constexpr float totalShowSignalTime = 3.0f;
    static constexpr float TimeUIInterval = 0.091f;
    static constexpr float CountdownScaleTime = 0.15f;
    static constexpr float ShutDownFadeTime = 3.0f;

    engine::Ref<engine::Text> gearNumber, SpeedKMHText, CountdownText, RacingTimes, MetersToGoal, AdvanceRivalMeter,
        GameMessageText, rivalNameText;
    engine::Ref<PauseDialog> pauseDialog;
    engine::Ref<engine::Image> forceShutDownBG, blueBoardCircle, redBoardCircle;
    engine::Ref<engine::RawImage> backMirrorImage;
    engine::Ref<engine::GameObject> GearButtons;
    engine::Ref<engine::CanvasGroup> reverseWarningUI, GameMessageUI;
    std::vector<engine::Ref<engine::GameObject>> allSignals;
    std::vector<engine::Ref<engine::GameObject>> gearNumbers;
    bool haveInit = false;
    int curGearNumber = -100;
    float lastSpeed = 0;
    float MaxEngineRPM = 0;
    float MaxNormalRPM = 0;
    int MaxRPMOnBoard = 10000;
    std::string racingTimeBuffer, metesToGoalBuffer, advanceRivalBuffer;
    GameMessageType currentMsgType = GameMessageType::Normal;
    float WarningMessageTimeLeft = 0;
    bool isShowWarningMessage = false;
    bool isShowingReverseWaring = false;
    engine::Ref<engine::GameObject> curSignal;
    float curShowSignalTime = 0;

    void Awake() override { Instance = this; }
    void Update() override;
    void FixedUpdate() override { UpdateCarBoard(); }

    void Init();
    void StartGame();
    void EndGame();
    void ShowCountDownMessage(const std::string& text, bool show);
    void ShowMessage(const std::string& msg, GameMessageType type, float showTime, bool fadeIn);
    void ShowReverseWaring(bool show);
    engine::RawImage* BackMirrorImgae() const;
    engine::Text* GetRivalNameText() const;
    engine::GameObject* GetRivalNameUI() const;
    // The forced exit's fade: the cover over 3 s of real time, then the race is cleared and
    // ghost selection opens as after a lost race.
    void ForceFadeToGameSelectUI();

    void initCarBoard();
    void UpdateCarBoard();
    void UpdateTimeUI();
    void UpdateMessage(float deltaTime);
    void UpdateSignals();

    // The dial: the angle (degrees) of label k, and the fills for an rpm and the red zone.
    static float DialLabelAngle(int k, int maxRPMOnBoard);
    static float RPMFill(float rpm, int maxRPMOnBoard);
    static float RedZoneFill(int maxRPMOnBoard, float maxNormalRPM);
    static int DialFullScale(float maxEngineRPM) { return static_cast<int>(maxEngineRPM + 0.1f); }

private:
    engine::Routine RepeatTimeUI();
    engine::Routine ReverseWarningRoutine();
    engine::Routine ForceShutDownRoutine();
    float countdownScale_ = 1;
};

} // namespace DevAroridi
