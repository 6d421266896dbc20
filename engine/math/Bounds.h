#pragma once
#include "engine/math/Vector3.h"

namespace engine {

// An axis-aligned box kept as its centre and half-size.
struct Bounds {
    Vector3 center;
    Vector3 extents;

    constexpr Bounds() = default;
    // Note: the second argument is the full size, not the extents.
    constexpr Bounds(const Vector3& center, const Vector3& size) : center(center), extents(size * 0.5f) {}

    constexpr Vector3 size() const { return extents * 2.0f; }
    constexpr Vector3 min() const { return center - extents; }
    constexpr Vector3 max() const { return center + extents; }
    void SetMinMax(const Vector3& min, const Vector3& max);

    // Grows the box just enough to hold point (or other).
    void Encapsulate(const Vector3& point);
    void Encapsulate(const Bounds& other);
    // Adds amount to the size on every axis (half of it on each side).
    void Expand(float amount);
    void Expand(const Vector3& amount);

    // The faces count as inside.
    bool Contains(const Vector3& point) const;
    // Touching boxes intersect.
    bool Intersects(const Bounds& other) const;
    // point itself when inside, else the nearest point on the surface.
    Vector3 ClosestPoint(const Vector3& point) const;
    // Squared distance from point to the box; 0 inside.
    float SqrDistance(const Vector3& point) const;
    // Whether the ray from origin along direction hits the box. distance is how far along
    // the (normalized) direction the ray enters, 0 when origin is inside. A zero
    // direction hits only when origin is inside. A miss sets distance to 0.
    bool IntersectRay(const Vector3& origin, const Vector3& direction, float& distance) const;
};

constexpr bool operator==(const Bounds& a, const Bounds& b) { return a.center == b.center && a.extents == b.extents; }

} // namespace engine
