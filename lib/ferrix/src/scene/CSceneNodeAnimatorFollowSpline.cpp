#include "scene/CSceneNodeAnimatorFollowSpline.h"

#include "ferrix/io/IAttributes.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/scene/ISceneNode.h"
#include "scene/animatorSupport.h"

#include <cmath>

namespace ferrix::scene
{

CSceneNodeAnimatorFollowSpline::CSceneNodeAnimatorFollowSpline(core::u32 startTimeMs,
                                                               std::vector<core::vector3df> points,
                                                               core::f32 speed, core::f32 tightness)
    : Points(std::move(points)), Speed(speed), Tightness(tightness), StartTime(startTimeMs)
{
}

void CSceneNodeAnimatorFollowSpline::animateNode(ISceneNode* node, core::u32 timeMs)
{
    if (node == nullptr || Points.empty())
    {
        return;
    }
    if (Points.size() == 1)
    {
        node->setPosition(Points[0]);
        return;
    }
    const auto n = static_cast<core::s32>(Points.size());
    const core::f32 dt = elapsedMs(timeMs, StartTime) * Speed * 0.001f;
    const core::f32 whole = std::floor(dt);
    const core::f32 u = dt - whole;
    const auto segment = static_cast<core::s32>(
        static_cast<core::u32>(static_cast<core::s32>(whole)) % static_cast<core::u32>(n));
    const auto point = [this, n](core::s32 index) -> const core::vector3df&
    {
        if (index < 0)
        {
            index += n;
        }
        else if (index >= n)
        {
            index -= n;
        }
        return Points[static_cast<std::size_t>(index)];
    };
    const core::vector3df& p0 = point(segment - 1);
    const core::vector3df& p1 = point(segment);
    const core::vector3df& p2 = point(segment + 1);
    const core::vector3df& p3 = point(segment + 2);

    const core::f32 u2 = u * u;
    const core::f32 u3 = u2 * u;
    const core::f32 h1 = 2.0f * u3 - 3.0f * u2 + 1.0f;
    const core::f32 h2 = -2.0f * u3 + 3.0f * u2;
    const core::f32 h3 = u3 - 2.0f * u2 + u;
    const core::f32 h4 = u3 - u2;
    const core::vector3df t1 = (p2 - p0) * Tightness;
    const core::vector3df t2 = (p3 - p1) * Tightness;
    node->setPosition(p1 * h1 + p2 * h2 + t1 * h3 + t2 * h4);
}

boost::intrusive_ptr<ISceneNodeAnimator> CSceneNodeAnimatorFollowSpline::createClone()
{
    return adopt(new (memory::EMH_DEFAULT)
                     CSceneNodeAnimatorFollowSpline(StartTime, Points, Speed, Tightness));
}

void CSceneNodeAnimatorFollowSpline::serializeAttributes(
    io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    if (out == nullptr)
    {
        return;
    }
    out->addFloat("Speed", Speed);
    out->addFloat("Tightness", Tightness);
    const bool editor = options != nullptr && options->Flags == io::ATTRIBUTES_FOR_EDITOR;
    const core::u32 count = static_cast<core::u32>(Points.size()) + (editor ? 1u : 0u);
    for (core::u32 i = 0; i < count && i < MAX_LIST_ATTRIBUTES; ++i)
    {
        out->addVector3d(SListAttributeName("Point", i + 1).Text,
                         i < Points.size() ? Points[i] : core::vector3df(0.0f, 0.0f, 0.0f));
    }
}

void CSceneNodeAnimatorFollowSpline::deserializeAttributes(io::IAttributes* in,
                                                           io::SAttributeReadWriteOptions* options)
{
    if (in == nullptr)
    {
        return;
    }
    Speed = in->getFloat("Speed");
    Tightness = in->getFloat("Tightness");
    Points.clear();
    for (core::u32 i = 1; i <= MAX_LIST_ATTRIBUTES; ++i)
    {
        const SListAttributeName name("Point", i);
        if (!in->existsAttribute(name.Text))
        {
            break;
        }
        Points.push_back(in->getVector3d(name.Text));
    }
    // The editor's blank entry (and one more it may have left) is not part of the path.
    if (options != nullptr && options->Flags == io::ATTRIBUTES_FOR_EDITOR)
    {
        for (int pass = 0; pass < 2; ++pass)
        {
            if (Points.size() >= 3 && Points.back() == core::vector3df(0.0f, 0.0f, 0.0f))
            {
                Points.pop_back();
            }
        }
    }
}

}  // namespace ferrix::scene
