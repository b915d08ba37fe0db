#pragma once

#include "Core/Verizude/Nodes/Animators/AnimApplicator.h"

#include "ferrix/collada/CSceneNodeAnimatorBlender.h"

/// The game's cross-fading animator: two animator sets, one playing and one fading out, with a
/// timed cross-fade at every Blend. A cross-fade lasts the duration given to the previous Blend,
/// so the first Blend of a blender switches at once. Its applicator mixes the root motion of
/// both by their weights. Counted (1 at construction, the creator's). Main thread only.
class AnimatorBlender : public ferrix::collada::CSceneNodeAnimatorBlender
{
public:
    using EventCallback = ferrix::collada::IEventsManager::EventCallbackType;

    /// The blender's applicator: the weighted sum of the blended animators' deltas.
    class BlenderApplicator : public AnimApplicator
    {
    public:
        explicit BlenderApplicator(AnimatorBlender* blender);

        using AnimApplicator::ResetDelta;
        /// The blender's position channel, and the same node for every blended animator.
        void SetRefNode(ferrix::scene::ISceneNode* node) override;
        /// Restarts only the animator that starts playing.
        void ResetDelta(ferrix::core::u32 timeMs) override;
        /// Every blended animator measures its own delta; the sum weights them.
        void AnimateNode(ferrix::core::u32 timeMs) override;

    private:
        AnimatorBlender* m_blender;
    };

    AnimatorBlender();
    ~AnimatorBlender() override;

    /// Starts a cross-fade to the other animator set, lasting the previous Blend's duration;
    /// the next one will last duration ms (0 when negative). Nothing without animators.
    void Blend(int durationMs);
    /// Nothing to finish after a Blend.
    void BlendPost() {}
    /// The speed of every blended animator's timeline.
    void SetScale(float scale);
    /// Every blended animator gets the events callback and reports its end to this blender,
    /// which calls onEnd for the animator playing only.
    void SetCallbacks(AnimApplicator::EndCallback onEnd, void* endData, EventCallback onEvent,
                      void* eventData);

    /// The weights of this time, then the time step of each animator of non-zero weight.
    void updateTime(ferrix::core::u32 timeMs) override;
    /// The weights of this time, the blended values into the targets, the root motion.
    void animateNode(ferrix::scene::ISceneNode* node, ferrix::core::u32 timeMs) override;
    ferrix::scene::E_SCENE_NODE_ANIMATOR_TYPE getType() const override
    {
        return static_cast<ferrix::scene::E_SCENE_NODE_ANIMATOR_TYPE>(GAME_ANIMATOR_BLENDER);
    }
    void onUnbind(ferrix::scene::ISceneNode* node) override;

    AnimApplicator& GetApplicator() { return m_applicator; }
    /// The index of the animator playing, and of the one fading out.
    int GetCurrent() const { return m_current; }
    int GetPrevious() const { return m_previous; }
    /// The duration of the next cross-fade, and the time left in the running one (ms).
    int GetPendingBlendTime() const { return m_pendingBlendTime; }
    int GetRemaining() const { return m_remaining; }

    static void _CBAnim(ferrix::scene::ITimelineController* timeline, void* blender);

private:
    /// Advances the running cross-fade to timeMs and sets the two weights.
    void UpdateWeights(ferrix::core::u32 timeMs);
    /// The timeline of the animator playing, or null.
    ferrix::scene::ITimelineController* CurrentTimeline() const;

    int m_current = 0;
    int m_previous = 0;
    int m_pendingBlendTime = 0;
    int m_remaining = 0;
    float m_blendRate = 0.0f;
    ferrix::core::u32 m_lastTime = 0;
    BlenderApplicator m_applicator{this};
};
