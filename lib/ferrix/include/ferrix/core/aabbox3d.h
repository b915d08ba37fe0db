#pragma once

#include "ferrix/core/types.h"
#include "ferrix/core/vector3d.h"

namespace ferrix::core
{

/// Axis-aligned box: minimum edge, then maximum edge. Edges are inclusive.
template <class T>
class aabbox3d
{
public:
    /// The box from (−1, −1, −1) to (1, 1, 1).
    constexpr aabbox3d() : minEdge(-1, -1, -1), maxEdge(1, 1, 1) {}
    /// From the minimum and maximum edges, taken as given (see repair).
    constexpr aabbox3d(const vector3d<T>& mn, const vector3d<T>& mx) : minEdge(mn), maxEdge(mx) {}
    /// The empty box at one point.
    constexpr explicit aabbox3d(const vector3d<T>& p) : minEdge(p), maxEdge(p) {}
    /// From the six coordinates, minimum edge first.
    constexpr aabbox3d(T minX, T minY, T minZ, T maxX, T maxY, T maxZ)
        : minEdge(minX, minY, minZ), maxEdge(maxX, maxY, maxZ)
    {
    }

    /// Exact equality of both edges.
    constexpr bool operator==(const aabbox3d& o) const = default;

    /// Collapses the box onto one point.
    void reset(T x, T y, T z) { reset(vector3d<T>(x, y, z)); }
    void reset(const vector3d<T>& p) { minEdge = maxEdge = p; }
    void reset(const aabbox3d& b) { *this = b; }

    /// Extends the box per axis just enough to contain p.
    void addInternalPoint(const vector3d<T>& p) { addInternalPoint(p.x, p.y, p.z); }
    void addInternalPoint(T x, T y, T z)
    {
        extend(x, minEdge.x, maxEdge.x);
        extend(y, minEdge.y, maxEdge.y);
        extend(z, minEdge.z, maxEdge.z);
    }
    /// Extends the box to contain both edges of b.
    void addInternalBox(const aabbox3d& b)
    {
        addInternalPoint(b.maxEdge);
        addInternalPoint(b.minEdge);
    }

    /// (minEdge + maxEdge) / 2.
    constexpr vector3d<T> getCenter() const { return (minEdge + maxEdge) / T(2); }
    /// maxEdge − minEdge: the full size on each axis.
    constexpr vector3d<T> getExtent() const { return maxEdge - minEdge; }
    /// Product of the three extents.
    constexpr T getVolume() const
    {
        const vector3d<T> e = getExtent();
        return e.x * e.y * e.z;
    }
    /// The total area of the six faces.
    constexpr T getArea() const
    {
        const vector3d<T> e = getExtent();
        return 2 * (e.x * e.y + e.x * e.z + e.y * e.z);
    }

    /// Both edges equal within the default tolerance.
    constexpr bool isEmpty() const { return minEdge.equals(maxEdge); }

    /// minEdge ≤ p ≤ maxEdge on every axis.
    constexpr bool isPointInside(const vector3d<T>& p) const
    {
        return p.x >= minEdge.x && p.x <= maxEdge.x && p.y >= minEdge.y && p.y <= maxEdge.y &&
               p.z >= minEdge.z && p.z <= maxEdge.z;
    }
    /// minEdge < p < maxEdge on every axis.
    constexpr bool isPointTotallyInside(const vector3d<T>& p) const
    {
        return p.x > minEdge.x && p.x < maxEdge.x && p.y > minEdge.y && p.y < maxEdge.y &&
               p.z > minEdge.z && p.z < maxEdge.z;
    }

    /// The boxes overlap or touch.
    constexpr bool intersectsWithBox(const aabbox3d& o) const
    {
        return minEdge.x <= o.maxEdge.x && minEdge.y <= o.maxEdge.y && minEdge.z <= o.maxEdge.z &&
               maxEdge.x >= o.minEdge.x && maxEdge.y >= o.minEdge.y && maxEdge.z >= o.minEdge.z;
    }
    /// This box lies within o (shared faces allowed).
    constexpr bool isFullInside(const aabbox3d& o) const
    {
        return minEdge.x >= o.minEdge.x && minEdge.y >= o.minEdge.y && minEdge.z >= o.minEdge.z &&
               maxEdge.x <= o.maxEdge.x && maxEdge.y <= o.maxEdge.y && maxEdge.z <= o.maxEdge.z;
    }

    /// Swaps coordinates per axis so that minEdge holds the smaller one.
    void repair()
    {
        swapIfGreater(minEdge.x, maxEdge.x);
        swapIfGreater(minEdge.y, maxEdge.y);
        swapIfGreater(minEdge.z, maxEdge.z);
    }

    /// Writes the eight corners into edges[0..7]: corner i takes the maximum on x when bit 2 of
    /// i is set, on y when bit 1 is set and on z when bit 0 is set.
    void getEdges(vector3d<T>* edges) const
    {
        for (u32 i = 0; i < 8; ++i)
        {
            edges[i].set((i & 4) ? maxEdge.x : minEdge.x, (i & 2) ? maxEdge.y : minEdge.y,
                         (i & 1) ? maxEdge.z : minEdge.z);
        }
    }

    /// Both edges interpolated as vector3d::getInterpolated: d = 0 gives other, 1 this box.
    aabbox3d getInterpolated(const aabbox3d& other, f32 d) const
    {
        return aabbox3d(minEdge.getInterpolated(other.minEdge, d),
                        maxEdge.getInterpolated(other.maxEdge, d));
    }

    /// Edges, in layout order.
    vector3d<T> minEdge;
    vector3d<T> maxEdge;

private:
    static void extend(T v, T& mn, T& mx)
    {
        if (v > mx)
        {
            mx = v;
        }
        if (v < mn)
        {
            mn = v;
        }
    }
    static void swapIfGreater(T& mn, T& mx)
    {
        if (mn > mx)
        {
            const T t = mn;
            mn = mx;
            mx = t;
        }
    }
};

/// The float and 32-bit integer boxes.
using aabbox3df = aabbox3d<f32>;
using aabbox3di = aabbox3d<s32>;

}  // namespace ferrix::core
