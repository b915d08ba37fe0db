#pragma once

#include "ferrix/core/mathHelpers.h"
#include "ferrix/core/types.h"

#include <cmath>
#include <type_traits>

namespace ferrix::core
{

/// 3D vector of three components x, y, z, in that order.
template <class T>
class vector3d
{
public:
    /// The zero vector.
    constexpr vector3d() : x(0), y(0), z(0) {}
    /// The components in order.
    constexpr vector3d(T nx, T ny, T nz) : x(nx), y(ny), z(nz) {}
    /// All components set to n.
    constexpr explicit vector3d(T n) : x(n), y(n), z(n) {}

    /// Negation and component-wise sum and difference.
    constexpr vector3d operator-() const { return vector3d(-x, -y, -z); }
    constexpr vector3d operator+(const vector3d& o) const
    {
        return vector3d(x + o.x, y + o.y, z + o.z);
    }
    constexpr vector3d operator-(const vector3d& o) const
    {
        return vector3d(x - o.x, y - o.y, z - o.z);
    }
    /// Component-wise product and quotient.
    constexpr vector3d operator*(const vector3d& o) const
    {
        return vector3d(x * o.x, y * o.y, z * o.z);
    }
    constexpr vector3d operator/(const vector3d& o) const
    {
        return vector3d(x / o.x, y / o.y, z / o.z);
    }
    /// Every component multiplied or divided by v.
    constexpr vector3d operator*(T v) const { return vector3d(x * v, y * v, z * v); }
    constexpr vector3d operator/(T v) const { return vector3d(x / v, y / v, z / v); }

    /// Compound forms of the operators above.
    vector3d& operator+=(const vector3d& o) { return *this = *this + o; }
    vector3d& operator-=(const vector3d& o) { return *this = *this - o; }
    vector3d& operator*=(const vector3d& o) { return *this = *this * o; }
    vector3d& operator/=(const vector3d& o) { return *this = *this / o; }
    vector3d& operator*=(T v) { return *this = *this * v; }
    vector3d& operator/=(T v) { return *this = *this / v; }

    /// Exact component equality; see equals() for a tolerant comparison.
    constexpr bool operator==(const vector3d& o) const = default;

    /// Every component within tolerance of the other's.
    constexpr bool equals(const vector3d& o, T tolerance = defaultTolerance<T>()) const
    {
        return core::equals(x, o.x, tolerance) && core::equals(y, o.y, tolerance) &&
               core::equals(z, o.z, tolerance);
    }

    /// Sets the components; returns this vector.
    vector3d& set(T nx, T ny, T nz)
    {
        x = nx;
        y = ny;
        z = nz;
        return *this;
    }

    /// Squared and plain length (√ in double) and dot product.
    constexpr T getLengthSQ() const { return x * x + y * y + z * z; }
    T getLength() const { return static_cast<T>(std::sqrt(static_cast<f64>(getLengthSQ()))); }
    constexpr T dotProduct(const vector3d& o) const { return x * o.x + y * o.y + z * o.z; }

    /// (x − p.x)² + (y − p.y)² + (z − p.z)².
    constexpr T getDistanceFromSQ(const vector3d& p) const { return (*this - p).getLengthSQ(); }
    /// √ of getDistanceFromSQ, computed in double.
    T getDistanceFrom(const vector3d& p) const { return (*this - p).getLength(); }

    /// (z·p.y − y·p.z, x·p.z − z·p.x, y·p.x − x·p.y): the usual cross product p × this, so
    /// (1, 0, 0).crossProduct((0, 1, 0)) is (0, 0, −1).
    constexpr vector3d crossProduct(const vector3d& p) const
    {
        return vector3d(z * p.y - y * p.z, x * p.z - z * p.x, y * p.x - x * p.y);
    }

    /// Multiplies every component by reciprocal_squareroot(x² + y² + z²); the zero vector is
    /// left unchanged. Returns this vector.
    vector3d& normalize()
    {
        const auto l = getLengthSQ();
        if (l == 0)
        {
            return *this;
        }
        const auto n = reciprocal_squareroot(static_cast<LengthType<T>>(l));
        x = static_cast<T>(x * n);
        y = static_cast<T>(y * n);
        z = static_cast<T>(z * n);
        return *this;
    }

    /// Scales to the given length (normalize, then multiply); the zero vector stays zero.
    vector3d& setLength(T newLength)
    {
        normalize();
        return *this *= newLength;
    }

    /// other·(1 − d) + this·d: d = 0 gives other, d = 1 gives this vector.
    vector3d getInterpolated(const vector3d& other, f64 d) const
    {
        const f64 inv = 1.0 - d;
        return vector3d(static_cast<T>(other.x * inv + x * d),
                        static_cast<T>(other.y * inv + y * d),
                        static_cast<T>(other.z * inv + z * d));
    }

    /// Components, in layout order.
    T x;
    T y;
    T z;
};

/// scalar · v, the scalar converted to T first.
template <class S, class T>
requires std::is_arithmetic_v<S>
constexpr vector3d<T> operator*(S scalar, const vector3d<T>& v)
{
    return v * static_cast<T>(scalar);
}

/// The float and 32-bit integer vectors.
using vector3df = vector3d<f32>;
using vector3di = vector3d<s32>;

}  // namespace ferrix::core
