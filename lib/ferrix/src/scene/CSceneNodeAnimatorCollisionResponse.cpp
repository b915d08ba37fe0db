#include "scene/CSceneNodeAnimatorCollisionResponse.h"

#include "ferrix/io/IAttributes.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/os/Timer.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/scene/ISceneCollisionManager.h"
#include "scene/animatorSupport.h"

namespace ferrix::scene
{

namespace
{

/// The constructor takes gravity per s²; updates apply it per ms step.
constexpr core::f32 GRAVITY_SCALE = 0.001f;
constexpr core::f32 GRAVITY_UNSCALE = 1000.0f;

}  // namespace

CSceneNodeAnimatorCollisionResponse::CSceneNodeAnimatorCollisionResponse(
    CSceneManager* manager, ITriangleSelector* world, ISceneNode* node,
    const core::vector3df& ellipsoidRadius, const core::vector3df& gravity,
    const core::vector3df& ellipsoidTranslation, core::f32 slidingValue)
    : EllipsoidRadius(ellipsoidRadius),
      Gravity(gravity * GRAVITY_SCALE),
      EllipsoidTranslation(ellipsoidTranslation),
      World(world),
      AnimatedNode(node),
      Manager(manager),
      SlidingSpeed(slidingValue)
{
    if (node != nullptr)
    {
        LastPosition = node->getPosition();
        NodeIsCamera = node->getType() == ESNT_CAMERA;
    }
    LastTime = FallStart = os::Timer::getTime();
}

void CSceneNodeAnimatorCollisionResponse::setWorld(ITriangleSelector* world)
{
    InFall = false;
    LastTime = FallStart = os::Timer::getTime();
    World = world;
}

void CSceneNodeAnimatorCollisionResponse::bind(ISceneNode* node)
{
    AnimatedNode = node;
    if (node != nullptr)
    {
        LastPosition = node->getPosition();
        NodeIsCamera = node->getType() == ESNT_CAMERA;
    }
    LastTime = FallStart = os::Timer::getTime();
}

void CSceneNodeAnimatorCollisionResponse::animateNode(ISceneNode* node, core::u32 timeMs)
{
    if (node != AnimatedNode)
    {
        bind(node);
        return;
    }
    if (node == nullptr || !World)
    {
        return;
    }
    ISceneCollisionManager* collision =
        Manager != nullptr ? Manager->getSceneCollisionManager() : nullptr;
    if (collision == nullptr)
    {
        os::Printer::log("collision response: no scene collision manager", ELL_ERROR);
        return;
    }
    const core::u32 previous = LastTime;
    LastTime = timeMs;
    const core::vector3df velocity = node->getPosition() - LastPosition;
    // Standing, a one-step probe finds the ground; falling, the pull grows with the fall time.
    const core::f32 k =
        InFall ? static_cast<core::f32>((timeMs - FallStart) * (timeMs - previous)) : 1.0f;
    const core::vector3df force = Gravity * k;
    const core::vector3df zero(0.0f, 0.0f, 0.0f);
    if (velocity + force != zero)
    {
        core::triangle3df contact;
        bool falling = false;
        const core::vector3df result = collision->getCollisionResultPosition(
            World.get(), LastPosition - EllipsoidTranslation, EllipsoidRadius, velocity, contact,
            falling, SlidingSpeed, force);
        if (!falling)
        {
            InFall = false;
        }
        else if (!InFall)
        {
            FallStart = timeMs;
            InFall = true;
        }
        node->setPosition(result + EllipsoidTranslation);
    }
    if (AnimateCameraTarget && NodeIsCamera)
    {
        if (ICameraSceneNode* camera = asCamera(node))
        {
            const core::vector3df correction = node->getPosition() - LastPosition - velocity;
            camera->setTarget(camera->getTarget() + correction);
        }
    }
    LastPosition = node->getPosition();
}

boost::intrusive_ptr<ISceneNodeAnimator> CSceneNodeAnimatorCollisionResponse::createClone()
{
    return adopt(new (memory::EMH_DEFAULT) CSceneNodeAnimatorCollisionResponse(
        Manager, World.get(), AnimatedNode, EllipsoidRadius, Gravity * GRAVITY_UNSCALE,
        EllipsoidTranslation, SlidingSpeed));
}

void CSceneNodeAnimatorCollisionResponse::serializeAttributes(io::IAttributes* out,
                                                              io::SAttributeReadWriteOptions*) const
{
    if (out == nullptr)
    {
        return;
    }
    out->addVector3d("Radius", EllipsoidRadius);
    out->addVector3d("Gravity", Gravity);
    out->addVector3d("Translation", EllipsoidTranslation);
    out->addBool("AnimateCameraTarget", AnimateCameraTarget);
}

void CSceneNodeAnimatorCollisionResponse::deserializeAttributes(io::IAttributes* in,
                                                                io::SAttributeReadWriteOptions*)
{
    if (in == nullptr)
    {
        return;
    }
    EllipsoidRadius = in->getVector3d("Radius");
    Gravity = in->getVector3d("Gravity");
    EllipsoidTranslation = in->getVector3d("Translation");
    AnimateCameraTarget = in->getBool("AnimateCameraTarget");
}

}  // namespace ferrix::scene
