/*
 * Gives the math tests readable failure output and tolerance checks. GoogleTest picks up the
 * PrintTo overloads when it prints a value, and the checks in mathtest reach them through
 * PrintToString. Each check returns an AssertionResult for use inside EXPECT_TRUE, so a failure
 * reports the values and, for vectors and rotations, the size of the error.
 */
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/math/Mathf.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

// Printers so failed expectations show values, and tolerance checks that say how far off they were.
namespace engine {

// These overloads must stay in the same namespace as the types, because GoogleTest finds them by
// argument-dependent lookup.
inline void PrintTo(const Vector2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(const Vector3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
inline void PrintTo(const Vector4& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
}
inline void PrintTo(const Quaternion& q, std::ostream* os) {
    *os << "Quaternion(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
inline void PrintTo(const Color& c, std::ostream* os) {
    *os << "Color(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
// The channels are cast to int because a stream would print a byte as a character.
inline void PrintTo(const Color32& c, std::ostream* os) {
    *os << "Color32(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
inline void PrintTo(const Bounds& b, std::ostream* os) {
    *os << "Bounds(center ";
    PrintTo(b.center, os);
    *os << ", extents ";
    PrintTo(b.extents, os);
    *os << ")";
}
inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "Rect(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}
inline void PrintTo(const Matrix4x4& m, std::ostream* os) {
    *os << "[";
    // Prints the matrix row by row, with "; " before each row but the first.
    for (int row = 0; row < 4; ++row) {
        *os << (row ? "; " : "") << m.m[row][0] << " " << m.m[row][1] << " " << m.m[row][2] << " " << m.m[row][3];
    }
    *os << "]";
}

} // namespace engine

namespace mathtest {

inline ::testing::AssertionResult Near(const engine::Vector3& actual, const engine::Vector3& expected,
                                       float tolerance = 1e-5f) {
    // The error is the length of the difference, not the largest gap on one axis.
    float error = (actual - expected).magnitude();
    // A NaN error fails this comparison and so ends in the failure below.
    if (error <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ::testing::PrintToString(actual) << " is " << error << " away from "
                                         << ::testing::PrintToString(expected);
}

// Same rotation (q and -q are the same), within tolerance degrees.
inline ::testing::AssertionResult SameRotation(const engine::Quaternion& actual, const engine::Quaternion& expected,
                                               float toleranceDegrees = 0.01f) {
    // Comparing by angle rather than by component is what lets q and -q count as equal.
    float angle = engine::Quaternion::Angle(actual, expected);
    if (angle <= toleranceDegrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ::testing::PrintToString(actual) << " is " << angle << " degrees from "
                                         << ::testing::PrintToString(expected);
}

inline ::testing::AssertionResult IsUnit(const engine::Quaternion& q) {
    // The dot product of a quaternion with itself is its squared length.
    float length = std::sqrt(engine::Quaternion::Dot(q, q));
    if (std::isfinite(length) && std::fabs(length - 1.0f) < 1e-5f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ::testing::PrintToString(q) << " has length " << length;
}

// Compares entry by entry and stops at the first one that is too far off, naming its row and
// column. Unlike the vector version, the tolerance applies to each entry on its own.
inline ::testing::AssertionResult Near(const engine::Matrix4x4& actual, const engine::Matrix4x4& expected,
                                       float tolerance = 1e-5f) {
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            // A difference equal to the tolerance still passes, so callers can give a tolerance of
            // 0.
            if (std::fabs(actual(row, col) - expected(row, col)) > tolerance) {
                return ::testing::AssertionFailure()
                       << "entry (" << row << ", " << col << ") differs: " << ::testing::PrintToString(actual) << " vs "
                       << ::testing::PrintToString(expected);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace mathtest
