/*
 * Holds the per-frame and start-up work of small scene components, which act on their own object
 * or materials and share no state.
 */
#include "game/track/LevelProps.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Material.h"

namespace DevAroridi {

void rotationAnimation::Update() {
    transform().Rotate(RotationAxis, roationSpeed * engine::Time::deltaTime(), engine::Space::Self);
}

void SetAllMaterialRenderQueue::Start() {
    for (const auto& m : MaterialsToSet)
        if (m) m->set_renderQueue(MyRenderQueue);
}

void flyControllerScript::Update() {
    using engine::Input;
    using engine::Quaternion;
    using engine::Vector3;
    rotationX += Input::GetAxis("Mouse X") * lookSpeed;
    rotationY += Input::GetAxis("Mouse Y") * lookSpeed;
    // Stops the view from tipping over backwards when looking straight up or down.
    rotationY = engine::Mathf::Clamp(rotationY, -90, 90);
    // Yaw is the outer rotation and pitch the inner one, so looking up or down adds no roll.
    transform().set_localRotation(Quaternion::AngleAxis(rotationX, Vector3::up) *
                                  Quaternion::AngleAxis(rotationY, Vector3::left));
    engine::Transform& t = transform();
    t.set_position(t.position() + t.forward() * (moveSpeed * Input::GetAxis("Vertical")));
    t.set_position(t.position() + t.right() * (moveSpeed * Input::GetAxis("Horizontal")));
    if (Input::GetKey("space")) t.set_position(t.position() + t.up() * moveSpeed);
    // Set after the moves, so a change of shift takes effect on the next frame.
    moveSpeed = Input::GetKey("left shift") ? 0.4f : 0.1f;
}

} // namespace DevAroridi
