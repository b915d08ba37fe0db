#include "scene/CSceneNodeAnimatorRotation.h"

#include "ferrix/io/IAttributes.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/scene/ISceneNode.h"
#include "scene/animatorSupport.h"

namespace ferrix::scene
{

namespace
{

constexpr core::f32 RATE_PERIOD_MS = 10.0f;

}  // namespace

CSceneNodeAnimatorRotation::CSceneNodeAnimatorRotation(core::u32 startTimeMs,
                                                       const core::quaternion& rotation)
    : Rotation(rotation), LastTime(startTimeMs)
{
}

void CSceneNodeAnimatorRotation::animateNode(ISceneNode* node, core::u32 timeMs)
{
    if (node == nullptr || timeMs == LastTime)
    {
        return;
    }
    // Scaling the angle (not lerping towards Rotation) keeps the turn exact for any step length,
    // also for steps longer than the 10 ms the rate is given for.
    core::f32 angle = 0.0f;
    core::vector3df axis;
    core::quaternion(Rotation).normalize().toAngleAxis(angle, axis);
    core::quaternion step;
    step.fromAngleAxis(angle * elapsedMs(timeMs, LastTime) / RATE_PERIOD_MS, axis);
    core::quaternion turned = node->getRotation() * step;
    node->setRotation(turned.normalize());
    LastTime = timeMs;
}

boost::intrusive_ptr<ISceneNodeAnimator> CSceneNodeAnimatorRotation::createClone()
{
    return adopt(new (memory::EMH_DEFAULT) CSceneNodeAnimatorRotation(LastTime, Rotation));
}

void CSceneNodeAnimatorRotation::serializeAttributes(io::IAttributes* out,
                                                     io::SAttributeReadWriteOptions*) const
{
    if (out != nullptr)
    {
        out->addQuaternion("Rotation", Rotation);
    }
}

void CSceneNodeAnimatorRotation::deserializeAttributes(io::IAttributes* in,
                                                       io::SAttributeReadWriteOptions*)
{
    if (in != nullptr)
    {
        Rotation = in->getQuaternion("Rotation");
    }
}

}  // namespace ferrix::scene
