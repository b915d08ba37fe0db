#pragma once

#include "ferrix/core/mathHelpers.h"
#include "ferrix/core/types.h"

#include <cmath>
#include <type_traits>

namespace ferrix::core
{

/// 2D vector of two components x, y, in that order.
template <class T>
class vector2d
{
public:
    /// The zero vector.
    constexpr vector2d() : x(0), y(0) {}
    /// The components in order.
    constexpr vector2d(T nx, T ny) : x(nx), y(ny) {}
    /// Both components set to n.
    constexpr explicit vector2d(T n) : x(n), y(n) {}

    /// Negation and component-wise sum and difference.
    constexpr vector2d operator-() const { return vector2d(-x, -y); }
    constexpr vector2d operator+(const vector2d& o) const { return vector2d(x + o.x, y + o.y); }
    constexpr vector2d operator-(const vector2d& o) const { return vector2d(x - o.x, y - o.y); }
    /// Component-wise product and quotient.
    constexpr vector2d operator*(const vector2d& o) const { return vector2d(x * o.x, y * o.y); }
    constexpr vector2d operator/(const vector2d& o) const { return vector2d(x / o.x, y / o.y); }
    /// Every component multiplied or divided by v.
    constexpr vector2d operator*(T v) const { return vector2d(x * v, y * v); }
    constexpr vector2d operator/(T v) const { return vector2d(x / v, y / v); }

    /// Compound forms of the operators above.
    vector2d& operator+=(const vector2d& o) { return *this = *this + o; }
    vector2d& operator-=(const vector2d& o) { return *this = *this - o; }
    vector2d& operator*=(const vector2d& o) { return *this = *this * o; }
    vector2d& operator/=(const vector2d& o) { return *this = *this / o; }
    vector2d& operator*=(T v) { return *this = *this * v; }
    vector2d& operator/=(T v) { return *this = *this / v; }

    /// Exact component equality; see equals() for a tolerant comparison.
    constexpr bool operator==(const vector2d& o) const = default;

    /// Every component within tolerance of the other's.
    constexpr bool equals(const vector2d& o, T tolerance = defaultTolerance<T>()) const
    {
        return core::equals(x, o.x, tolerance) && core::equals(y, o.y, tolerance);
    }

    /// Sets the components; returns this vector.
    vector2d& set(T nx, T ny)
    {
        x = nx;
        y = ny;
        return *this;
    }

    /// Squared and plain length (√ in double), dot product and distances to o.
    constexpr T getLengthSQ() const { return x * x + y * y; }
    T getLength() const { return static_cast<T>(std::sqrt(static_cast<f64>(getLengthSQ()))); }
    constexpr T dotProduct(const vector2d& o) const { return x * o.x + y * o.y; }
    constexpr T getDistanceFromSQ(const vector2d& o) const { return (*this - o).getLengthSQ(); }
    T getDistanceFrom(const vector2d& o) const { return (*this - o).getLength(); }

    /// Scales to length 1 through reciprocal_squareroot; the zero vector is left unchanged.
    vector2d& normalize()
    {
        const auto l = getLengthSQ();
        if (l == 0)
        {
            return *this;
        }
        const auto n = reciprocal_squareroot(static_cast<LengthType<T>>(l));
        x = static_cast<T>(x * n);
        y = static_cast<T>(y * n);
        return *this;
    }

    /// other·(1 − d) + this·d: d = 0 gives other, d = 1 gives this vector.
    vector2d getInterpolated(const vector2d& other, f64 d) const
    {
        const f64 inv = 1.0 - d;
        return vector2d(static_cast<T>(other.x * inv + x * d),
                        static_cast<T>(other.y * inv + y * d));
    }

    /// Components, in layout order.
    T x;
    T y;
};

/// scalar · v, the scalar converted to T first.
template <class S, class T>
requires std::is_arithmetic_v<S>
constexpr vector2d<T> operator*(S scalar, const vector2d<T>& v)
{
    return v * static_cast<T>(scalar);
}

/// The float and 32-bit integer vectors.
using vector2df = vector2d<f32>;
using vector2di = vector2d<s32>;

}  // namespace ferrix::core
