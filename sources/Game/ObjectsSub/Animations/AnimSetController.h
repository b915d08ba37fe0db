#pragma once

#include "Game/ObjectsSub/Animations/AnimController.h"

class AnimatorSet;

/// Plays a character animation set (an AnimSetManager id) on a visual's root node by animation
/// id: the node's own animators give way to one AnimatorSet of the set. The caller writes the
/// public fields before each play. Owned by its visual object; main thread only.
class AnimSetController : public AnimController
{
public:
    /// Replaces the node's animators with an animator set of setId; an unknown id leaves the
    /// node without animators (every play then fails).
    AnimSetController(ferrix::scene::ISceneNode* node, int setId);

    boost::intrusive_ptr<AnimationSet> GetAnimationSet() const override;
    /// Animations of the set.
    int GetNumClip(unsigned anim) const override;
    /// Clips are named by id here: always false, -1 and false.
    bool HasClip(const char* name, unsigned anim) const override;
    int GetClipDuration(unsigned anim) const override;
    bool PlayClip(const char* name, bool loop, int unused, unsigned anim) override;
    /// Starts animation id (-1 fails) of the set, loading it when needed; false when the set
    /// cannot provide it (the current animation then plays on).
    bool PlayClip(unsigned id, bool loop, int unused, unsigned anim) override;
    /// Installs the callbacks on the animator set.
    void SetCallbacks(EndCallback onEnd, void* endData, EventCallback onEvent,
                      void* eventData) override;

    int m_setId;
    /// The clip re-selected after each switch when the timeline has a clip list.
    int m_clip = 0;
    /// Root motion for the animations played next.
    bool m_displacement = true;

protected:
    /// Selects the constructor that leaves the node without animators.
    struct WithoutAnimators
    {
    };
    /// The node loses its animators; no animator set is added.
    AnimSetController(ferrix::scene::ISceneNode* node, int setId, WithoutAnimators);
    /// Switches set to animation id and ends the play: false, nothing changed, when the set
    /// cannot provide it.
    bool PlayOn(AnimatorSet& set, unsigned id, bool loop);

private:
    /// The animator set at position anim, or null.
    AnimatorSet* GetSet(unsigned anim) const;
};
