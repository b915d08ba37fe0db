#pragma once

// Printers and tolerant comparisons for the math value types in test failures.

#include "ferrix/core/CMatrix4.h"
#include "ferrix/core/quaternion.h"
#include "ferrix/core/vector3d.h"

#include <gtest/gtest.h>

#include <ostream>

namespace ferrix::core
{

inline void PrintTo(const vector3df& v, std::ostream* os)
{
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

inline void PrintTo(const quaternion& q, std::ostream* os)
{
    *os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

inline void PrintTo(const matrix4& m, std::ostream* os)
{
    *os << "[";
    for (u32 i = 0; i < 16; ++i)
    {
        *os << m[i] << (i == 15 ? "" : (i % 4 == 3 ? " | " : ", "));
    }
    *os << "]" << (m.getDefinitelyIdentityMatrix() ? " flagged" : "");
}

}  // namespace ferrix::core

namespace math_test
{

constexpr ferrix::core::f32 TOLERANCE = 0.00001f;

inline testing::AssertionResult near(const ferrix::core::vector3df& actual,
                                     const ferrix::core::vector3df& expected,
                                     ferrix::core::f32 tolerance = TOLERANCE)
{
    if (actual.equals(expected, tolerance))
    {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << testing::PrintToString(actual) << " is not near " << testing::PrintToString(expected);
}

inline testing::AssertionResult near(const ferrix::core::quaternion& actual,
                                     const ferrix::core::quaternion& expected,
                                     ferrix::core::f32 tolerance = TOLERANCE)
{
    if (actual.equals(expected, tolerance))
    {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << testing::PrintToString(actual) << " is not near " << testing::PrintToString(expected);
}

inline testing::AssertionResult near(const ferrix::core::matrix4& actual,
                                     const ferrix::core::matrix4& expected,
                                     ferrix::core::f32 tolerance = TOLERANCE)
{
    for (ferrix::core::u32 i = 0; i < 16; ++i)
    {
        if (!ferrix::core::equals(actual[i], expected[i], tolerance))
        {
            return testing::AssertionFailure()
                   << "element " << i << ": " << testing::PrintToString(actual) << " is not near "
                   << testing::PrintToString(expected);
        }
    }
    return testing::AssertionSuccess();
}

/// Rotation plus translation plus non-uniform scale: invertible, not symmetric.
inline ferrix::core::matrix4 generalMatrix()
{
    ferrix::core::matrix4 m;
    m.setRotationRadians(ferrix::core::vector3df(0.3f, -1.1f, 2.0f));
    for (ferrix::core::u32 i = 0; i < 3; ++i)
    {
        m[i] *= 2.0f;
        m[8 + i] *= 0.5f;
    }
    m.setTranslation(ferrix::core::vector3df(4.0f, -5.0f, 6.0f));
    return m;
}

}  // namespace math_test
