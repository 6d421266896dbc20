#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A sphere around `center`; the radius grows with the largest axis of the object's scale.
class SphereCollider : public Collider {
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

    ColliderGeometry geometry() const override;

private:
    friend void RegisterPhysicsTypes();
    Vector3 center_;
    float radius_ = 0.5f;
};

} // namespace engine
