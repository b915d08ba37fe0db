#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace ferrix::collada
{
struct STriggeredEvent;
}  // namespace ferrix::collada
namespace ferrix::scene
{
class ITimelineController;
}  // namespace ferrix::scene

class GameObject;

/// What a character's animator asks of the clip controller of its visual object: clips of the
/// character's animation set started, stopped and scaled on a layer, the end of a clip and its
/// named events reported through two callbacks, and the set's user count. Owned by the animator;
/// main thread only.
class CharClipController
{
public:
    using EndCallback = void (*)(ferrix::scene::ITimelineController* timeline, void* context);
    using EventCallback = void (*)(const ferrix::collada::STriggeredEvent& event, void* context);

    virtual ~CharClipController() = default;

    /// The parameters of the next PlayClip: whether the clip moves the object, and the blend
    /// time in milliseconds from the clip before (used by blending controllers only).
    virtual void SetNextClip(bool moveObject, std::int32_t blendMs) = 0;
    /// Starts clip (a row of Arrays::AnimDict) on layer; nothing for -1. unused has no effect.
    virtual void PlayClip(std::int32_t clip, bool loop, int unused, unsigned layer) = 0;
    virtual void StopClip(bool immediate, unsigned layer) = 0;
    /// Clip speed factor on layer.
    virtual void SetScale(float speed, unsigned layer) = 0;
    /// The end-of-clip and named-event callbacks, each with its context (not owned).
    virtual void SetCallbacks(EndCallback onEnd, void* endContext, EventCallback onEvent,
                              void* eventContext) = 0;
    /// Adds delta (+1 or -1) to the user count of the character's animation set.
    virtual void AddAnimSetUsers(int delta) = 0;
    /// Lets the animation set release the clips nobody uses.
    virtual void PurgeAnimSet() = 0;

    /// The name of clip (a row of Arrays::AnimDict) in a character's scene: the stem of its
    /// file ("data/3D/animations/walk.bdae" gives "walk"); empty for a row out of range.
    static std::string ClipName(std::int32_t clip);
    /// Gives owner's visual object (if any) a controller of animation set setId, cross-fading
    /// when blended, and returns the clip controller that plays through it (looked up at each
    /// call, so a replaced visual or controller is never touched); never null. owner is not
    /// owned and outlives the controller.
    static std::unique_ptr<CharClipController> Create(GameObject* owner, std::int32_t setId,
                                                      bool blended);
};
