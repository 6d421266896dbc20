#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <string>

namespace engine {
class Camera;
class GameObject;
} // namespace engine

namespace DevAroridi {

class BaseCar;
class BaseCarAI;

// The rival's name tag: follows the rival on the screen, smaller the farther it is, and pinned
// to the bottom edge while the rival is behind the player out of view.
class CarPlayerNameUI : public engine::Component {
public:
    static constexpr float MaxDisplayUIDistance = 500;
    static constexpr float totalNameTransparentTime = 0.3f;
    static constexpr float PinGap = 5; // m behind before the tag may be pinned

    // Adds the tag to the rival's car and binds it.
    static CarPlayerNameUI* Attach(BaseCar& rival, const std::string& name, int nameType);

    engine::Ref<engine::GameObject> nameUI;
    float initScale = 1;
    engine::Ref<engine::Camera> mainCamera;
    engine::Vector3 nameUIOfset{0, 1.5f, 0};
    engine::Vector2 ReferenceResolution{1280, 720};
    engine::Vector2 halfReferenceResolution{640, 360};
    engine::Ref<BaseCarAI> MyCarAI;
    engine::Ref<BaseCarAI> thisCarAI;
    float smoothScale = 1;
    bool isAdvanced = true;
    float curNameTransparentTime = 0;
    bool isNameTransparent = false;

    void SetName(const std::string& name, int nameType, BaseCarAI* rival);
    void Update() override { UpdateUI(); }
    void OnDestroy() override;
    void UpdateUI();

    // The tag's target scale for a gap (m) between the two cars.
    static float TargetScale(float gap);
    // Where a pinned tag goes on the bottom edge, for the rival's viewport x.
    static engine::Vector2 PinnedPosition(float viewportX, const engine::Vector2& half);
    // Pinned: more than 5 m behind and behind the camera or below the view.
    static bool IsPinned(float gap, const engine::Vector3& viewport);
};

} // namespace DevAroridi
