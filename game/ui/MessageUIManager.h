#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SingleInstance.h"
#include "game/ui/MessageIconType.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {
class CanvasGroup;
class Text;
} // namespace engine

namespace DevAroridi {

// The notice banner under the UI root's child "MessageUIManager": notices with an icon are
// queued and shown one after another, each popping in, staying three seconds and fading out,
// with a sound chosen by its icon.
class MessageUIManager : public engine::Component {
public:
    using Notice = std::pair<MessageIconType, std::string>;

    static engine::SingleInstance<MessageUIManager> Instance;

    static constexpr float PopInTime = 0.2f;
    static constexpr float PopInFrom = 0.2f;
    static constexpr float ShowTime = 3.0f;
    static constexpr float FadeOutTime = 0.5f;
    // The icon children, in MessageIconType order.
    static const std::vector<std::string> IconNames;

    std::vector<engine::Ref<engine::GameObject>> AllIcons;
    engine::Ref<engine::Text> messageText;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    // The queue; its head is the notice on show.
    std::vector<Notice> MessageToShow;
    bool isShowingAll = false;

    // Made on first use under the UI root.
    static MessageUIManager* GetInstance();
    void Init();
    // Queues the notice; an idle banner shows itself and starts working the queue off.
    void Show(MessageIconType iconType, const std::string& text);
    void PlaySound(MessageIconType iconType);
    // Developer entry: three demonstration notices one second apart.
    void Test();

    void OnDisable() override;

private:
    engine::Routine ShowAll();
    engine::Routine ShowOne(Notice notice);
    engine::Routine TestRoutine();
    void SetBanner(float scale, float alpha);
};

} // namespace DevAroridi
