#pragma once

#include <boost/intrusive_ptr.hpp>

class AnimationSet;

namespace ferrix::collada
{
class ISceneNodeAnimator;
struct STriggeredEvent;
}  // namespace ferrix::collada
namespace ferrix::scene
{
class ISceneNode;
class ITimelineController;
}  // namespace ferrix::scene

/// Plays the clips of the scene-file animators on a visual's root node, naming an animator by
/// its position in the node's animator list (0 in practice). A position without an animator, or
/// an animator without a timeline, makes every operation fail with false, 0 or -1. A play
/// switches the node's animation on (a node runs its animators only then). Owned by its visual
/// object; main thread only.
class AnimController
{
public:
    using EndCallback = void (*)(ferrix::scene::ITimelineController* timeline, void* userData);
    using EventCallback = void (*)(const ferrix::collada::STriggeredEvent& event, void* userData);

    /// Holds a reference on node (null allowed: no animators). With removeAnimators the node
    /// loses its animators; otherwise every animator gets the do-nothing callbacks.
    explicit AnimController(ferrix::scene::ISceneNode* node, bool removeAnimators = false);
    virtual ~AnimController();
    AnimController(const AnimController&) = delete;
    AnimController& operator=(const AnimController&) = delete;

    /// The character animation set played; null for the scene file's own animators.
    virtual boost::intrusive_ptr<AnimationSet> GetAnimationSet() const;
    /// Entries of the node's animator list.
    virtual int GetNumAnim() const;
    /// Clips of the animator's timeline; 0 when it is missing.
    virtual int GetNumClip(unsigned anim) const;
    /// Whether the animator's timeline has a clip of that name (case ignored).
    virtual bool HasClip(const char* name, unsigned anim) const;
    /// Length of the current clip in ms; -1 without animator or timeline.
    virtual int GetClipDuration(unsigned anim) const;
    /// Starts clip index (looping or once) at the clip's start; false when there is no such clip.
    /// The int argument has no effect.
    virtual bool PlayClip(unsigned index, bool loop, int unused, unsigned anim);
    /// The same by clip name.
    virtual bool PlayClip(const char* name, bool loop, int unused, unsigned anim);
    /// Freezes the clip (speed 0), at its end with jumpToEnd.
    virtual void StopClip(bool jumpToEnd, unsigned anim);
    /// Sets the speed of the animator's timeline; ignored while s_scalingEnabled is false.
    virtual void SetScale(float speed, unsigned anim);
    /// Installs the end-of-clip and the animation-event callback on every animator.
    virtual void SetCallbacks(EndCallback onEnd, void* endData, EventCallback onEvent,
                              void* eventData);

    /// Speed changes are ignored while false (cut-scenes switch it off).
    inline static bool s_scalingEnabled = true;

    /// The scene-file animator at position anim, or null; owned by the node.
    ferrix::collada::ISceneNodeAnimator* GetAnim(unsigned anim) const;
    /// Its timeline, or null; owned by the animator.
    ferrix::scene::ITimelineController* GetTimeline(unsigned anim) const;

    static void _CBAnim_DoNothing(ferrix::scene::ITimelineController* timeline, void* userData);
    static void _CBEvent_DoNothing(const ferrix::collada::STriggeredEvent& event, void* userData);

protected:
    /// The node driven (null allowed); held by this controller.
    ferrix::scene::ISceneNode* GetNode() const { return m_node.get(); }
    /// Ends a play on animator, whose timeline exists: a finished animation played again
    /// restarts at its start plus the overshoot its last step went past the end; then looping,
    /// speed 1, the root node's new-animation step (root motion with displacement) and the
    /// node's animation switched on.
    void Started(ferrix::collada::ISceneNodeAnimator& animator, bool sameAnimation, bool loop,
                 bool displacement);

private:
    /// Starts clip, a valid index of the animator's timeline.
    void Start(ferrix::collada::ISceneNodeAnimator& animator, int clip, bool loop);

    boost::intrusive_ptr<ferrix::scene::ISceneNode> m_node;
};
