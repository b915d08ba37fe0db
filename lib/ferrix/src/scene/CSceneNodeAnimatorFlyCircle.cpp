#include "scene/CSceneNodeAnimatorFlyCircle.h"

#include "ferrix/io/IAttributes.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/scene/ISceneNode.h"
#include "scene/animatorSupport.h"

#include <cmath>

namespace ferrix::scene
{

CSceneNodeAnimatorFlyCircle::CSceneNodeAnimatorFlyCircle(core::u32 startTimeMs,
                                                         const core::vector3df& center,
                                                         core::f32 radius, core::f32 speed,
                                                         const core::vector3df& direction)
    : Center(center), Direction(direction), Radius(radius), Speed(speed), StartTime(startTimeMs)
{
    init();
}

void CSceneNodeAnimatorFlyCircle::init()
{
    normalizeNonZero(Direction);
    AxisV = Direction.crossProduct(Direction.y != 0.0f ? core::vector3df(50.0f, 0.0f, 0.0f)
                                                       : core::vector3df(0.0f, 50.0f, 0.0f));
    normalizeNonZero(AxisV);
    AxisU = Direction.crossProduct(AxisV);
    normalizeNonZero(AxisU);
}

void CSceneNodeAnimatorFlyCircle::animateNode(ISceneNode* node, core::u32 timeMs)
{
    if (node == nullptr)
    {
        return;
    }
    const core::f32 angle = elapsedMs(timeMs, StartTime) * Speed;
    node->setPosition(Center + (AxisU * std::cos(angle) + AxisV * std::sin(angle)) * Radius);
}

boost::intrusive_ptr<ISceneNodeAnimator> CSceneNodeAnimatorFlyCircle::createClone()
{
    return adopt(new (memory::EMH_DEFAULT)
                     CSceneNodeAnimatorFlyCircle(StartTime, Center, Radius, Speed, Direction));
}

void CSceneNodeAnimatorFlyCircle::serializeAttributes(io::IAttributes* out,
                                                      io::SAttributeReadWriteOptions*) const
{
    if (out == nullptr)
    {
        return;
    }
    out->addVector3d("Center", Center);
    out->addFloat("Radius", Radius);
    out->addFloat("Speed", Speed);
    out->addVector3d("Direction", Direction);
}

void CSceneNodeAnimatorFlyCircle::deserializeAttributes(io::IAttributes* in,
                                                        io::SAttributeReadWriteOptions*)
{
    constexpr core::f32 ZERO_TOLERANCE = 0.000001f;
    if (in == nullptr)
    {
        return;
    }
    Center = in->getVector3d("Center");
    Radius = in->getFloat("Radius");
    Speed = in->getFloat("Speed");
    Direction = in->getVector3d("Direction");
    StartTime = 0;
    if (std::fabs(Direction.x) <= ZERO_TOLERANCE && std::fabs(Direction.y) <= ZERO_TOLERANCE &&
        std::fabs(Direction.z) <= ZERO_TOLERANCE)
    {
        Direction = core::vector3df(0.0f, 1.0f, 0.0f);
    }
    init();
}

}  // namespace ferrix::scene
