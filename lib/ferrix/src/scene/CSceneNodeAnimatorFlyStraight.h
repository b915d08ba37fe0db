#pragma once

#include "ferrix/core/vector3d.h"
#include "ferrix/scene/ISceneNodeAnimator.h"

namespace ferrix::scene
{

/// Moves a node from Start to End in TimeForWay ms from StartTime, then stops at End or, when
/// looping, starts again at Start.
class CSceneNodeAnimatorFlyStraight : public ISceneNodeAnimator
{
public:
    CSceneNodeAnimatorFlyStraight(const core::vector3df& start, const core::vector3df& end,
                                  core::u32 timeForWayMs, bool loop, core::u32 startTimeMs);

    void animateNode(ISceneNode* node, core::u32 timeMs) override;
    boost::intrusive_ptr<ISceneNodeAnimator> createClone() override;
    E_SCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_FLY_STRAIGHT; }
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options) const override;
    /// Keeps the start time.
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options) override;

private:
    /// Derives UnitDirection, PathLength and UnitsPerMs from Start, End and TimeForWay.
    void recalculate();

    core::vector3df Start;
    core::vector3df End;
    core::vector3df UnitDirection;
    core::f32 PathLength = 0.0f;
    core::f32 UnitsPerMs = 0.0f;
    core::u32 StartTime;
    core::u32 TimeForWay;
    bool Loop;
};

}  // namespace ferrix::scene
