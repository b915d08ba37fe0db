#pragma once

#include "ferrix/core/types.h"

namespace ferrix::core
{

/// 2D size: width, height, in that order.
template <class T>
class dimension2d
{
public:
    /// Zero size.
    constexpr dimension2d() : width(0), height(0) {}
    /// Width, then height.
    constexpr dimension2d(T w, T h) : width(w), height(h) {}
    /// Converts each field with static_cast (floats to integers truncate toward zero).
    template <class U>
    constexpr explicit dimension2d(const dimension2d<U>& o)
        : width(static_cast<T>(o.width)), height(static_cast<T>(o.height))
    {
    }

    /// Field-wise sum and difference, scaling by v, and compound scaling.
    constexpr dimension2d operator+(const dimension2d& o) const
    {
        return dimension2d(width + o.width, height + o.height);
    }
    constexpr dimension2d operator-(const dimension2d& o) const
    {
        return dimension2d(width - o.width, height - o.height);
    }
    constexpr dimension2d operator*(T v) const { return dimension2d(width * v, height * v); }
    constexpr dimension2d operator/(T v) const { return dimension2d(width / v, height / v); }
    dimension2d& operator*=(T v) { return *this = *this * v; }
    dimension2d& operator/=(T v) { return *this = *this / v; }

    /// Field-by-field equality.
    constexpr bool operator==(const dimension2d& o) const = default;

    /// width · height.
    constexpr T getArea() const { return width * height; }

    /// Fields, in layout order.
    T width;
    T height;
};

/// The signed, unsigned and float sizes.
using dimension2di = dimension2d<s32>;
using dimension2du = dimension2d<u32>;
using dimension2df = dimension2d<f32>;

}  // namespace ferrix::core
