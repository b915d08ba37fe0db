#pragma once

#include "ferrix/collada/ISceneNodeAnimator.h"
#include "ferrix/collada/SAnimatorTargets.h"
#include "ferrix/collada/animation_track/CApplicatorInfo.h"

#include <boost/intrusive_ptr.hpp>

#include <memory>
#include <vector>

namespace ferrix::collada
{

/// Runs several animators on one set of targets and mixes their values by weight. Compiling
/// binds every target of every animator to a slot of a value buffer; each evaluation lets the
/// animators of non-zero weight compute into their slots, normalises the weights and has each
/// target's track blend the slots into the real target. Animator 0 is the reference: the
/// blender's targets are its targets. Counted; main thread only.
class CSceneNodeAnimatorBlender : public ISceneNodeAnimator
{
public:
    CSceneNodeAnimatorBlender() = default;
    ~CSceneNodeAnimatorBlender() override;

    /// Appends animator (held) and marks the blender for compiling.
    void addAnimator(boost::intrusive_ptr<ISceneNodeAnimator> animator);
    ISceneNodeAnimator* getAnimator(int index) const;
    int getAnimatorCount() const { return static_cast<int>(m_animators.size()); }

    /// Lays out the slots in buffer (which must hold animators × getTargetsSize bytes; it is
    /// zeroed, not resized) or in the blender's own buffer when null, binds the animators to
    /// them, sets every weight to 0 and binds the blender when it is bound. False, logged,
    /// without animators or with a buffer too short; the blender is then left uncompiled.
    [[nodiscard]] bool compile(std::vector<core::u8>* buffer = nullptr);

    void animateNode(scene::ISceneNode* node, core::u32 timeMs) override;
    core::s32 getLength() const override;
    void computeAnimationValues(core::u32 timeMs) override;
    void applyAnimationValues(core::u32 timeMs) override;
    const SChannel* getAnimationTrack(int i) const override;
    const CAnimationTrackEx* getAnimationTrackEx(int i) const override;
    using ISceneNodeAnimator::setTarget;
    void setTarget(int i, void* target, const animation_track::CApplicatorInfo* info) override;
    const char* getBindURI(int i) const override;
    int getTargetCount() const override;
    int getTargetSize(int i) const override;
    int getTargetsSize() const override;
    /// Writes nothing.
    void getAnimationValue(int i, int timeMs, void* out) override;
    const res::File* getBindingFile(int i) const override;

    /// Divides the weights by their sum; a zero sum gives animator 0 the weight 1. Nothing
    /// before compile.
    void normalizeWeights();

    /// One weight per animator, written by the owner after compile; normalised in place at
    /// every evaluation (a zero sum gives animator 0 the weight 1).
    std::vector<float> Weights;
    bool NeedsCompile = false;

private:
    void evaluate(core::u32 timeMs, bool apply);

    std::vector<boost::intrusive_ptr<ISceneNodeAnimator>> m_animators;
    std::vector<core::u8> m_buffer;
    std::vector<void*> m_slots;
    SAnimatorTargets m_targets;
    bool m_compiled = false;
};

}  // namespace ferrix::collada
