#pragma once

#include "ferrix/core/mathHelpers.h"
#include "ferrix/core/types.h"

#include <cmath>

namespace ferrix::core
{

/// 4D vector of four components x, y, z, w, in that order; shader parameters and homogeneous
/// points.
template <class T>
class vector4d
{
public:
    /// The zero vector.
    constexpr vector4d() : x(0), y(0), z(0), w(0) {}
    /// The components in order.
    constexpr vector4d(T nx, T ny, T nz, T nw) : x(nx), y(ny), z(nz), w(nw) {}
    /// All components set to n.
    constexpr explicit vector4d(T n) : x(n), y(n), z(n), w(n) {}

    /// Negation and component-wise sum and difference.
    constexpr vector4d operator-() const { return vector4d(-x, -y, -z, -w); }
    constexpr vector4d operator+(const vector4d& o) const
    {
        return vector4d(x + o.x, y + o.y, z + o.z, w + o.w);
    }
    constexpr vector4d operator-(const vector4d& o) const
    {
        return vector4d(x - o.x, y - o.y, z - o.z, w - o.w);
    }
    /// Component-wise product.
    constexpr vector4d operator*(const vector4d& o) const
    {
        return vector4d(x * o.x, y * o.y, z * o.z, w * o.w);
    }
    /// Every component multiplied or divided by v.
    constexpr vector4d operator*(T v) const { return vector4d(x * v, y * v, z * v, w * v); }
    constexpr vector4d operator/(T v) const { return vector4d(x / v, y / v, z / v, w / v); }

    /// Compound forms of the operators above.
    vector4d& operator+=(const vector4d& o) { return *this = *this + o; }
    vector4d& operator-=(const vector4d& o) { return *this = *this - o; }
    vector4d& operator*=(T v) { return *this = *this * v; }

    /// Exact component equality; see equals() for a tolerant comparison.
    constexpr bool operator==(const vector4d& o) const = default;

    /// Every component within tolerance of the other's.
    constexpr bool equals(const vector4d& o, T tolerance = defaultTolerance<T>()) const
    {
        return core::equals(x, o.x, tolerance) && core::equals(y, o.y, tolerance) &&
               core::equals(z, o.z, tolerance) && core::equals(w, o.w, tolerance);
    }

    /// Sets the components; returns this vector.
    vector4d& set(T nx, T ny, T nz, T nw)
    {
        x = nx;
        y = ny;
        z = nz;
        w = nw;
        return *this;
    }

    /// Dot product, squared and plain length (√ in double).
    constexpr T dotProduct(const vector4d& o) const
    {
        return x * o.x + y * o.y + z * o.z + w * o.w;
    }
    constexpr T getLengthSQ() const { return dotProduct(*this); }
    T getLength() const { return static_cast<T>(std::sqrt(static_cast<f64>(getLengthSQ()))); }

    /// Components, in layout order.
    T x;
    T y;
    T z;
    T w;
};

/// The float and 32-bit integer vectors.
using vector4df = vector4d<f32>;
using vector4di = vector4d<s32>;

}  // namespace ferrix::core
