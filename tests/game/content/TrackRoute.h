#pragma once
#include "engine/math/Vector3.h"

#include <optional>
#include <vector>

// The race route as the race code caches it from a waypoint list (n + 1 entries, the last
// repeating waypoint 0), with its two look-ups: the place at a progress distance and the
// progress distance of a position. Written again here from the route's rules, so that content
// checks do not depend on the track code.
class TrackRoute {
public:
    struct Place {
        engine::Vector3 position;
        engine::Vector3 widthVector; // across the road, as long as the road is wide
        int segment = 0;             // from waypoint `segment` to the next
        float t = 0;
    };
    struct Found {
        float progress = 0;
        int segment = 0;
    };

    // Reversed first when `reverse`, as a reverse row drives it.
    TrackRoute(std::vector<engine::Vector3> positions, std::vector<float> widths, std::vector<float> lanes,
               bool reverse);

    int count() const { return n_; }
    float Length() const { return distances_[static_cast<size_t>(n_)]; }
    float LengthNoneLoop() const { return distances_[static_cast<size_t>(n_ - 1)]; }
    const engine::Vector3& Point(int i) const { return points_[static_cast<size_t>(i)]; }
    const engine::Vector3& WidthDir(int i) const { return widthDirs_[static_cast<size_t>(i)]; }
    float Width(int i) const { return widths_[static_cast<size_t>(i)]; }
    float Lanes(int i) const { return lanes_[static_cast<size_t>(i)]; }
    float Distance(int i) const { return distances_[static_cast<size_t>(i)]; }

    // The centre-line place at `dist` (wrapped into the loop; clamped at 0).
    Place At(float dist) const;
    // The progress of a position by the slab test over every segment, the nearer end's distance
    // deciding (earlier segment on a tie), the flattened point projected on the 3D segment;
    // nullopt where no segment encloses it (the code then reports "Can not find current distance").
    std::optional<Found> Progress(const engine::Vector3& position) const;

private:
    int n_ = 0;
    std::vector<engine::Vector3> points_, widthDirs_;
    std::vector<float> widths_, lanes_, distances_;
};
