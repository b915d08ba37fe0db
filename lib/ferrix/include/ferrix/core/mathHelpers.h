#pragma once

#include "ferrix/core/types.h"

#include <cmath>
#include <type_traits>

namespace ferrix::core
{

/// Tolerances used by the default float comparisons of the value types.
constexpr f32 ROUNDING_ERROR_F32 = 0.000001f;
constexpr f64 ROUNDING_ERROR_F64 = 0.00000001;

/// π in float and double.
constexpr f32 PI = 3.14159265359f;
constexpr f64 PI64 = 3.1415926535897932384626433832795028841971693993751;
/// Factors from degrees to radians and back.
constexpr f32 DEGTORAD = PI / 180.0f;
constexpr f32 RADTODEG = 180.0f / PI;
constexpr f64 DEGTORAD64 = PI64 / 180.0;
constexpr f64 RADTODEG64 = 180.0 / PI64;

/// 1 ÷ x in float; x = 0 gives infinity.
inline f32 reciprocal(f32 x)
{
    return 1.0f / x;
}

/// 1 ÷ √x computed in double precision and rounded to float; x = 0 gives infinity.
inline f32 reciprocal_squareroot(f32 x)
{
    return static_cast<f32>(1.0 / std::sqrt(static_cast<f64>(x)));
}

/// 1 ÷ √x in double precision.
inline f64 reciprocal_squareroot(f64 x)
{
    return 1.0 / std::sqrt(x);
}

/// Default tolerance of equals(): 0 for integers, ROUNDING_ERROR_F32 / _F64 for floats.
template <class T>
constexpr T defaultTolerance()
{
    if constexpr (std::is_same_v<T, f64>)
    {
        return static_cast<T>(ROUNDING_ERROR_F64);
    }
    else if constexpr (std::is_floating_point_v<T>)
    {
        return static_cast<T>(ROUNDING_ERROR_F32);
    }
    else
    {
        return T(0);
    }
}

/// True when a and b differ by at most tolerance (both bounds inclusive).
template <class T>
constexpr bool equals(T a, T b, T tolerance = defaultTolerance<T>())
{
    return (a + tolerance >= b) && (a - tolerance <= b);
}

/// Floating type used for lengths and factors of a component type: f64 for f64, else f32.
template <class T>
using LengthType = std::conditional_t<std::is_same_v<T, f64>, f64, f32>;

}  // namespace ferrix::core
