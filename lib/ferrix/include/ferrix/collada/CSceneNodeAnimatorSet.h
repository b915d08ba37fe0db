#pragma once

#include "ferrix/collada/CAnimationSet.h"
#include "ferrix/collada/CAnimationStreamingManager.h"
#include "ferrix/collada/ISceneNodeAnimator.h"
#include "ferrix/collada/SAnimatorTargets.h"
#include "ferrix/collada/animation_track/CApplicatorInfo.h"

#include <boost/intrusive_ptr.hpp>

#include <memory>
#include <vector>

namespace ferrix::collada
{

/// Plays one animation of a shared, compiled animation set at a time on one model. Its targets
/// are the set's channels, bound once; switching animation changes only the row of the binding
/// table it reads, its timeline range and its events. Counted; main thread only.
class CSceneNodeAnimatorSet : public ISceneNodeAnimator
{
public:
    /// An animator over set (held), at animation 0.
    explicit CSceneNodeAnimatorSet(boost::intrusive_ptr<CAnimationSet> set);
    ~CSceneNodeAnimatorSet() override;

    /// Attaches to set: unbound targets, a new looping timeline, animation 0 (none, -1, while
    /// the set is empty).
    void init(boost::intrusive_ptr<CAnimationSet> set);
    /// Switches to animation index: its length, range or clips and events. An index outside
    /// the set is ignored (logged).
    void setCurrentAnimation(int index);
    int getCurrentAnimation() const { return m_current; }
    int getAnimationCount() const { return m_set ? m_set->getAnimationCount() : 0; }

    void animateNode(scene::ISceneNode* node, core::u32 timeMs) override;
    void computeAnimationValues(core::u32 timeMs) override;
    void applyAnimationValues(core::u32 timeMs) override;
    const SChannel* getAnimationTrack(int i) const override;
    const CAnimationTrackEx* getAnimationTrackEx(int i) const override;
    using ISceneNodeAnimator::setTarget;
    void setTarget(int i, void* target, const animation_track::CApplicatorInfo* info) override;
    const char* getBindURI(int i) const override;
    int getTargetCount() const override;
    int getTargetSize(int i) const override;
    /// The channel's value at timeMs of the current animation, without touching the timeline.
    void getAnimationValue(int i, int timeMs, void* out) override;
    const res::File* getBindingFile(int i) const override;

private:
    /// The block of the current animation holding time, or null.
    CAnimationBlock* getAnimationData(core::s32 time);
    void evaluate(core::u32 timeMs, bool apply);

    boost::intrusive_ptr<CAnimationSet> m_set;
    SAnimatorTargets m_targets;
    std::vector<core::s32> m_hints;
    core::s32 m_current = 0;
    /// The whole range of the current animation, played when it has no clips.
    SAnimationClip m_wholeRange{};
    SAnimationBlockHold m_blocks;
};

}  // namespace ferrix::collada
