/*
 * Checks Bounds, a box kept as a center and half-size extents, and Rect, kept as a corner with
 * width and height. Expected values are worked out by hand and mostly compared exactly. The two
 * types treat their borders differently: Bounds includes its faces, while Rect includes its
 * minimum edges but not its maximum ones.
 */
#include <gtest/gtest.h>

#include "tests/engine/math/MathTestSupport.h"

namespace engine {
namespace {

using mathtest::Near;

TEST(BoundsTest, ConstructedFromCenterAndSize) {
    // The second argument is the full size, so the extents are half of it: size (2, 4, 6) gives
    // extents (1, 2, 3).
    Bounds b{{1, 2, 3}, {2, 4, 6}};
    EXPECT_EQ(b.extents, Vector3(1, 2, 3));
    EXPECT_EQ(b.size(), Vector3(2, 4, 6));
    EXPECT_EQ(b.min(), Vector3(0, 0, 0));
    EXPECT_EQ(b.max(), Vector3(2, 4, 6));

    // Center is the midpoint and extents half the difference: on x, (-1 + 3) / 2 = 1 and (3 + 1) /
    // 2 = 2.
    b.SetMinMax({-1, -1, -1}, {3, 1, 5});
    EXPECT_EQ(b.center, Vector3(1, 0, 2));
    EXPECT_EQ(b.extents, Vector3(2, 1, 3));
}

TEST(BoundsTest, EncapsulateGrowsOnlyAsFarAsNeeded) {
    Bounds b{Vector3::zero, {2, 2, 2}};
    b.Encapsulate(Vector3(0.5f, 0.5f, 0.5f));
    // A point already inside must leave the box as it was.
    EXPECT_EQ(b, Bounds(Vector3::zero, {2, 2, 2}));

    b.Encapsulate(Vector3(5, -3, 0));
    EXPECT_EQ(b.min(), Vector3(-1, -3, -1));
    EXPECT_EQ(b.max(), Vector3(5, 1, 1));

    // The added box spans z from 9 to 11, so max z moves from 1 to 11 and the other sides stay.
    b.Encapsulate(Bounds({0, 0, 10}, {1, 1, 2}));
    EXPECT_EQ(b.min(), Vector3(-1, -3, -1));
    EXPECT_EQ(b.max(), Vector3(5, 1, 11));
}

TEST(BoundsTest, ExpandAddsToTheSize) {
    Bounds b{{1, 1, 1}, {2, 4, 6}};
    // The amount is added to the whole size, not to each side: 2 + 2 = 4 on x, with the center
    // unmoved.
    b.Expand(2);
    EXPECT_EQ(b.center, Vector3(1, 1, 1));
    EXPECT_EQ(b.size(), Vector3(4, 6, 8));
    // A negative component shrinks that axis, here y from 6 to 4.
    b.Expand(Vector3(0, -2, 1));
    EXPECT_EQ(b.size(), Vector3(4, 4, 9));
}

TEST(BoundsTest, ContainsAndIntersectsIncludeTheFaces) {
    Bounds b{Vector3::zero, {2, 2, 2}};
    EXPECT_TRUE(b.Contains({1, 1, 1}));
    EXPECT_TRUE(b.Contains({0, -1, 0.5f}));
    EXPECT_FALSE(b.Contains({0, 1.001f, 0}));

    EXPECT_TRUE(b.Intersects(Bounds({2, 0, 0}, {2, 2, 2}))); // touching
    EXPECT_TRUE(b.Intersects(Bounds({0, 0, 0}, {0.5f, 0.5f, 0.5f})));
    // The half sizes add up to 2, less than the 2.1 between the centers.
    EXPECT_FALSE(b.Intersects(Bounds({0, 2.1f, 0}, {2, 2, 2})));
}

TEST(BoundsTest, ClosestPointAndDistance) {
    Bounds b{Vector3::zero, {2, 2, 2}};
    struct Case {
        Vector3 point, closest;
        float sqrDistance;
    };
    // The closest point clamps each coordinate to the box: (2, 3, -1) becomes (1, 1, -1), and the
    // squared distance is 1 + 4 + 0 = 5.
    const Case cases[] = {
        {{0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, 0},
        {{3, 0, 0}, {1, 0, 0}, 4},
        {{2, 3, -1}, {1, 1, -1}, 5},
        {{-4, -5, 7}, {-1, -1, 1}, 9 + 16 + 36},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(b.ClosestPoint(c.point), c.closest);
        EXPECT_FLOAT_EQ(b.SqrDistance(c.point), c.sqrDistance);
    }
}

TEST(BoundsTest, IntersectRay) {
    Bounds b{Vector3::zero, {2, 2, 2}};
    struct Case {
        Vector3 origin, direction;
        bool hits;
        float distance;
    };
    // In the diagonal hit the ray covers 4 units on x and on y before it meets the box, so the
    // distance is 4 times the square root of 2. With direction (1, 2, 0) it is within the x range
    // for t from 4 to 6 but within the y range for t from 2 to 3, so it misses.
    const Case cases[] = {
        {{-5, 0, 0}, {1, 0, 0}, true, 4},
        {{-5, 0, 0}, {10, 0, 0}, true, 4},  // distance is in world units
        {{-5, 0, 0}, {-1, 0, 0}, false, 0}, // box behind the ray
        {{0, 0, 0}, {0, 0, 1}, true, 0},    // starts inside
        {{-5, 3, 0}, {1, 0, 0}, false, 0},  // parallel and outside a slab
        {{-5, 1, 0}, {1, 0, 0}, true, 4},   // grazing the top face
        {{-5, -5, 0}, {1, 1, 0}, true, 4 * 1.41421356f},
        {{-5, -5, 0}, {1, 2, 0}, false, 0},
        {{3, 3, 3}, {0, 0, 0}, false, 0}, // no direction
    };
    for (const Case& c : cases) {
        float distance = -1;
        EXPECT_EQ(b.IntersectRay(c.origin, c.direction, distance), c.hits) << ::testing::PrintToString(c.origin);
        // On a miss the value left in distance is not checked.
        if (c.hits) {
            EXPECT_NEAR(distance, c.distance, 1e-4f);
        }
    }
}

TEST(RectTest, EdgesAndCenter) {
    // Takes edges rather than a size: the width is 5 - 1 = 4 and the height 8 - 2 = 6.
    Rect r = Rect::MinMaxRect(1, 2, 5, 8);
    EXPECT_EQ(r, Rect(1, 2, 4, 6));
    EXPECT_EQ(r.xMax(), 5.0f);
    EXPECT_EQ(r.yMax(), 8.0f);
    EXPECT_EQ(r.center(), Vector2(3, 5));
    EXPECT_EQ(r.size(), Vector2(4, 6));
    EXPECT_EQ(Rect(Vector2(1, 2), Vector2(4, 6)), r);
}

TEST(RectTest, ContainsTheMinimumEdgesOnly) {
    Rect r{0, 0, 10, 5};
    EXPECT_TRUE(r.Contains({0, 0}));
    EXPECT_TRUE(r.Contains({9.99f, 4.99f}));
    // Leaving out the maximum edges means that a point on the border of two adjoining rects
    // belongs to one of them.
    EXPECT_FALSE(r.Contains({10, 2}));
    EXPECT_FALSE(r.Contains({2, 5}));
    EXPECT_FALSE(r.Contains({-0.01f, 2}));
}

TEST(RectTest, OverlapsNeedsSharedArea) {
    Rect r{0, 0, 10, 5};
    EXPECT_TRUE(r.Overlaps({9, 4, 5, 5}));
    EXPECT_TRUE(r.Overlaps({2, 1, 1, 1}));
    EXPECT_FALSE(r.Overlaps({10, 0, 5, 5})); // touching edges only
    EXPECT_FALSE(r.Overlaps({-5, 0, 5, 5}));
    EXPECT_FALSE(r.Overlaps({0, -6, 10, 5}));
}

} // namespace
} // namespace engine
