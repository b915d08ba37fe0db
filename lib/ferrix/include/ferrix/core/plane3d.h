#pragma once

#include "ferrix/core/types.h"
#include "ferrix/core/vector3d.h"

#include <cmath>

namespace ferrix::core
{

/// Which side of a plane a point lies on (see plane3d::classifyPointRelation).
enum E_INTERSECTION_RELATION_3D
{
    ISREL3D_FRONT = 0,
    ISREL3D_BACK,
    ISREL3D_PLANAR
};

/// Plane of the points p with normal · p + d = 0: normal, then distance d. The normal is not
/// required to have length 1; distances are in units of its length.
template <class T>
class plane3d
{
public:
    /// The plane y = 0: normal (0, 1, 0), distance 0.
    constexpr plane3d() : normal(0, 1, 0), d(0) {}
    /// From the normal and the distance d.
    constexpr plane3d(const vector3d<T>& n, T distance) : normal(n), d(distance) {}
    /// The plane through point with the given normal.
    constexpr plane3d(const vector3d<T>& point, const vector3d<T>& n)
        : normal(n), d(-point.dotProduct(n))
    {
    }
    /// The plane through three points; see setPlane.
    plane3d(const vector3d<T>& a, const vector3d<T>& b, const vector3d<T>& c) { setPlane(a, b, c); }

    /// Exact equality of normal and distance.
    constexpr bool operator==(const plane3d& o) const = default;

    /// normal = (b − a).crossProduct(c − a), normalised (the triangle normal of a, b, c), and
    /// d = −(normal · a).
    void setPlane(const vector3d<T>& a, const vector3d<T>& b, const vector3d<T>& c)
    {
        normal = (b - a).crossProduct(c - a);
        normal.normalize();
        d = -a.dotProduct(normal);
    }

    /// normal · p + d: the signed distance of p in units of the normal's length.
    constexpr T getDistanceTo(const vector3d<T>& p) const { return p.dotProduct(normal) + d; }

    /// ISREL3D_FRONT when the signed distance exceeds the tolerance, ISREL3D_BACK when it is
    /// below −tolerance, ISREL3D_PLANAR otherwise.
    E_INTERSECTION_RELATION_3D classifyPointRelation(const vector3d<T>& p,
                                                     T tolerance = defaultTolerance<T>()) const
    {
        const T distance = getDistanceTo(p);
        if (distance < -tolerance)
        {
            return ISREL3D_BACK;
        }
        if (distance > tolerance)
        {
            return ISREL3D_FRONT;
        }
        return ISREL3D_PLANAR;
    }

    /// The point of the plane nearest the origin: normal · −d (for a unit normal).
    constexpr vector3d<T> getMemberPoint() const { return normal * -d; }

    /// Intersection with the line through linePoint along lineVect: false when
    /// normal · lineVect is 0 (out untouched); else out = linePoint + lineVect·s with
    /// s = −(normal · linePoint + d) ÷ (normal · lineVect).
    bool getIntersectionWithLine(const vector3d<T>& linePoint, const vector3d<T>& lineVect,
                                 vector3d<T>& out) const
    {
        const T t = normal.dotProduct(lineVect);
        if (t == 0)
        {
            return false;
        }
        const T s = -(normal.dotProduct(linePoint) + d) / t;
        out = linePoint + lineVect * s;
        return true;
    }

    /// The line shared with another plane, computed in double precision: with a = |normal|,
    /// b = |o.normal|, c = normal · o.normal, false when |a·b − c²| < 0.00000001 (outputs
    /// untouched); else the line point normal·f + o.normal·g and the direction
    /// normal.crossProduct(o.normal).
    bool getIntersectionWithPlane(const plane3d& o, vector3d<T>& outLinePoint,
                                  vector3d<T>& outLineVect) const
    {
        const f64 a = std::sqrt(static_cast<f64>(normal.getLengthSQ()));
        const f64 b = std::sqrt(static_cast<f64>(o.normal.getLengthSQ()));
        const f64 c = static_cast<f64>(normal.dotProduct(o.normal));
        const f64 det = a * b - c * c;
        if (std::fabs(det) < 0.00000001)
        {
            return false;
        }
        const f64 f = (c * o.d - b * d) / det;
        const f64 g = (c * d - a * o.d) / det;
        outLineVect = normal.crossProduct(o.normal);
        outLinePoint = normal * static_cast<T>(f) + o.normal * static_cast<T>(g);
        return true;
    }

    /// The point shared by this plane, o1 and o2: false (out untouched) when this plane and o1
    /// are parallel or their shared line is parallel to o2.
    bool getIntersectionWithPlanes(const plane3d& o1, const plane3d& o2, vector3d<T>& out) const
    {
        vector3d<T> linePoint;
        vector3d<T> lineVect;
        return getIntersectionWithPlane(o1, linePoint, lineVect) &&
               o2.getIntersectionWithLine(linePoint, lineVect, out);
    }

    /// normal · lookDirection ≤ 0: the plane's front side faces a viewer looking that way.
    constexpr bool isFrontFacing(const vector3d<T>& lookDirection) const
    {
        return normal.dotProduct(lookDirection) <= 0;
    }

    /// Normal and distance, in layout order.
    vector3d<T> normal;
    T d;
};

/// The float plane.
using plane3df = plane3d<f32>;

}  // namespace ferrix::core
