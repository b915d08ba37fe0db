#pragma once

#include "Core/Verizude/Nodes/Animators/AnimApplicator.h"

#include "ferrix/collada/CSceneNodeAnimator.h"

/// The game's animator of a scene file's own clips: the engine's clip animator with a
/// root-motion applicator that also delivers the end-of-clip callback. Counted (1 at
/// construction, the creator's); held by the node it animates. Main thread only.
class Animator : public ferrix::collada::CSceneNodeAnimator
{
public:
    using EventCallback = ferrix::collada::IEventsManager::EventCallbackType;

    explicit Animator(const ferrix::collada::CColladaDatabase& database);
    ~Animator() override;

    /// The engine's step, then the applicator's measure and its callback check.
    void animateNode(ferrix::scene::ISceneNode* node, ferrix::core::u32 timeMs) override;
    ferrix::scene::E_SCENE_NODE_ANIMATOR_TYPE getType() const override
    {
        return static_cast<ferrix::scene::E_SCENE_NODE_ANIMATOR_TYPE>(GAME_ANIMATOR);
    }
    /// The applicator lets its reference node go, then the engine unbinds.
    void onUnbind(ferrix::scene::ISceneNode* node) override;

    /// The end callback (through the applicator, at the check after the timeline's end) and
    /// the events callback.
    void SetCallbacks(AnimApplicator::EndCallback onEnd, void* endData, EventCallback onEvent,
                      void* eventData);
    AnimApplicator& GetApplicator() { return m_applicator; }

    /// The timeline's end handler: records the overshoot and marks the end pending.
    static void _CBAnim(ferrix::scene::ITimelineController* timeline, void* animator);

private:
    AnimApplicator m_applicator{this};
};
