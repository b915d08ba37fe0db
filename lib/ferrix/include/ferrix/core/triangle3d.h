#pragma once

#include "ferrix/core/line3d.h"
#include "ferrix/core/plane3d.h"
#include "ferrix/core/types.h"
#include "ferrix/core/vector3d.h"

#include <cmath>

namespace ferrix::core
{

/// Triangle of the points A, B, C, in that order.
template <class T>
class triangle3d
{
public:
    /// All nine components 0.
    constexpr triangle3d() = default;
    /// From the three points in order.
    constexpr triangle3d(const vector3d<T>& a, const vector3d<T>& b, const vector3d<T>& c)
        : pointA(a), pointB(b), pointC(c)
    {
    }

    /// Exact equality of the three points, in order.
    constexpr bool operator==(const triangle3d& o) const = default;

    /// Replaces the three points.
    void set(const vector3d<T>& a, const vector3d<T>& b, const vector3d<T>& c)
    {
        pointA = a;
        pointB = b;
        pointC = c;
    }

    /// (B − A).crossProduct(C − A), not normalised: (0,0,0), (1,0,0), (0,1,0) give (0, 0, −1).
    constexpr vector3d<T> getNormal() const
    {
        return (pointB - pointA).crossProduct(pointC - pointA);
    }

    /// The plane through A, B, C, with the normalised getNormal() as its normal.
    plane3d<T> getPlane() const { return plane3d<T>(pointA, pointB, pointC); }

    /// Half the length of getNormal().
    T getArea() const { return getNormal().getLength() / T(2); }

    /// getNormal() · lookDirection ≤ 0: the front side faces a viewer looking that way.
    constexpr bool isFrontFacing(const vector3d<T>& lookDirection) const
    {
        return getNormal().dotProduct(lookDirection) <= 0;
    }

    /// With e = b − a: true when cross(e, p1 − a) · cross(e, p2 − a) ≥ 0, that is p1 and p2 lie
    /// on the same side of the line through a and b (or on it).
    static constexpr bool isOnSameSide(const vector3d<T>& p1, const vector3d<T>& p2,
                                       const vector3d<T>& a, const vector3d<T>& b)
    {
        const vector3d<T> e = b - a;
        return e.crossProduct(p1 - a).dotProduct(e.crossProduct(p2 - a)) >= 0;
    }

    /// Inside or on the boundary, for a point in the triangle's plane: three same-side tests,
    /// one per corner against the opposite edge.
    constexpr bool isPointInside(const vector3d<T>& p) const
    {
        return isOnSameSide(p, pointA, pointB, pointC) && isOnSameSide(p, pointB, pointA, pointC) &&
               isOnSameSide(p, pointC, pointA, pointB);
    }

    /// Intersection of the line through point along direction with the triangle's plane. With
    /// N the normalised normal: false (out untouched) when |N · direction| ≤ 0.000001; else
    /// out = point + direction · (−(N · point − N · A) ÷ (N · direction)).
    bool getIntersectionOfPlaneWithLine(const vector3d<T>& point, const vector3d<T>& direction,
                                        vector3d<T>& out) const
    {
        vector3d<T> n = getNormal();
        n.normalize();
        const T t = n.dotProduct(direction);
        if (std::fabs(static_cast<f64>(t)) <= 0.000001)
        {
            return false;
        }
        const T d = n.dotProduct(pointA);
        out = point + direction * (-(n.dotProduct(point) - d) / t);
        return true;
    }

    /// Whether the line through point along direction meets the triangle. out receives the
    /// plane intersection whenever there is one, also when it lies outside the triangle.
    bool getIntersectionWithLine(const vector3d<T>& point, const vector3d<T>& direction,
                                 vector3d<T>& out) const
    {
        return getIntersectionOfPlaneWithLine(point, direction, out) && isPointInside(out);
    }

    /// Whether the segment meets the triangle: the line intersection, kept only when it lies
    /// between the segment's end points.
    bool getIntersectionWithLimitedLine(const line3d<T>& line, vector3d<T>& out) const
    {
        vector3d<T> hit;
        if (!getIntersectionWithLine(line.start, line.getVector(), hit))
        {
            return false;
        }
        const vector3d<T> v = line.getVector();
        const T t = (hit - line.start).dotProduct(v);
        if (t < 0 || t > v.getLengthSQ())
        {
            return false;
        }
        out = hit;
        return true;
    }

    /// Points, in layout order.
    vector3d<T> pointA;
    vector3d<T> pointB;
    vector3d<T> pointC;
};

/// The float triangle.
using triangle3df = triangle3d<f32>;

}  // namespace ferrix::core
