#pragma once

#include "ferrix/core/vector3d.h"
#include "ferrix/scene/ISceneNodeAnimator.h"

#include <vector>

namespace ferrix::scene
{

/// Moves a node along the closed Hermite spline through Points, Speed segments per second from
/// StartTime; a Tightness of 0.5 makes it a Catmull-Rom spline through every point.
class CSceneNodeAnimatorFollowSpline : public ISceneNodeAnimator
{
public:
    CSceneNodeAnimatorFollowSpline(core::u32 startTimeMs, std::vector<core::vector3df> points,
                                   core::f32 speed, core::f32 tightness);

    void animateNode(ISceneNode* node, core::u32 timeMs) override;
    boost::intrusive_ptr<ISceneNodeAnimator> createClone() override;
    E_SCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_FOLLOW_SPLINE; }
    /// One "Point" attribute per point (at most 255), and with the editor flag one (0, 0, 0)
    /// more for the editor to fill in.
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options) const override;
    /// Reads the points up to the first missing name; with the editor flag drops up to two
    /// trailing (0, 0, 0) points while three or more remain. Keeps the start time.
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options) override;

private:
    std::vector<core::vector3df> Points;
    core::f32 Speed;
    core::f32 Tightness;
    core::u32 StartTime;
};

}  // namespace ferrix::scene
