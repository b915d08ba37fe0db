#pragma once

#include "ferrix/core/vector3d.h"
#include "ferrix/scene/ITimelineController.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::collada
{
class ISceneNodeAnimator;
}  // namespace ferrix::collada
namespace ferrix::scene
{
class ISceneNode;
class ISceneNodeAnimator;
}  // namespace ferrix::scene

/// The animator type codes of the game's animators (their getType); 14 and 15 stay reserved
/// for synchronised variants, which are not built.
enum GameAnimatorType
{
    GAME_ANIMATOR = 11,
    GAME_ANIMATOR_BLENDER = 12,
    GAME_ANIMATOR_SET = 13
};

/// Measures the root motion of one game animator: where the animator puts the reference node
/// (the character's displacement node) at each update, kept as the change since the previous
/// update. Also holds the animator's end-of-animation callback, marked pending by the animator's
/// end handler and called at the animator's next check. Embedded in its animator; holds a
/// reference on the reference node. Main thread only.
class AnimApplicator
{
public:
    using EndCallback = void (*)(ferrix::scene::ITimelineController* timeline, void* userData);

    /// Measures animator (not held; it owns this applicator), without a reference node.
    explicit AnimApplicator(ferrix::collada::ISceneNodeAnimator* animator);
    virtual ~AnimApplicator();
    AnimApplicator(const AnimApplicator&) = delete;
    AnimApplicator& operator=(const AnimApplicator&) = delete;

    /// Holds node (null releases the current one) and, for a node, finds the last of the
    /// animator's targets that animates its whole position.
    virtual void SetRefNode(ferrix::scene::ISceneNode* node);
    /// Restarts measuring from the position at the start of the animator's current range.
    virtual void ResetDelta(ferrix::core::u32 timeMs);
    /// Measures the delta of this update; without a reference node only the time is kept.
    virtual void AnimateNode(ferrix::core::u32 timeMs);

    /// Restarts measuring from position.
    void ResetDelta(ferrix::core::u32 timeMs, const ferrix::core::vector3df& position);
    /// The delta step with a position the caller read: zero when the time did not change.
    void CalculateDelta(ferrix::core::u32 timeMs, const ferrix::core::vector3df& position);

    void SetCallback(EndCallback callback, void* userData);
    /// Calls the end callback once when an end is pending; without a callback the end stays
    /// pending for the next check.
    void CheckCallback(ferrix::scene::ITimelineController* timeline);
    /// The end handler's work: the part of timeline's last step that went past the range end
    /// (0 when the timeline's figures do not show one), and the end marked pending.
    void MarkEnd(ferrix::scene::ITimelineController* timeline);

    ferrix::scene::ISceneNode* GetRefNode() const { return m_refNode.get(); }
    int GetPositionChannel() const { return m_positionChannel; }
    const ferrix::core::vector3df& GetDelta() const { return m_delta; }
    ferrix::core::s32 GetEndOvershoot() const { return m_endOvershoot; }
    bool IsEndPending() const { return m_endPending; }

protected:
    void SetDelta(const ferrix::core::vector3df& delta) { m_delta = delta; }
    /// animator's value of target channel (a whole position) at timeMs into out; false, out
    /// untouched, when the channel is not a three-float value of that animator.
    static bool ReadPosition(ferrix::collada::ISceneNodeAnimator& animator, int channel, int timeMs,
                             ferrix::core::vector3df& out);
    /// The time the animator's values are read at: its timeline's current time, or fallback.
    static int CurrentTime(const ferrix::collada::ISceneNodeAnimator& animator,
                           ferrix::core::u32 fallback);
    /// Its timeline's range start, or fallback.
    static int RangeStart(const ferrix::collada::ISceneNodeAnimator& animator,
                          ferrix::core::u32 fallback);

private:
    /// The reference position now: the channel's value, or the node's own position.
    ferrix::core::vector3df ReadReference(ferrix::core::u32 timeMs, bool atRangeStart) const;

    ferrix::collada::ISceneNodeAnimator* m_animator;
    boost::intrusive_ptr<ferrix::scene::ISceneNode> m_refNode;
    int m_positionChannel = -1;
    ferrix::core::s32 m_endOvershoot = 0;
    ferrix::core::u32 m_lastTime = 0;
    ferrix::core::vector3df m_lastPosition;
    ferrix::core::vector3df m_delta;
    bool m_endPending = false;
    EndCallback m_endCallback = nullptr;
    void* m_endCallbackData = nullptr;
};

/// The applicator of a game animator (types 11 to 13), or null for any other or a null one.
AnimApplicator* GetApplicator(ferrix::scene::ISceneNodeAnimator* animator);
