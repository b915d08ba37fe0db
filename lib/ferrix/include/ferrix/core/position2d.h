#pragma once

#include "ferrix/core/types.h"

namespace ferrix::core
{

/// 2D point x, y, in that order; integer positions of the GUI and the 2D driver.
template <class T>
class position2d
{
public:
    /// The origin.
    constexpr position2d() : x(0), y(0) {}
    /// The coordinates in order.
    constexpr position2d(T nx, T ny) : x(nx), y(ny) {}

    /// Negation, component-wise sum and difference, scaling by v.
    constexpr position2d operator-() const { return position2d(-x, -y); }
    constexpr position2d operator+(const position2d& o) const
    {
        return position2d(x + o.x, y + o.y);
    }
    constexpr position2d operator-(const position2d& o) const
    {
        return position2d(x - o.x, y - o.y);
    }
    constexpr position2d operator*(T v) const { return position2d(x * v, y * v); }
    constexpr position2d operator/(T v) const { return position2d(x / v, y / v); }
    /// Compound sum and difference.
    position2d& operator+=(const position2d& o) { return *this = *this + o; }
    position2d& operator-=(const position2d& o) { return *this = *this - o; }

    /// Field-by-field equality.
    constexpr bool operator==(const position2d& o) const = default;

    /// Coordinates, in layout order.
    T x;
    T y;
};

/// The 32-bit integer and float positions.
using position2di = position2d<s32>;
using position2df = position2d<f32>;

}  // namespace ferrix::core
