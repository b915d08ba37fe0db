#pragma once

#include "ferrix/core/dimension2d.h"
#include "ferrix/core/position2d.h"
#include "ferrix/core/types.h"

namespace ferrix::core
{

/// Axis-aligned rectangle: upper-left corner, then lower-right corner. Width and height are
/// lowerRight − upperLeft; the rectangle is valid while neither is negative.
template <class T>
class rect
{
public:
    /// All four coordinates 0.
    constexpr rect() = default;
    /// From the upper-left (x1, y1) and lower-right (x2, y2) corners.
    constexpr rect(T x1, T y1, T x2, T y2) : upperLeftCorner(x1, y1), lowerRightCorner(x2, y2) {}
    constexpr rect(const position2d<T>& upperLeft, const position2d<T>& lowerRight)
        : upperLeftCorner(upperLeft), lowerRightCorner(lowerRight)
    {
    }
    /// The rectangle of the given size whose upper-left corner is pos.
    constexpr rect(const position2d<T>& pos, const dimension2d<T>& size)
        : upperLeftCorner(pos), lowerRightCorner(pos.x + size.width, pos.y + size.height)
    {
    }

    /// Moved by the offset.
    constexpr rect operator+(const position2d<T>& offset) const
    {
        return rect(upperLeftCorner + offset, lowerRightCorner + offset);
    }
    /// Moved back by the offset; compound forms of both moves.
    constexpr rect operator-(const position2d<T>& offset) const
    {
        return rect(upperLeftCorner - offset, lowerRightCorner - offset);
    }
    rect& operator+=(const position2d<T>& offset) { return *this = *this + offset; }
    rect& operator-=(const position2d<T>& offset) { return *this = *this - offset; }

    /// Corner-by-corner equality.
    constexpr bool operator==(const rect& o) const = default;

    /// lowerRight − upperLeft per axis; area is width · height; size as a dimension2d.
    constexpr T getWidth() const { return lowerRightCorner.x - upperLeftCorner.x; }
    constexpr T getHeight() const { return lowerRightCorner.y - upperLeftCorner.y; }
    constexpr T getArea() const { return getWidth() * getHeight(); }
    constexpr dimension2d<T> getSize() const { return dimension2d<T>(getWidth(), getHeight()); }
    /// The corners' midpoint, per axis (upperLeft + lowerRight) / 2.
    constexpr position2d<T> getCenter() const
    {
        return position2d<T>((upperLeftCorner.x + lowerRightCorner.x) / 2,
                             (upperLeftCorner.y + lowerRightCorner.y) / 2);
    }

    /// Neither width nor height negative.
    constexpr bool isValid() const
    {
        return lowerRightCorner.x >= upperLeftCorner.x && lowerRightCorner.y >= upperLeftCorner.y;
    }

    /// Swaps coordinates per axis so that the upper-left corner is the smaller one.
    void repair()
    {
        if (lowerRightCorner.x < upperLeftCorner.x)
        {
            const T t = lowerRightCorner.x;
            lowerRightCorner.x = upperLeftCorner.x;
            upperLeftCorner.x = t;
        }
        if (lowerRightCorner.y < upperLeftCorner.y)
        {
            const T t = lowerRightCorner.y;
            lowerRightCorner.y = upperLeftCorner.y;
            upperLeftCorner.y = t;
        }
    }

    /// upperLeft ≤ p ≤ lowerRight on both axes: all four edges inclusive.
    constexpr bool isPointInside(const position2d<T>& p) const
    {
        return upperLeftCorner.x <= p.x && upperLeftCorner.y <= p.y && lowerRightCorner.x >= p.x &&
               lowerRightCorner.y >= p.y;
    }

    /// The interiors overlap: rectangles that only share an edge do not collide.
    constexpr bool isRectCollided(const rect& o) const
    {
        return lowerRightCorner.y > o.upperLeftCorner.y &&
               upperLeftCorner.y < o.lowerRightCorner.y &&
               lowerRightCorner.x > o.upperLeftCorner.x && upperLeftCorner.x < o.lowerRightCorner.x;
    }

    /// Cuts this rectangle down to its overlap with other. Without an overlap the result is
    /// empty: on each axis where nothing is left, both coordinates become the clipped
    /// upper-left one, so width or height is 0.
    void clipAgainst(const rect& other)
    {
        if (other.lowerRightCorner.x < lowerRightCorner.x)
        {
            lowerRightCorner.x = other.lowerRightCorner.x;
        }
        if (other.lowerRightCorner.y < lowerRightCorner.y)
        {
            lowerRightCorner.y = other.lowerRightCorner.y;
        }
        if (other.upperLeftCorner.x > upperLeftCorner.x)
        {
            upperLeftCorner.x = other.upperLeftCorner.x;
        }
        if (other.upperLeftCorner.y > upperLeftCorner.y)
        {
            upperLeftCorner.y = other.upperLeftCorner.y;
        }
        if (upperLeftCorner.x > lowerRightCorner.x)
        {
            lowerRightCorner.x = upperLeftCorner.x;
        }
        if (upperLeftCorner.y > lowerRightCorner.y)
        {
            lowerRightCorner.y = upperLeftCorner.y;
        }
    }

    /// Grows the rectangle just enough to contain p.
    void addInternalPoint(const position2d<T>& p)
    {
        if (p.x > lowerRightCorner.x)
        {
            lowerRightCorner.x = p.x;
        }
        if (p.y > lowerRightCorner.y)
        {
            lowerRightCorner.y = p.y;
        }
        if (p.x < upperLeftCorner.x)
        {
            upperLeftCorner.x = p.x;
        }
        if (p.y < upperLeftCorner.y)
        {
            upperLeftCorner.y = p.y;
        }
    }

    /// Corners, in layout order.
    position2d<T> upperLeftCorner;
    position2d<T> lowerRightCorner;
};

/// The integer (GUI) and float rectangles.
using recti = rect<s32>;
using rectf = rect<f32>;

}  // namespace ferrix::core
