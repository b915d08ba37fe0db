#pragma once

#include "ferrix/core/types.h"
#include "ferrix/core/vector3d.h"

namespace ferrix::core
{

/// 3D segment: start, then end.
template <class T>
class line3d
{
public:
    /// The degenerate segment at the origin.
    constexpr line3d() = default;
    /// From the coordinates of start, then end.
    constexpr line3d(T xa, T ya, T za, T xb, T yb, T zb) : start(xa, ya, za), end(xb, yb, zb) {}
    constexpr line3d(const vector3d<T>& s, const vector3d<T>& e) : start(s), end(e) {}

    /// Moved by the offset.
    constexpr line3d operator+(const vector3d<T>& offset) const
    {
        return line3d(start + offset, end + offset);
    }
    /// Moved back by the offset.
    constexpr line3d operator-(const vector3d<T>& offset) const
    {
        return line3d(start - offset, end - offset);
    }

    /// Exact equality of both points, in order.
    constexpr bool operator==(const line3d& o) const = default;

    /// Squared and plain length of the segment (√ in double).
    constexpr T getLengthSQ() const { return start.getDistanceFromSQ(end); }
    T getLength() const { return start.getDistanceFrom(end); }
    /// end − start.
    constexpr vector3d<T> getVector() const { return end - start; }
    /// (start + end) / 2.
    constexpr vector3d<T> getMiddle() const { return (start + end) / T(2); }

    /// The point of the segment nearest to p: p projected onto the line and clamped to the
    /// end points. A degenerate segment gives start.
    vector3d<T> getClosestPoint(const vector3d<T>& p) const
    {
        const vector3d<T> v = getVector();
        const T lengthSQ = v.getLengthSQ();
        if (lengthSQ == 0)
        {
            return start;
        }
        const T t = (p - start).dotProduct(v) / lengthSQ;
        if (t <= 0)
        {
            return start;
        }
        if (t >= 1)
        {
            return end;
        }
        return start + v * t;
    }

    /// End points, in layout order.
    vector3d<T> start;
    vector3d<T> end;
};

/// The float and 32-bit integer segments.
using line3df = line3d<f32>;
using line3di = line3d<s32>;

}  // namespace ferrix::core
