#pragma once

#include "ferrix/core/CMatrix4.h"
#include "ferrix/core/aabbox3d.h"
#include "ferrix/core/plane3d.h"
#include "ferrix/core/types.h"
#include "ferrix/core/vector3d.h"

namespace ferrix::scene
{

/// A camera's view frustum in world space: the camera position, six planes with unit normals
/// pointing out of the volume (a point p is inside a plane when normal·p + d ≤ 0) and the
/// axis-aligned box around the camera position and the four far corners. A plain value record.
struct SViewVolume
{
    /// Plane indices, in storage order.
    enum E_VIEW_VOLUME_PLANE : core::u32
    {
        VF_FAR_PLANE = 0,
        VF_NEAR_PLANE,
        VF_LEFT_PLANE,
        VF_RIGHT_PLANE,
        VF_BOTTOM_PLANE,
        VF_TOP_PLANE,
        VF_PLANE_COUNT
    };

    /// Takes the six planes from a projection × view matrix, each scaled by −1 ÷ |normal| so
    /// that its normal has unit length and points outwards. A plane without a normal (the far
    /// plane of an infinite projection) becomes normal 0, distance −1, which holds every point.
    void setPlanes(const core::matrix4& viewProjection);
    /// The box from the camera position and the four far corners (far with left and top, left
    /// and bottom, right and top, right and bottom); a corner whose planes meet in no single
    /// point counts as the origin. Without a far plane the box is unbounded (±largest float).
    void recalculateBoundingBox();
    /// The point shared by the far plane and the two given planes; the origin when there is none.
    core::vector3df getFarCorner(E_VIEW_VOLUME_PLANE side, E_VIEW_VOLUME_PLANE edge) const;

    core::vector3df CameraPosition{0.0f, 0.0f, 0.0f};
    core::plane3df Planes[VF_PLANE_COUNT] = {
        {{0.0f, 1.0f, 0.0f}, -0.0f}, {{0.0f, 1.0f, 0.0f}, -0.0f}, {{0.0f, 1.0f, 0.0f}, -0.0f},
        {{0.0f, 1.0f, 0.0f}, -0.0f}, {{0.0f, 1.0f, 0.0f}, -0.0f}, {{0.0f, 1.0f, 0.0f}, -0.0f}};
    core::aabbox3df BoundingBox{-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace ferrix::scene
