#pragma once

#include "ferrix/core/SAllocator.h"
#include "ferrix/scene/ISceneCollisionManager.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace ferrix::video
{
class IVideoDriver;
}  // namespace ferrix::video

namespace ferrix::scene
{

class CSceneManager;

/// The collision manager a scene manager owns.
class CSceneCollisionManager : public ISceneCollisionManager
{
public:
    /// sceneManager is not held (it owns this manager); driver is held. Either may be null.
    CSceneCollisionManager(CSceneManager* sceneManager, video::IVideoDriver* driver);
    ~CSceneCollisionManager() override;

    bool getCollisionPoint(const core::line3df& ray, ITriangleSelector* selector,
                           core::vector3df& outIntersection,
                           core::triangle3df& outTriangle) override;
    core::vector3df getCollisionResultPosition(ITriangleSelector* selector,
                                               const core::vector3df& ellipsoidPosition,
                                               const core::vector3df& ellipsoidRadius,
                                               const core::vector3df& ellipsoidVelocity,
                                               core::triangle3df& outTriangle, bool& outFalling,
                                               core::f32 slidingValue,
                                               const core::vector3df& gravity) override;
    core::line3df getRayFromScreenCoordinates(core::position2di pos,
                                              ICameraSceneNode* camera) override;
    core::position2di getScreenCoordinatesFrom3DPosition(core::vector3df pos,
                                                         ICameraSceneNode* camera) override;
    ISceneNode* getSceneNodeFromScreenCoordinatesBB(core::position2di pos, core::s32 idBitMask,
                                                    bool noDebugObjects) override;
    ISceneNode* getSceneNodeFromRayBB(core::line3df ray, core::s32 idBitMask, bool noDebugObjects,
                                      ISceneNode* root) override;
    ISceneNode* getSceneNodeFromCameraBB(ICameraSceneNode* camera, core::s32 idBitMask,
                                         bool noDebugObjects) override;

    /// The state of one ellipsoid move; ellipsoid space is world space divided by the radii.
    struct SCollisionData
    {
        core::vector3df radius;
        core::vector3df worldVelocity;
        core::vector3df worldPosition;
        core::vector3df velocity;
        core::vector3df velocityDirection;
        core::vector3df startPoint;
        bool hit = false;
        core::f32 hitDistance = 0.0f;
        core::vector3df hitPoint;
        core::triangle3df hitTriangle;
        core::s32 hitCount = 0;
        core::f32 closeDistance = 0.0f;
        ITriangleSelector* selector = nullptr;
    };

private:
    using TriangleArray = std::vector<core::triangle3df, core::SAllocator<core::triangle3df>>;

    core::vector3df collideEllipsoidWithWorld(
        ITriangleSelector* selector, const core::vector3df& position, const core::vector3df& radius,
        const core::vector3df& velocity, core::f32 slidingValue, const core::vector3df& gravity,
        core::triangle3df& outTriangle, bool& outFalling);
    core::vector3df collideWithWorld(core::s32 depth, SCollisionData& d,
                                     const core::vector3df& position,
                                     const core::vector3df& velocity);
    static void testTriangleIntersection(SCollisionData& d, const core::triangle3df& triangle);
    void getPickedNodeBB(ISceneNode* root, const core::line3df& ray, core::s32 idBitMask,
                         bool noDebugObjects, core::f32& bestDistance, ISceneNode*& bestNode) const;
    /// Width and height of the driver's current viewport in pixels; false without one.
    [[nodiscard]] bool getViewportSize(core::s32& width, core::s32& height) const;

    CSceneManager* SceneManager;
    boost::intrusive_ptr<video::IVideoDriver> Driver;
    TriangleArray Triangles;
};

}  // namespace ferrix::scene
