#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A box of `size` (before the object's scale) around `center`, in the object's frame.
class BoxCollider : public Collider {
public:
    Vector3 center() const { return center_; }
    void set_center(const Vector3& c) {
        center_ = c;
        detail::NoteEdit();
    }
    Vector3 size() const { return size_; }
    void set_size(const Vector3& s) {
        size_ = s;
        detail::NoteEdit();
    }

    ColliderGeometry geometry() const override;

private:
    friend void RegisterPhysicsTypes();
    Vector3 center_;
    Vector3 size_{1, 1, 1};
};

} // namespace engine
