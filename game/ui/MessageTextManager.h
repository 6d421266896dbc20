#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SingleInstance.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace DevAroridi {

// The message lines under the UI root's child "MessageTextManager": the game's status and error
// output. Each line pops up at the template's place, pushes the older lines up, stays two
// seconds and fades out (white information, yellow warning, red error).
class MessageTextManager : public engine::Component {
public:
    static engine::SingleInstance<MessageTextManager> Instance;

    static constexpr int MaxShowedMsg = 20;
    static constexpr float textSpace = 60.0f;
    static constexpr float ShowTextTime = 2.0f;
    static constexpr float FadeTime = 1.5f;
    static constexpr float TotalShowTextTime = ShowTextTime + FadeTime;
    static constexpr float ScaleInTime = 0.15f;
    // Canvas units per second at which pushed lines rise.
    static constexpr float MoveUpSpeed = 300.0f;

    struct MoveInfo {
        bool isMoving = false;
        float MoveUpDest = 0; // the local height the line must reach
    };

    // Child "TextTemplate", hidden; new lines go under its parent at its local position.
    engine::Ref<engine::GameObject> textTemplate;
    // The lines alive, oldest first.
    std::vector<std::pair<engine::Ref<engine::GameObject>, std::shared_ptr<MoveInfo>>> allShowedMsg;

    MessageTextManager();

    void ShowMessage(const std::string& msg) { ShowMessage(msg, 0); }
    void ShowWarnMessage(const std::string& msg) { ShowMessage(msg, 1); }
    void ShowErrorMessage(const std::string& msg) { ShowMessage(msg, 2); }
    // msgType: 0 information, 1 warning, 2 error.
    void ShowMessage(const std::string& msg, int msgType);

    void Awake() override;
    void OnDisable() override;

private:
    void FindTemplate();
    void ClearLines();
    void RemoveLine(const engine::GameObject* line);
    engine::Routine MoveUp(engine::Ref<engine::GameObject> line, std::shared_ptr<MoveInfo> info);
    engine::Routine ShowLine(engine::Ref<engine::GameObject> line);
};

} // namespace DevAroridi
