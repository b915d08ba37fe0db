#include "scene/CDefaultSceneNodeAnimatorFactory.h"

#include "ferrix/core/quaternion.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Timer.h"
#include "ferrix/scene/ISceneNode.h"
#include "scene/CSceneNodeAnimatorCameraFPS.h"
#include "scene/CSceneNodeAnimatorCameraMaya.h"
#include "scene/CSceneNodeAnimatorCollisionResponse.h"
#include "scene/CSceneNodeAnimatorDelete.h"
#include "scene/CSceneNodeAnimatorFlyCircle.h"
#include "scene/CSceneNodeAnimatorFlyStraight.h"
#include "scene/CSceneNodeAnimatorFollowSpline.h"
#include "scene/CSceneNodeAnimatorRotation.h"
#include "scene/CSceneNodeAnimatorTexture.h"

#include <cmath>
#include <cstring>

namespace ferrix::scene
{

const char* const SceneNodeAnimatorTypeNames[] = {
    "flyCircle", "flyStraight",       "followSpline", "rotation",   "texture",
    "deletion",  "collisionResponse", "cameraFPS",    "cameraMaya", nullptr};

E_SCENE_NODE_ANIMATOR_TYPE getSceneNodeAnimatorTypeFromName(const char* name)
{
    for (core::u32 i = 0; name != nullptr && SceneNodeAnimatorTypeNames[i] != nullptr; ++i)
    {
        if (std::strcmp(SceneNodeAnimatorTypeNames[i], name) == 0)
        {
            return static_cast<E_SCENE_NODE_ANIMATOR_TYPE>(i);
        }
    }
    return ESNAT_UNKNOWN;
}

namespace
{

constexpr core::u32 ANIMATOR_TYPE_COUNT = 9;
constexpr core::u32 DELETION_DELAY_MS = 5000;

/// The rotation animator's default rate: the quaternion of the Euler angles (0.3, 0, 0).
core::quaternion defaultRotationRate()
{
    const core::f64 half = static_cast<core::f64>(0.15f);
    core::quaternion q(static_cast<core::f32>(std::sin(half)), 0.0f, 0.0f,
                       static_cast<core::f32>(std::cos(half)));
    if (q.x * q.x + q.w * q.w != 1.0f)
    {
        q.normalize();
    }
    return q;
}

}  // namespace

CDefaultSceneNodeAnimatorFactory::CDefaultSceneNodeAnimatorFactory(CSceneManager* manager,
                                                                   gui::ICursorControl* cursor)
    : Manager(manager), CursorControl(cursor)
{
}

boost::intrusive_ptr<ISceneNodeAnimator> CDefaultSceneNodeAnimatorFactory::createSceneNodeAnimator(
    E_SCENE_NODE_ANIMATOR_TYPE type, ISceneNode* target)
{
    const core::u32 now = os::Timer::getTime();
    const core::vector3df origin(0.0f, 0.0f, 0.0f);
    ISceneNodeAnimator* animator = nullptr;
    switch (type)
    {
        case ESNAT_FLY_CIRCLE:
            animator = new (memory::EMH_DEFAULT) CSceneNodeAnimatorFlyCircle(
                now, origin, 10.0f, 0.001f, core::vector3df(0.0f, 1.0f, 0.0f));
            break;
        case ESNAT_FLY_STRAIGHT:
            animator = new (memory::EMH_DEFAULT) CSceneNodeAnimatorFlyStraight(
                origin, core::vector3df(100.0f, 100.0f, 100.0f), 10000, true, now);
            break;
        case ESNAT_FOLLOW_SPLINE:
            animator = new (memory::EMH_DEFAULT) CSceneNodeAnimatorFollowSpline(
                0, {origin, core::vector3df(10.0f, 5.0f, 10.0f)}, 1.0f, 0.5f);
            break;
        case ESNAT_ROTATION:
            animator =
                new (memory::EMH_DEFAULT) CSceneNodeAnimatorRotation(now, defaultRotationRate());
            break;
        case ESNAT_TEXTURE:
            animator = new (memory::EMH_DEFAULT) CSceneNodeAnimatorTexture({}, 250, true, now);
            break;
        case ESNAT_DELETION:
            animator = new (memory::EMH_DEFAULT)
                CSceneNodeAnimatorDelete(Manager, now + DELETION_DELAY_MS);
            break;
        case ESNAT_COLLISION_RESPONSE:
            animator = new (memory::EMH_DEFAULT) CSceneNodeAnimatorCollisionResponse(
                Manager, nullptr, target, core::vector3df(30.0f, 60.0f, 30.0f),
                core::vector3df(0.0f, -100.0f, 0.0f), origin, 0.0005f);
            break;
        case ESNAT_CAMERA_FPS:
            animator = new (memory::EMH_DEFAULT) CSceneNodeAnimatorCameraFPS(
                CursorControl.get(), 100.0f, 500.0f, 0.0f, nullptr, 0, false);
            break;
        case ESNAT_CAMERA_MAYA:
            animator = new (memory::EMH_DEFAULT)
                CSceneNodeAnimatorCameraMaya(CursorControl.get(), -1500.0f, 200.0f, 1500.0f);
            break;
        default:
            return nullptr;
    }
    boost::intrusive_ptr<ISceneNodeAnimator> created = adopt(animator);
    if (target != nullptr)
    {
        target->addAnimator(created.get());
    }
    return created;
}

boost::intrusive_ptr<ISceneNodeAnimator> CDefaultSceneNodeAnimatorFactory::createSceneNodeAnimator(
    const char* typeName, ISceneNode* target)
{
    return createSceneNodeAnimator(getSceneNodeAnimatorTypeFromName(typeName), target);
}

core::u32 CDefaultSceneNodeAnimatorFactory::getCreatableSceneNodeAnimatorTypeCount() const
{
    return ANIMATOR_TYPE_COUNT;
}

E_SCENE_NODE_ANIMATOR_TYPE CDefaultSceneNodeAnimatorFactory::getCreateableSceneNodeAnimatorType(
    core::u32 index) const
{
    return index < ANIMATOR_TYPE_COUNT ? static_cast<E_SCENE_NODE_ANIMATOR_TYPE>(index)
                                       : ESNAT_UNKNOWN;
}

const char* CDefaultSceneNodeAnimatorFactory::getCreateableSceneNodeAnimatorTypeName(
    E_SCENE_NODE_ANIMATOR_TYPE type) const
{
    const auto index = static_cast<core::u32>(type);
    return index < ANIMATOR_TYPE_COUNT ? SceneNodeAnimatorTypeNames[index] : nullptr;
}

}  // namespace ferrix::scene
