#pragma once

#include "ferrix/core/quaternion.h"
#include "ferrix/scene/ISceneNodeAnimator.h"

namespace ferrix::scene
{

/// Turns a node by Rotation every 10 ms: each update adds Rotation's angle, scaled by the
/// elapsed time, about Rotation's axis in the node's own frame.
class CSceneNodeAnimatorRotation : public ISceneNodeAnimator
{
public:
    CSceneNodeAnimatorRotation(core::u32 startTimeMs, const core::quaternion& rotation);

    void animateNode(ISceneNode* node, core::u32 timeMs) override;
    boost::intrusive_ptr<ISceneNodeAnimator> createClone() override;
    E_SCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_ROTATION; }
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options) const override;
    /// Keeps the time of the last update.
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options) override;

private:
    core::quaternion Rotation;
    core::u32 LastTime;
};

}  // namespace ferrix::scene
