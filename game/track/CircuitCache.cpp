/*
 * Turns a closed loop of waypoints into arrays and converts both ways between progress distance
 * and world position. CachePositionsAndDistances has to run first; the look-ups check the size of
 * its arrays before reading them. GetRoutePosition also overwrites p1n, p2n and i, so those fields
 * describe only the latest call. ProgressDistanceOf tries the enclosing segment and falls back to
 * the nearest one.
 */
#include "game/track/CircuitCache.h"

#include "engine/math/Mathf.h"

#include <cmath>

namespace DevAroridi {

using engine::Vector3;

namespace {
Vector3 Flat(const Vector3& v) { return Vector3(v.x, 0, v.z); }
} // namespace

void CircuitCache::CachePositionsAndDistances(const std::vector<engine::Ref<engine::Transform>>& waypoints) {
    const int n = static_cast<int>(waypoints.size());
    numPoints = n;
    if (n <= 1) return;
    points.assign(n + 1, Vector3::zero);
    distances.assign(n + 1, 0.0f);
    WayWidths.assign(n + 1, 0.0f);
    WayLaneCount.assign(n + 1, 0.0f);
    WidthDirs.assign(n + 1, Vector3::zero);
    float s = 0;
    // Running to n inclusive stores waypoint 0 again as entry n, with the whole loop as its
    // distance: a square of 100 m sides gives 0, 100, 200, 300, 400.
    for (int k = 0; k <= n; ++k) {
        engine::Transform* a = waypoints[k % n].Get();
        engine::Transform* b = waypoints[(k + 1) % n].Get();
        if (!a || !b) continue;
        points[k] = a->position();
        distances[k] = s;
        WayWidths[k] = a->localScale().x;
        WayLaneCount[k] = a->localScale().y;
        engine::Transform* next = waypoints[(k + 1) % n].Get();
        engine::Transform* prev = waypoints[(k + n - 1) % n].Get();
        if (next && prev) {
            // The direction comes from both neighbours, so the width line turns with the bend. Its
            // cross product with up is level: heading +z gives +x.
            const Vector3 d = (next->position() - prev->position()).normalized();
            WidthDirs[k] = Vector3::Cross(Vector3::up, d).normalized();
        }
        s += (a->position() - b->position()).magnitude();
    }
}

Vector3 CircuitCache::GetRoutePosition(float dist, Vector3& wayWidth, int& thisPoint, int lastPoint) {
    const int n = numPoints;
    const float length = Length();
    if (n <= 1 || static_cast<int>(distances.size()) != n + 1 || length <= 0) {
        wayWidth = Vector3::zero;
        thisPoint = 0;
        return points.empty() ? Vector3::zero : points[0];
    }
    int b;
    if (dist >= length) {
        dist = std::fmod(dist, length);
        // After wrapping, the place may lie before lastPoint, which a forward search would miss.
        b = 0;
    } else {
        b = std::max(lastPoint, 0);
    }
    if (b > n) b = n;
    while (b < n && distances[b] < dist) ++b;
    thisPoint = b;
    // When b is 0 the segment starts at entry n - 1. On the 400 m square, distance 0 gives t = (0
    // - 300) / (0 - 300) = 1, which is points[0].
    const int p = (n + b - 1) % n;
    p1n = p;
    p2n = b;
    const float span = distances[b] - distances[p];
    // If lastPoint is already beyond the distance, the clamp holds the result at the start of that
    // segment: distance 50 with lastPoint 3 gives points[2].
    const float t = span != 0 ? engine::Mathf::Clamp01((dist - distances[p]) / span) : 0.0f;
    i = t;
    wayWidth = Vector3::Lerp(WidthDirs[p] * WayWidths[p], WidthDirs[b] * WayWidths[b], t);
    return Vector3::Lerp(points[p], points[b], t);
}

std::optional<int> CircuitCache::FindEnclosingSegment(const Vector3& position) const {
    const int n = numPoints;
    if (n <= 1 || static_cast<int>(points.size()) != n + 1) return std::nullopt;
    const Vector3 q = Flat(position);
    int best = -1;
    float bestDist = -1;
    for (int k = 0; k < n; ++k) {
        const int e = (k + 1) % n;
        const Vector3 u = q - Flat(points[k]);
        const Vector3 w = q - Flat(points[e]);
        // Both products are vertical, and their sign tells the side of the width line. On a
        // segment along +z from 0 to 100, a point at z = 40 gives 40 and -60, so the dot product
        // is negative and the point is enclosed. Width lines have no ends here, so a distant
        // segment can match too; the nearer end decides.
        const Vector3 cu = Vector3::Cross(u, Flat(WidthDirs[k]));
        const Vector3 cw = Vector3::Cross(w, Flat(WidthDirs[e]));
        // Between the two width lines; a point exactly on the start line belongs to this
        // segment (half open), so that no point of the road falls between two segments.
        const bool onStartLine = cu.sqrMagnitude() == 0 && cw.sqrMagnitude() != 0;
        if (Vector3::Dot(cu, cw) < 0 || onStartLine) {
            const float m = std::min(u.magnitude(), w.magnitude());
            if (bestDist < 0 || m < bestDist) {
                best = k;
                bestDist = m;
            }
        }
    }
    if (best < 0) return std::nullopt;
    return best;
}

// Needs a filled cache and a valid segment, as it checks neither. The projection is not held to
// the segment's ends, so the result can fall outside its distances.
float CircuitCache::ProjectOnSegment(const Vector3& position, int segment) const {
    const int e = (segment + 1) % numPoints;
    const Vector3& p = points[segment];
    // The query point is flattened to height 0 but the segment keeps its slope.
    const Vector3 d(position.x - p.x, 0 - p.y, position.z - p.z);
    return distances[segment] + Vector3::Dot(d, (points[e] - p).normalized());
}

std::optional<float> CircuitCache::ProgressDistanceOf(const Vector3& position) const {
    // A projection beside the loop's first or last segment can leave [0, Length): wrapped in.
    auto inLoop = [this](float d) {
        // std::fmod keeps the sign, hence the added length: on a 400 m loop, 405 becomes 5 and -5
        // becomes 395.
        const float length = Length();
        if (length <= 0) return d;
        d = std::fmod(d, length);
        return d < 0 ? d + length : d;
    };
    if (std::optional<int> segment = FindEnclosingSegment(position))
        return inLoop(ProjectOnSegment(position, *segment));
    const int n = numPoints;
    if (n <= 1 || static_cast<int>(points.size()) != n + 1) return std::nullopt;
    // The nearest segment in plan view, the projection held to its ends.
    const Vector3 q = Flat(position);
    int best = 0;
    float bestDist = -1;
    float bestAlong = 0;
    for (int k = 0; k < n; ++k) {
        const Vector3 a = Flat(points[k]);
        const Vector3 ab = Flat(points[(k + 1) % n]) - a;
        const float len2 = ab.sqrMagnitude();
        const float t = len2 > 0 ? engine::Mathf::Clamp01(Vector3::Dot(q - a, ab) / len2) : 0.0f;
        const float dist = (q - (a + ab * t)).magnitude();
        if (bestDist < 0 || dist < bestDist) {
            best = k;
            bestDist = dist;
            bestAlong = t;
        }
    }
    // Entry best + 1 is read without a modulo: for the last segment it is entry n, the loop
    // length, where entry 0 would interpolate back towards 0.
    return inLoop(distances[best] + (distances[best + 1] - distances[best]) * bestAlong);
}

Vector3 CircuitCache::GetWaypointDir(int index) const {
    if (index < 0 || index + 1 >= static_cast<int>(points.size())) return Vector3::zero;
    return (points[index + 1] - points[index]).normalized();
}

// Passes through p1 at i = 0 and p2 at i = 1; p0 and p3 only shape the tangents.
Vector3 CircuitCache::CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float i) {
    return 0.5f * (2 * p1 + (p2 - p0) * i + (2 * p0 - 5 * p1 + 4 * p2 - p3) * (i * i) +
                   (3 * p1 - p0 - 3 * p2 + p3) * (i * i * i));
}

} // namespace DevAroridi
