#pragma once

#include "Core/Verizude/Nodes/Animators/AnimApplicator.h"
#include "Core/Verizude/Nodes/Animators/AnimationSet.h"

#include "ferrix/collada/CSceneNodeAnimatorSet.h"

#include <boost/intrusive_ptr.hpp>

/// The game's animator set: plays one animation at a time of a character animation set, by
/// animation id, loading it on demand. Holds the animation set (so its records outlive this
/// animator) and keeps the users and use counts of the records it plays. Carries a root-motion
/// applicator that delivers the end callback. Counted (1 at construction, the creator's). Main
/// thread only.
class AnimatorSet : public ferrix::collada::CSceneNodeAnimatorSet
{
public:
    using EventCallback = ferrix::collada::IEventsManager::EventCallbackType;

    /// An animator set over set's dynamic set, with no current animation yet.
    explicit AnimatorSet(boost::intrusive_ptr<AnimationSet> set);
    /// Lets go of the current animation.
    ~AnimatorSet() override;

    /// Switches to animation id, loading it when needed: its set index, or -1 (nothing changed)
    /// when the set cannot provide it.
    int SetCurrentAnimation(int id);
    /// Switches to the cached animation at setIndex of the dynamic set; nothing when none is.
    void setCurrentAnimation(int setIndex);

    /// The engine's time step, then the end-callback check.
    void updateTime(ferrix::core::u32 timeMs) override;
    void animateNode(ferrix::scene::ISceneNode* node, ferrix::core::u32 timeMs) override;
    ferrix::scene::E_SCENE_NODE_ANIMATOR_TYPE getType() const override
    {
        return static_cast<ferrix::scene::E_SCENE_NODE_ANIMATOR_TYPE>(GAME_ANIMATOR_SET);
    }
    void onUnbind(ferrix::scene::ISceneNode* node) override;

    /// As Animator::SetCallbacks.
    void SetCallbacks(AnimApplicator::EndCallback onEnd, void* endData, EventCallback onEvent,
                      void* eventData);
    AnimApplicator& GetApplicator() { return m_applicator; }
    AnimationSet* GetAnimationSet() const { return m_set.get(); }
    /// The record playing, or null before the first switch.
    const Animation* GetCurrentRecord() const { return m_current; }

    static void _CBAnim(ferrix::scene::ITimelineController* timeline, void* animatorSet);

private:
    /// Makes record (a valid one) the current animation.
    void Select(Animation& record);

    AnimApplicator m_applicator{this};
    boost::intrusive_ptr<AnimationSet> m_set;
    Animation* m_current = nullptr;
};
