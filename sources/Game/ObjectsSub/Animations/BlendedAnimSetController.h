#pragma once

#include "Game/ObjectsSub/Animations/AnimSetController.h"

class AnimatorBlender;

/// Plays a character animation set with a cross-fade at every play: two animator sets over the
/// same set inside one AnimatorBlender, the one that played fading out while the other plays
/// the new animation. Owned by its visual object; main thread only.
class BlendedAnimSetController : public AnimSetController
{
public:
    /// Replaces the node's animators with the blender; an unknown id leaves the node without
    /// animators.
    BlendedAnimSetController(ferrix::scene::ISceneNode* node, int setId);

    boost::intrusive_ptr<AnimationSet> GetAnimationSet() const override;
    int GetNumClip(unsigned anim) const override;
    /// Cross-fades (m_blendTime ms) to animation id. An id the set cannot provide fails before
    /// the blend, so the animation playing stays as it is.
    bool PlayClip(unsigned id, bool loop, int unused, unsigned anim) override;
    using AnimSetController::PlayClip;
    /// Freezes every timeline of the blender; with jumpToEnd the current one at its clip's end.
    void StopClip(bool jumpToEnd, unsigned anim) override;
    /// The speed of every timeline of the blender (ignored while scaling is off).
    void SetScale(float speed, unsigned anim) override;
    /// Routed through the blender: the end of the animation playing only.
    void SetCallbacks(EndCallback onEnd, void* endData, EventCallback onEvent,
                      void* eventData) override;

    /// The cross-fade of the next play, in ms.
    int m_blendTime = 0;

private:
    /// The blender at position anim, or null.
    AnimatorBlender* GetBlender(unsigned anim) const;
    /// The blender's current animator set, or null.
    static AnimatorSet* CurrentSet(const AnimatorBlender& blender);
};
