#pragma once
#include "engine/physics/Collider.h"

#include <vector>

namespace engine {

// A triangle mesh in the object's frame: `triangles` holds three vertex indices per
// triangle. Static and kinematic bodies use the triangles as they are; a convex collider
// (required on a dynamic body, which otherwise gets the hull with a warning) uses the convex
// hull of the vertices. Rays hit either side of a triangle.
class MeshCollider : public Collider {
public:
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }
    // Replaces the mesh; indices out of range are dropped with their triangle.
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
    bool convex() const { return convex_; }
    void set_convex(bool on) {
        convex_ = on;
        detail::NoteEdit();
    }

    ColliderGeometry geometry() const override;

private:
    friend void RegisterPhysicsTypes();
    std::vector<Vector3> vertices_;
    std::vector<int> triangles_;
    bool convex_ = false;
    uint64_t version_ = 0;
};

} // namespace engine
