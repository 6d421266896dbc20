#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A capsule around `center` along one local axis (direction 0 x, 1 y, 2 z). `height` is
// the length end to end, caps included (at least 2 × radius).
class CapsuleCollider : public Collider {
public:
    Vector3 center() const { return center_; }
    void set_center(const Vector3& c) {
        center_ = c;
        detail::NoteEdit();
    }
    float radius() const { return radius_; }
    void set_radius(float r) {
        radius_ = r;
        detail::NoteEdit();
    }
    float height() const { return height_; }
    void set_height(float h) {
        height_ = h;
        detail::NoteEdit();
    }
    int direction() const { return direction_; }
    void set_direction(int axis) {
        direction_ = axis;
        detail::NoteEdit();
    }

    ColliderGeometry geometry() const override;

private:
    friend void RegisterPhysicsTypes();
    Vector3 center_;
    float radius_ = 0.5f;
    float height_ = 2;
    int direction_ = 1;
};

} // namespace engine
