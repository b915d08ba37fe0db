#pragma once

#include "ferrix/scene/ISceneNodeAnimator.h"

namespace ferrix::scene
{

class CSceneManager;

/// Queues its node for deletion at the first update after DeleteTime, unless the scene
/// manager's "VEV_Uvirod" parameter is set; the node goes when the scene is next drawn.
class CSceneNodeAnimatorDelete : public ISceneNodeAnimator
{
public:
    /// manager (not held, may be null: then nothing is deleted) must outlive the animator.
    CSceneNodeAnimatorDelete(CSceneManager* manager, core::u32 deleteTimeMs);

    void animateNode(ISceneNode* node, core::u32 timeMs) override;
    boost::intrusive_ptr<ISceneNodeAnimator> createClone() override;
    E_SCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_DELETION; }

private:
    core::u32 DeleteTime;
    CSceneManager* Manager;
};

}  // namespace ferrix::scene
