#pragma once
#include "engine/math/Vector3.h"

namespace engine {
class Camera;
struct Gesture;
} // namespace engine

namespace DevAroridi {

// The orbit camera of the garage and the menus, as the garage uses it: it orbits a look-at
// point (the show car), turns with swipes, zooms with pinches, and the decal editor pans and
// raises its look-at point. The race cameras own the controller (LookCarCamera); they register
// it here when the camera manager makes it, so the garage can reach it without depending on them.
class GarageOrbitCamera {
public:
    // The look-at heights the garage asks for: the normal one and the decal editor's.
    static constexpr float originalHeightOffset = 0.0f;
    static constexpr float decalHeightOffset = 0.25f;

    virtual ~GarageOrbitCamera();

    // The registered controller, or null before one is registered.
    static GarageOrbitCamera* TheLookCarCamera() { return current_; }
    // Registers the controller (null unregisters); the controller unregisters itself when it goes.
    static void Register(GarageOrbitCamera* camera) { current_ = camera; }

    // Detaches the camera, puts it at `start`, looks at `lookAt` raised by `heightOffset`, and
    // makes this controller the current camera.
    virtual void InitCamera(const engine::Vector3& start, const engine::Vector3& lookAt, float heightOffset) = 0;
    virtual void OnSwipe(const engine::Gesture& gesture) = 0;
    virtual void OnPinch(const engine::Gesture& gesture) = 0;
    // Sets the look-at offset to (0, height, 0) (cancelling any pan); returns the old height.
    virtual float SetLookAtHeightOffset(float height) = 0;
    // Pans the look-at point within the controller's limits.
    virtual void MoveLookAtOffset(float dx, float dz) = 0;
    virtual engine::Vector3 GetLookAtPosition() const = 0;
    virtual engine::Camera* GetCamera() const = 0;
    // While set, swipes do not turn the camera.
    virtual bool LockRotateCamera() const = 0;
    virtual void set_LockRotateCamera(bool locked) = 0;
    // Whether a menu owns the camera's pose; kept for the menus, not read by the controller.
    virtual bool EnableCameraAnimForUI() const = 0;
    virtual void set_EnableCameraAnimForUI(bool enabled) = 0;

private:
    static inline GarageOrbitCamera* current_ = nullptr;
};

} // namespace DevAroridi
