#include "ferrix/scene/SViewVolume.h"

#include <cmath>

namespace ferrix::scene
{

namespace
{

constexpr core::f32 LARGEST_FLOAT = 3.4028235e38f;

// The un-normalised plane (a, b, c; d) scaled by −1 ÷ |(a, b, c)|. The far plane of a
// projection without a far plane has no normal at all: it becomes a plane that holds every
// point instead of dividing by zero.
core::plane3df outwardUnitPlane(core::f32 a, core::f32 b, core::f32 c, core::f32 d)
{
    core::plane3df plane({a, b, c}, d);
    const core::f32 length = plane.normal.getLength();
    if (length == 0.0f)
    {
        return core::plane3df({0.0f, 0.0f, 0.0f}, -1.0f);
    }
    const core::f32 scale = -1.0f / length;
    plane.normal *= scale;
    plane.d *= scale;
    return plane;
}

}  // namespace

void SViewVolume::setPlanes(const core::matrix4& m)
{
    Planes[VF_FAR_PLANE] = outwardUnitPlane(m[3] - m[2], m[7] - m[6], m[11] - m[10], m[15] - m[14]);
    Planes[VF_NEAR_PLANE] = outwardUnitPlane(m[2], m[6], m[10], m[14]);
    Planes[VF_LEFT_PLANE] = outwardUnitPlane(m[3] + m[0], m[7] + m[4], m[11] + m[8], m[15] + m[12]);
    Planes[VF_RIGHT_PLANE] =
        outwardUnitPlane(m[3] - m[0], m[7] - m[4], m[11] - m[8], m[15] - m[12]);
    Planes[VF_BOTTOM_PLANE] =
        outwardUnitPlane(m[3] + m[1], m[7] + m[5], m[11] + m[9], m[15] + m[13]);
    Planes[VF_TOP_PLANE] = outwardUnitPlane(m[3] - m[1], m[7] - m[5], m[11] - m[9], m[15] - m[13]);
}

core::vector3df SViewVolume::getFarCorner(E_VIEW_VOLUME_PLANE side, E_VIEW_VOLUME_PLANE edge) const
{
    core::vector3df corner(0.0f, 0.0f, 0.0f);
    if (!Planes[VF_FAR_PLANE].getIntersectionWithPlanes(Planes[side], Planes[edge], corner))
    {
        return core::vector3df(0.0f, 0.0f, 0.0f);
    }
    return corner;
}

void SViewVolume::recalculateBoundingBox()
{
    if (Planes[VF_FAR_PLANE].normal.getLengthSQ() == 0.0f)
    {
        // No far plane: the volume reaches without bound.
        BoundingBox = core::aabbox3df(-LARGEST_FLOAT, -LARGEST_FLOAT, -LARGEST_FLOAT, LARGEST_FLOAT,
                                      LARGEST_FLOAT, LARGEST_FLOAT);
        return;
    }
    BoundingBox.reset(CameraPosition);
    BoundingBox.addInternalPoint(getFarCorner(VF_LEFT_PLANE, VF_TOP_PLANE));
    BoundingBox.addInternalPoint(getFarCorner(VF_LEFT_PLANE, VF_BOTTOM_PLANE));
    BoundingBox.addInternalPoint(getFarCorner(VF_RIGHT_PLANE, VF_TOP_PLANE));
    BoundingBox.addInternalPoint(getFarCorner(VF_RIGHT_PLANE, VF_BOTTOM_PLANE));
}

}  // namespace ferrix::scene
