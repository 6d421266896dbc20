/*
 * Turns waypoints into parallel arrays of point, unit width direction, width, lane count and
 * running 3D distance, which both look-ups read without changing. At goes from a distance to a
 * place by blending the two surrounding waypoints. Progress goes back from a position to a
 * distance by finding the segment that encloses it in plan. The arrays hold one entry more than
 * there are waypoints, so index i + 1 needs no wrap for i below the count.
 */
#include "tests/game/content/TrackRoute.h"

#include <algorithm>
#include <cmath>

using engine::Vector3;

TrackRoute::TrackRoute(std::vector<Vector3> positions, std::vector<float> widths, std::vector<float> lanes,
                       bool reverse) {
    if (reverse) {
        std::reverse(positions.begin(), positions.end());
        std::reverse(widths.begin(), widths.end());
        std::reverse(lanes.begin(), lanes.end());
    }
    n_ = static_cast<int>(positions.size());
    const size_t n = positions.size();
    // Fewer than two waypoints make no segment; the n + 1 zero entries still keep Length() inside
    // its array.
    if (n < 2) {
        points_.assign(n + 1, Vector3::zero);
        widthDirs_.assign(n + 1, Vector3::zero);
        widths_.assign(n + 1, 0.0f);
        lanes_.assign(n + 1, 0.0f);
        distances_.assign(n + 1, 0.0f);
        return;
    }
    float s = 0;
    for (size_t i = 0; i <= n; ++i) {
        const Vector3& a = positions[i % n];
        const Vector3& b = positions[(i + 1) % n];
        points_.push_back(a);
        distances_.push_back(s);
        widths_.push_back(widths[i % n]);
        lanes_.push_back(lanes[i % n]);
        // Taken from the previous to the next waypoint, so a corner's width line lies between
        // those of the two headings.
        const Vector3 d = (positions[(i + 1) % n] - positions[(i + n - 1) % n]).normalized();
        widthDirs_.push_back(Vector3::Cross(Vector3::up, d).normalized());
        s += Vector3::Distance(a, b);
    }
}

TrackRoute::Place TrackRoute::At(float dist) const {
    Place out;
    if (n_ < 2) return out;
    int b = 0;
    if (dist >= Length()) dist = std::fmod(dist, Length());
    while (b < n_ && distances_[static_cast<size_t>(b)] < dist) ++b;
    const int p = (n_ + b - 1) % n_;
    const float span = distances_[static_cast<size_t>(b)] - distances_[static_cast<size_t>(p)];
    // With distances 0, 10, 30 and dist 15, b is 2, p is 1 and t is 5 / 20 = 0.25. At dist 0, b
    // stays 0, p is the last waypoint and t is 1.
    float t = span == 0 ? 0 : (dist - distances_[static_cast<size_t>(p)]) / span;
    t = std::clamp(t, 0.0f, 1.0f);
    out.segment = p;
    out.t = t;
    out.widthVector = Vector3::LerpUnclamped(widthDirs_[static_cast<size_t>(p)] * widths_[static_cast<size_t>(p)],
                                             widthDirs_[static_cast<size_t>(b)] * widths_[static_cast<size_t>(b)], t);
    out.position = Vector3::LerpUnclamped(points_[static_cast<size_t>(p)], points_[static_cast<size_t>(b)], t);
    return out;
}

std::optional<TrackRoute::Found> TrackRoute::Progress(const Vector3& position) const {
    const Vector3 q(position.x, 0, position.z);
    int best = -1;
    float bestDist = -1;
    for (int k = 0; k < n_; ++k) {
        const int e = (k + 1) % n_;
        const Vector3& pk = points_[static_cast<size_t>(k)];
        const Vector3& pe = points_[static_cast<size_t>(e)];
        const Vector3 u = q - Vector3(pk.x, 0, pk.z);
        const Vector3 w = q - Vector3(pe.x, 0, pe.z);
        const Vector3& wk = widthDirs_[static_cast<size_t>(k)];
        const Vector3& we = widthDirs_[static_cast<size_t>(e)];
        const Vector3 cu = Vector3::Cross(u, Vector3(wk.x, 0, wk.z));
        const Vector3 cw = Vector3::Cross(w, Vector3(we.x, 0, we.z));
        // A negative product means the point is past one width line and short of the other.
        // Exactly on a line it is 0, which does not count as enclosed.
        if (Vector3::Dot(cu, cw) < 0) {
            const float m = std::min(u.magnitude(), w.magnitude());
            if (bestDist < 0 || m < bestDist) {
                best = k;
                bestDist = m;
            }
        }
    }
    if (best < 0) return std::nullopt;
    const Vector3& p = points_[static_cast<size_t>(best)];
    const Vector3 dir = (points_[static_cast<size_t>((best + 1) % n_)] - p).normalized();
    return Found{distances_[static_cast<size_t>(best)] + Vector3::Dot(Vector3(q.x - p.x, -p.y, q.z - p.z), dir), best};
}
