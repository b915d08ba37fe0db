#include "scene/triangleQueries.h"

namespace ferrix::scene
{

namespace
{

/// Narrows [t0, t1] by one axis of the clip; false when the segment misses the slab.
bool clipAxis(core::f32 s, core::f32 e, core::f32 lo, core::f32 hi, core::f32& t0, core::f32& t1)
{
    const core::f32 d = e - s;
    core::f32 entry = 0.0f;
    core::f32 exit = 1.0f;
    if (s < e)
    {
        if (hi < s || lo > e)
        {
            return false;
        }
        if (lo > s)
        {
            entry = (lo - s) / d;
        }
        if (hi < e)
        {
            exit = (hi - s) / d;
        }
    }
    else
    {
        if (hi < e || lo > s)
        {
            return false;
        }
        if (hi < s)
        {
            entry = (hi - s) / d;
        }
        if (lo > e)
        {
            exit = (lo - s) / d;
        }
    }
    t0 = entry > t0 ? entry : t0;
    t1 = exit < t1 ? exit : t1;
    return t0 <= t1;
}

}  // namespace

bool segmentTouchesBox(const core::vector3df& start, const core::vector3df& end,
                       const core::aabbox3df& box)
{
    core::f32 t0 = 0.0f;
    core::f32 t1 = 1.0f;
    return clipAxis(start.x, end.x, box.minEdge.x, box.maxEdge.x, t0, t1) &&
           clipAxis(start.y, end.y, box.minEdge.y, box.maxEdge.y, t0, t1) &&
           clipAxis(start.z, end.z, box.minEdge.z, box.maxEdge.z, t0, t1);
}

bool segmentHitsTriangle(const core::triangle3df& t, const core::vector3df& start,
                         const core::vector3df& end, const core::vector3df& direction,
                         core::f32 lengthSQ)
{
    core::vector3df hit;
    if (!t.getIntersectionWithLine(start, direction, hit))
    {
        return false;
    }
    return hit.getDistanceFromSQ(start) < lengthSQ && hit.getDistanceFromSQ(end) < lengthSQ;
}

}  // namespace ferrix::scene
