#pragma once

#include "ferrix/core/aabbox3d.h"
#include "ferrix/core/line3d.h"
#include "ferrix/core/triangle3d.h"
#include "ferrix/core/types.h"

namespace ferrix::scene
{

/// True when, on some axis, all three corners lie strictly below the box's minimum or strictly
/// above its maximum. Conservative: a corner on a face never rejects.
inline bool isTriangleOutsideBox(const core::triangle3df& t, const core::aabbox3df& box)
{
    const core::vector3df& mn = box.minEdge;
    const core::vector3df& mx = box.maxEdge;
    const core::vector3df& a = t.pointA;
    const core::vector3df& b = t.pointB;
    const core::vector3df& c = t.pointC;
    return (a.x < mn.x && b.x < mn.x && c.x < mn.x) || (a.x > mx.x && b.x > mx.x && c.x > mx.x) ||
           (a.y < mn.y && b.y < mn.y && c.y < mn.y) || (a.y > mx.y && b.y > mx.y && c.y > mx.y) ||
           (a.z < mn.z && b.z < mn.z && c.z < mn.z) || (a.z > mx.z && b.z > mx.z && c.z > mx.z);
}

/// True when two boxes overlap or touch on every axis.
inline bool boxesOverlap(const core::aabbox3df& a, const core::aabbox3df& b)
{
    return a.minEdge.x <= b.maxEdge.x && a.maxEdge.x >= b.minEdge.x && a.minEdge.y <= b.maxEdge.y &&
           a.maxEdge.y >= b.minEdge.y && a.minEdge.z <= b.maxEdge.z && a.maxEdge.z >= b.minEdge.z;
}

/// Parametric clip of the segment start-end against box over the interval [0, 1], axis by
/// axis; false when the interval becomes empty.
bool segmentTouchesBox(const core::vector3df& start, const core::vector3df& end,
                       const core::aabbox3df& box);

/// The box around a segment's two end points.
inline core::aabbox3df boxAround(const core::vector3df& start, const core::vector3df& end)
{
    core::aabbox3df box(start);
    box.addInternalPoint(end);
    return box;
}

/// The segment test of line queries: the line through start along direction meets the
/// triangle at a point strictly closer than the segment length to both ends.
bool segmentHitsTriangle(const core::triangle3df& t, const core::vector3df& start,
                         const core::vector3df& end, const core::vector3df& direction,
                         core::f32 lengthSQ);

}  // namespace ferrix::scene
