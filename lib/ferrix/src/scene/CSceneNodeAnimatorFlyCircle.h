#pragma once

#include "ferrix/core/vector3d.h"
#include "ferrix/scene/ISceneNodeAnimator.h"

namespace ferrix::scene
{

/// Moves a node round a circle about Center in the plane across Direction, the angle growing by
/// Speed radians per ms from StartTime.
class CSceneNodeAnimatorFlyCircle : public ISceneNodeAnimator
{
public:
    /// direction need not be of unit length; a zero direction keeps the node at center.
    CSceneNodeAnimatorFlyCircle(core::u32 startTimeMs, const core::vector3df& center,
                                core::f32 radius, core::f32 speed,
                                const core::vector3df& direction);

    void animateNode(ISceneNode* node, core::u32 timeMs) override;
    boost::intrusive_ptr<ISceneNodeAnimator> createClone() override;
    E_SCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_FLY_CIRCLE; }
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options) const override;
    /// Restarts the circle at time 0; a zero direction becomes (0, 1, 0).
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options) override;

private:
    /// Normalises Direction and derives the two axes in the circle's plane.
    void init();

    core::vector3df Center;
    core::vector3df Direction;
    core::vector3df AxisU;
    core::vector3df AxisV;
    core::f32 Radius;
    core::f32 Speed;
    core::u32 StartTime;
};

}  // namespace ferrix::scene
