#include "scene/CSceneCollisionManager.h"

#include "ferrix/core/rect.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/scene/ISceneNode.h"
#include "ferrix/scene/ITriangleSelector.h"
#include "ferrix/scene/SViewVolume.h"
#include "ferrix/video/IRenderTarget.h"
#include "ferrix/video/IVideoDriver.h"
#include "scene/triangleQueries.h"

#include <cmath>
#include <limits>

namespace ferrix::scene
{

namespace
{

constexpr core::f32 LARGEST_FLOAT = std::numeric_limits<core::f32>::max();
const core::position2di NO_CAMERA_POSITION(-1000, -1000);
const core::position2di BEHIND_CAMERA_POSITION(-10000, -10000);

}  // namespace

CSceneCollisionManager::CSceneCollisionManager(CSceneManager* sceneManager,
                                               video::IVideoDriver* driver)
    : SceneManager(sceneManager), Driver(driver)
{
}

CSceneCollisionManager::~CSceneCollisionManager() = default;

bool CSceneCollisionManager::getViewportSize(core::s32& width, core::s32& height) const
{
    const boost::intrusive_ptr<video::IRenderTarget> target =
        Driver ? Driver->getCurrentRenderTarget() : nullptr;
    if (!target)
    {
        return false;
    }
    width = target->getViewport().getWidth();
    height = target->getViewport().getHeight();
    return width > 0 && height > 0;
}

// ---- Screen ----

core::line3df CSceneCollisionManager::getRayFromScreenCoordinates(core::position2di pos,
                                                                  ICameraSceneNode* camera)
{
    core::line3df ray;
    if (SceneManager == nullptr)
    {
        return ray;
    }
    if (camera == nullptr)
    {
        camera = SceneManager->getActiveCamera();
    }
    core::s32 width = 0;
    core::s32 height = 0;
    if (camera == nullptr || !getViewportSize(width, height))
    {
        return ray;
    }
    const SViewVolume& frustum = *camera->getViewFrustum();
    const core::vector3df farLeftUp =
        frustum.getFarCorner(SViewVolume::VF_LEFT_PLANE, SViewVolume::VF_TOP_PLANE);
    const core::vector3df leftToRight =
        frustum.getFarCorner(SViewVolume::VF_RIGHT_PLANE, SViewVolume::VF_TOP_PLANE) - farLeftUp;
    const core::vector3df upToDown =
        frustum.getFarCorner(SViewVolume::VF_LEFT_PLANE, SViewVolume::VF_BOTTOM_PLANE) - farLeftUp;
    const core::f32 dx = static_cast<core::f32>(pos.x) / static_cast<core::f32>(width);
    const core::f32 dy = static_cast<core::f32>(pos.y) / static_cast<core::f32>(height);
    ray.start = frustum.CameraPosition;
    if (camera->isOrthogonal())
    {
        ray.start += leftToRight * (dx - 0.5f) + upToDown * (dy - 0.5f);
    }
    ray.end = farLeftUp + leftToRight * dx + upToDown * dy;
    return ray;
}

core::position2di CSceneCollisionManager::getScreenCoordinatesFrom3DPosition(
    core::vector3df pos, ICameraSceneNode* camera)
{
    if (SceneManager == nullptr || !Driver)
    {
        return NO_CAMERA_POSITION;
    }
    if (camera == nullptr)
    {
        camera = SceneManager->getActiveCamera();
    }
    core::s32 width = 0;
    core::s32 height = 0;
    if (camera == nullptr || !getViewportSize(width, height))
    {
        return NO_CAMERA_POSITION;
    }
    const core::s32 halfWidth = width / 2;
    const core::s32 halfHeight = height / 2;
    const core::matrix4 trans = camera->getProjectionMatrix() * camera->getViewMatrix();
    core::f32 clip[4];
    trans.transformVect(clip, pos);
    if (clip[3] < 0.0f)
    {
        return BEHIND_CAMERA_POSITION;
    }
    const core::f32 zDiv = clip[3] == 0.0f ? 1.0f : 1.0f / clip[3];
    return core::position2di(
        halfWidth + static_cast<core::s32>(std::floor(0.5f + zDiv * clip[0] * halfWidth)),
        halfHeight - static_cast<core::s32>(std::floor(0.5f + zDiv * clip[1] * halfHeight)));
}

// ---- Picking ----

ISceneNode* CSceneCollisionManager::getSceneNodeFromScreenCoordinatesBB(core::position2di pos,
                                                                        core::s32 idBitMask,
                                                                        bool noDebugObjects)
{
    const core::line3df ray = getRayFromScreenCoordinates(pos, nullptr);
    if (ray.start == ray.end)
    {
        return nullptr;
    }
    return getSceneNodeFromRayBB(ray, idBitMask, noDebugObjects, nullptr);
}

ISceneNode* CSceneCollisionManager::getSceneNodeFromRayBB(core::line3df ray, core::s32 idBitMask,
                                                          bool noDebugObjects, ISceneNode* root)
{
    if (root == nullptr)
    {
        root = SceneManager != nullptr ? SceneManager->getRootSceneNode() : nullptr;
    }
    core::f32 bestDistance = LARGEST_FLOAT;
    ISceneNode* bestNode = nullptr;
    if (root != nullptr)
    {
        getPickedNodeBB(root, ray, idBitMask, noDebugObjects, bestDistance, bestNode);
    }
    return bestNode;
}

ISceneNode* CSceneCollisionManager::getSceneNodeFromCameraBB(ICameraSceneNode* camera,
                                                             core::s32 idBitMask,
                                                             bool noDebugObjects)
{
    if (camera == nullptr)
    {
        return nullptr;
    }
    const core::vector3df start = camera->getAbsolutePosition();
    core::vector3df direction = camera->getTarget() - start;
    direction.normalize();
    return getSceneNodeFromRayBB(core::line3df(start, start + direction * camera->getFarValue()),
                                 idBitMask, noDebugObjects, nullptr);
}

void CSceneCollisionManager::getPickedNodeBB(ISceneNode* root, const core::line3df& ray,
                                             core::s32 idBitMask, bool noDebugObjects,
                                             core::f32& bestDistance, ISceneNode*& bestNode) const
{
    for (ISceneNode& child : root->getChildren())
    {
        if (!child.isVisible())
        {
            continue;
        }
        const bool candidate = !(noDebugObjects && child.isDebugObject()) &&
                               (idBitMask == 0 || (child.getID() & idBitMask) != 0);
        if (candidate)
        {
            core::matrix4 toChild(core::matrix4::EM4CONST_NOTHING);
            if (!child.getAbsoluteTransformation().getInverse(toChild))
            {
                continue;
            }
            core::vector3df start;
            core::vector3df end;
            toChild.transformVect(start, ray.start);
            toChild.transformVect(end, ray.end);
            const core::aabbox3df& box = child.getBoundingBox();
            if (segmentTouchesBox(start, end, box))
            {
                core::vector3df corners[8];
                box.getEdges(corners);
                core::f32 distance = 0.0f;
                for (const core::vector3df& corner : corners)
                {
                    const core::f32 d = corner.getDistanceFromSQ(start);
                    distance = d > distance ? d : distance;
                }
                if (distance < bestDistance)
                {
                    bestDistance = distance;
                    bestNode = &child;
                }
            }
        }
        getPickedNodeBB(&child, ray, idBitMask, noDebugObjects, bestDistance, bestNode);
    }
}

// ---- Collision point ----

bool CSceneCollisionManager::getCollisionPoint(const core::line3df& ray,
                                               ITriangleSelector* selector,
                                               core::vector3df& outIntersection,
                                               core::triangle3df& outTriangle)
{
    if (selector == nullptr)
    {
        return false;
    }
    const core::s32 total = selector->getTriangleCount();
    if (Triangles.size() < static_cast<std::size_t>(total))
    {
        Triangles.resize(static_cast<std::size_t>(total));
    }
    const core::aabbox3df rayBox = boxAround(ray.start, ray.end);
    core::s32 count = 0;
    selector->getTriangles(Triangles.data(), total, count, rayBox, nullptr);
    core::vector3df direction = ray.getVector();
    direction.normalize();
    const core::f32 lengthSQ = ray.getLengthSQ();
    core::f32 nearest = LARGEST_FLOAT;
    bool found = false;
    for (core::s32 i = 0; i < count; ++i)
    {
        const core::triangle3df& t = Triangles[static_cast<std::size_t>(i)];
        // No shortcut on corner distances: a large triangle whose corners all lie far away
        // can still be hit nearer than the best hit so far.
        if (isTriangleOutsideBox(t, rayBox))
        {
            continue;
        }
        core::vector3df hit;
        if (!t.getIntersectionWithLine(ray.start, direction, hit))
        {
            continue;
        }
        const core::f32 d1 = hit.getDistanceFromSQ(ray.start);
        if (d1 < lengthSQ && hit.getDistanceFromSQ(ray.end) < lengthSQ && d1 < nearest)
        {
            nearest = d1;
            outTriangle = t;
            outIntersection = hit;
            found = true;
        }
    }
    return found;
}

}  // namespace ferrix::scene
