#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"
#include "engine/math/Color.h"

#include <vector>

namespace engine {
class Image;
}

namespace DevAroridi {

// The network-wait spinner under the UI root's child "LoadingAnimation": a ring of ten dots
// whose size and brightness follow a rotating focus, with a "communicating" label, shown in the
// screen centre over a dim background or small in the bottom-left corner.
class LoadingAnimationUI : public engine::Component {
public:
    static engine::SingleInstance<LoadingAnimationUI> Instance;

    static constexpr int circleCount = 10;
    static constexpr float ringRadius = 35.0f;
    // Degrees per second the focus turns.
    static constexpr float focusSpeed = 500.0f;

    engine::Ref<engine::GameObject> circleTemplate;
    engine::Ref<engine::GameObject> LeftBottomNode;
    engine::Ref<engine::GameObject> CenterNode;
    // The ring's parent, made at creation and kept across scene loads.
    engine::Ref<engine::GameObject> animParent;
    engine::Ref<engine::GameObject> BG;
    engine::Ref<engine::GameObject> communicating;
    float from = 0.5f;
    float to = 1.0f;
    engine::Color color = engine::Color::blue;
    std::vector<engine::Ref<engine::Image>> circles;
    bool isShowingLoadingAnim = false;
    float focusAngle = 0.0f;

    // Shows the spinner in the centre (with the dim background) or in the corner, or hides it.
    void ShowLoadingAnim(bool show, bool center);

    // The creation code: finds the children and builds the ring.
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static void PlaceUnder(engine::GameObject& child, engine::GameObject& parent);
};

} // namespace DevAroridi
