#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/line3d.h"
#include "ferrix/core/position2d.h"
#include "ferrix/core/triangle3d.h"
#include "ferrix/core/types.h"
#include "ferrix/core/vector3d.h"

namespace ferrix::scene
{

class ICameraSceneNode;
class ISceneNode;
class ITriangleSelector;

/// The scene's geometric queries: screen rays and positions, picking nodes by bounding box,
/// segment hits on a selector's triangles and ellipsoid movement with sliding and gravity.
/// Owned by the scene manager. Queries share scratch state: main thread only, one at a time.
class ISceneCollisionManager : public IReferenceCounted
{
public:
    /// True when ray hits a triangle of selector (not held); outIntersection and outTriangle
    /// get the hit nearest to ray's start. False, outputs untouched, on no hit or null selector.
    virtual bool getCollisionPoint(const core::line3df& ray, ITriangleSelector* selector,
                                   core::vector3df& outIntersection,
                                   core::triangle3df& outTriangle) = 0;
    /// Moves the ellipsoid by ellipsoidVelocity, sliding along what it hits and keeping
    /// slidingValue away from it, then by gravity; returns the final centre. outTriangle gets
    /// the last contact of the last pass; outFalling whether the gravity pass touched nothing.
    /// Null selector or a zero radius component: ellipsoidPosition, outputs untouched.
    virtual core::vector3df getCollisionResultPosition(ITriangleSelector* selector,
                                                       const core::vector3df& ellipsoidPosition,
                                                       const core::vector3df& ellipsoidRadius,
                                                       const core::vector3df& ellipsoidVelocity,
                                                       core::triangle3df& outTriangle,
                                                       bool& outFalling, core::f32 slidingValue,
                                                       const core::vector3df& gravity) = 0;
    /// The segment from camera (null: the active camera) through viewport pixel pos to the far
    /// plane; (0,0,0)-(0,0,0) without a scene manager, a camera or a viewport.
    virtual core::line3df getRayFromScreenCoordinates(core::position2di pos,
                                                      ICameraSceneNode* camera) = 0;
    /// The viewport pixel showing pos through camera (null: the active camera);
    /// (-1000, -1000) without a camera, driver or viewport, (-10000, -10000) behind the camera.
    virtual core::position2di getScreenCoordinatesFrom3DPosition(core::vector3df pos,
                                                                 ICameraSceneNode* camera) = 0;
    /// The node picked by bounding box under screen point pos; null when none.
    virtual ISceneNode* getSceneNodeFromScreenCoordinatesBB(core::position2di pos,
                                                            core::s32 idBitMask,
                                                            bool noDebugObjects) = 0;
    /// The descendant of root (null: the scene root; root itself never) whose box lies on ray
    /// with the nearest farthest corner; idBitMask 0 accepts every id. Null when none.
    virtual ISceneNode* getSceneNodeFromRayBB(core::line3df ray, core::s32 idBitMask,
                                              bool noDebugObjects, ISceneNode* root) = 0;
    /// The node picked along camera's line of sight up to its far value; null for null camera.
    virtual ISceneNode* getSceneNodeFromCameraBB(ICameraSceneNode* camera, core::s32 idBitMask,
                                                 bool noDebugObjects) = 0;
};

}  // namespace ferrix::scene
