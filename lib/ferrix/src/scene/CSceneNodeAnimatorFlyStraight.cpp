#include "scene/CSceneNodeAnimatorFlyStraight.h"

#include "ferrix/io/IAttributes.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/scene/ISceneNode.h"

#include <cmath>

namespace ferrix::scene
{

CSceneNodeAnimatorFlyStraight::CSceneNodeAnimatorFlyStraight(const core::vector3df& start,
                                                             const core::vector3df& end,
                                                             core::u32 timeForWayMs, bool loop,
                                                             core::u32 startTimeMs)
    : Start(start), End(end), StartTime(startTimeMs), TimeForWay(timeForWayMs), Loop(loop)
{
    recalculate();
}

void CSceneNodeAnimatorFlyStraight::recalculate()
{
    UnitDirection = End - Start;
    PathLength = UnitDirection.getLength();
    if (PathLength != 0.0f)
    {
        UnitDirection.normalize();
    }
    // A way of 0 ms has no speed; the node then sits at Start (or End once not looping).
    UnitsPerMs = TimeForWay != 0 ? PathLength / static_cast<core::f32>(TimeForWay) : 0.0f;
}

void CSceneNodeAnimatorFlyStraight::animateNode(ISceneNode* node, core::u32 timeMs)
{
    if (node == nullptr)
    {
        return;
    }
    const core::u32 t = timeMs - StartTime;
    if (!Loop && t >= TimeForWay)
    {
        node->setPosition(End);
        return;
    }
    const auto along =
        TimeForWay != 0
            ? static_cast<core::f32>(std::fmod(static_cast<core::f64>(static_cast<core::f32>(t)),
                                               static_cast<core::f64>(TimeForWay)))
            : 0.0f;
    node->setPosition(Start + UnitDirection * (along * UnitsPerMs));
}

boost::intrusive_ptr<ISceneNodeAnimator> CSceneNodeAnimatorFlyStraight::createClone()
{
    return adopt(new (memory::EMH_DEFAULT)
                     CSceneNodeAnimatorFlyStraight(Start, End, TimeForWay, Loop, StartTime));
}

void CSceneNodeAnimatorFlyStraight::serializeAttributes(io::IAttributes* out,
                                                        io::SAttributeReadWriteOptions*) const
{
    if (out == nullptr)
    {
        return;
    }
    out->addVector3d("Start", Start);
    out->addVector3d("End", End);
    out->addInt("TimeForWay", static_cast<core::s32>(TimeForWay));
    out->addBool("Loop", Loop);
}

void CSceneNodeAnimatorFlyStraight::deserializeAttributes(io::IAttributes* in,
                                                          io::SAttributeReadWriteOptions*)
{
    if (in == nullptr)
    {
        return;
    }
    Start = in->getVector3d("Start");
    End = in->getVector3d("End");
    TimeForWay = static_cast<core::u32>(in->getInt("TimeForWay"));
    Loop = in->getBool("Loop");
    recalculate();
}

}  // namespace ferrix::scene
