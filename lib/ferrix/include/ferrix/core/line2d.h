#pragma once

#include "ferrix/core/types.h"
#include "ferrix/core/vector2d.h"

namespace ferrix::core
{

/// 2D segment: start, then end.
template <class T>
class line2d
{
public:
    /// The degenerate segment at the origin.
    constexpr line2d() = default;
    /// From the coordinates of start, then end.
    constexpr line2d(T xa, T ya, T xb, T yb) : start(xa, ya), end(xb, yb) {}
    constexpr line2d(const vector2d<T>& s, const vector2d<T>& e) : start(s), end(e) {}

    /// Moved by the offset.
    constexpr line2d operator+(const vector2d<T>& offset) const
    {
        return line2d(start + offset, end + offset);
    }
    /// Moved back by the offset.
    constexpr line2d operator-(const vector2d<T>& offset) const
    {
        return line2d(start - offset, end - offset);
    }

    /// Exact equality of both points, in order.
    constexpr bool operator==(const line2d& o) const = default;

    /// Squared and plain length of the segment (√ in double).
    constexpr T getLengthSQ() const { return start.getDistanceFromSQ(end); }
    T getLength() const { return start.getDistanceFrom(end); }
    /// end − start.
    constexpr vector2d<T> getVector() const { return end - start; }
    /// (start + end) / 2.
    constexpr vector2d<T> getMiddle() const { return (start + end) / T(2); }

    /// End points, in layout order.
    vector2d<T> start;
    vector2d<T> end;
};

/// The float and 32-bit integer segments.
using line2df = line2d<f32>;
using line2di = line2d<s32>;

}  // namespace ferrix::core
