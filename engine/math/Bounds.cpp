/*
 * Implements an axis-aligned box stored as a centre and half sizes. Growing the box goes through
 * its corners and SetMinMax, and the queries compare against those corners, with touching counted
 * as inside.
 */
#include "engine/math/Bounds.h"

#include <utility>

#include "engine/math/Mathf.h"

namespace engine {

// From 2 to 6 on an axis gives extents 2 and center 4. extents must be set first, as center is
// derived from it.
void Bounds::SetMinMax(const Vector3& min, const Vector3& max) {
    extents = (max - min) * 0.5f;
    center = min + extents;
}

void Bounds::Encapsulate(const Vector3& point) { SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point)); }

void Bounds::Encapsulate(const Bounds& other) {
    SetMinMax(Vector3::Min(min(), other.min()), Vector3::Max(max(), other.max()));
}

void Bounds::Expand(float amount) { Expand(Vector3{amount, amount, amount}); }

// amount is the growth of the full size, so 2 moves each face out by 1.
void Bounds::Expand(const Vector3& amount) { extents += amount * 0.5f; }

bool Bounds::Contains(const Vector3& point) const {
    Vector3 lo = min(), hi = max();
    return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y && point.z >= lo.z &&
           point.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& other) const {
    Vector3 lo = min(), hi = max();
    Vector3 otherLo = other.min(), otherHi = other.max();
    return lo.x <= otherHi.x && hi.x >= otherLo.x && lo.y <= otherHi.y && hi.y >= otherLo.y && lo.z <= otherHi.z &&
           hi.z >= otherLo.z;
}

Vector3 Bounds::ClosestPoint(const Vector3& point) const {
    Vector3 lo = min(), hi = max();
    return {Mathf::Clamp(point.x, lo.x, hi.x), Mathf::Clamp(point.y, lo.y, hi.y), Mathf::Clamp(point.z, lo.z, hi.z)};
}

// Zero for a point inside, since clamping returns it unchanged.
float Bounds::SqrDistance(const Vector3& point) const { return (ClosestPoint(point) - point).sqrMagnitude(); }

bool Bounds::IntersectRay(const Vector3& origin, const Vector3& direction, float& distance) const {
    // Slab test: the ray is inside the box where it is inside all three axis slabs.
    distance = 0.0f;
    // With a unit direction, t and the returned distance are lengths.
    Vector3 dir = direction.normalized();
    Vector3 lo = min(), hi = max();
    float enter = 0.0f;
    float exit = Mathf::Infinity;
    for (int axis = 0; axis < 3; ++axis) {
        if (dir[axis] == 0.0f) {
            // Parallel to this slab: either always inside it or never.
            if (origin[axis] < lo[axis] || origin[axis] > hi[axis]) return false;
            continue;
        }
        float t0 = (lo[axis] - origin[axis]) / dir[axis];
        float t1 = (hi[axis] - origin[axis]) / dir[axis];
        // A negative direction reaches the hi face first.
        if (t0 > t1) std::swap(t0, t1);
        enter = Mathf::Max(enter, t0);
        exit = Mathf::Min(exit, t1);
        // enter starts at 0, so a box behind the origin, whose exit is negative, fails here.
        if (enter > exit) return false;
    }
    // Stays 0 when the origin is inside the box.
    distance = enter;
    return true;
}

} // namespace engine
