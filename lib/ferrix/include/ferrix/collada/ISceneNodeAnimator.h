#pragma once

#include "ferrix/collada/IEventsManager.h"
#include "ferrix/collada/SCollada.h"
#include "ferrix/scene/ISceneNodeAnimator.h"
#include "ferrix/scene/ITimelineController.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::res
{
class File;
}  // namespace ferrix::res

namespace ferrix::scene
{
class ISceneNode;
}  // namespace ferrix::scene

namespace ferrix::collada
{

class CAnimationTrackEx;

namespace animation_track
{
class CApplicatorInfo;
}  // namespace animation_track

/// Logs an event nobody handles; the default events callback.
void FxEchoNotHandledEvents(const STriggeredEvent& event, void* userData);

/// The base of the animators that play scene-file animations on a subtree: the interpolation
/// mode, the bound node, the timeline, the events manager and the binding of each animation's
/// channel (target name and channel type) to a node under the bound node or, when that is a
/// scene-file root, to a light or material it registers. The bindings themselves belong to
/// the derived classes. Counted; main thread only.
class ISceneNodeAnimator : public scene::ISceneNodeAnimator
{
public:
    enum E_INTERPOLATION_MODE
    {
        EIM_DEFAULT = 0,
        /// Every track takes the key at or before the time.
        EIM_STEP = 1,
        EIM_LINEAR = 2
    };

    ~ISceneNodeAnimator() override;

    /// Advances the timeline by the clock and fires the events its step crossed.
    void updateTime(core::u32 timeMs) override;
    boost::intrusive_ptr<scene::ISceneNodeAnimator> createClone() override { return nullptr; }
    /// Binds every channel under node, unless node is already the bound node.
    void onBind(scene::ISceneNode* node) override;
    /// Unbinds the channels that target node; the bound node stays.
    void onUnbind(scene::ISceneNode* node) override;

    // ---- Timeline ----

    void setAnimationClip(int index);
    int setAnimationClip(const char* name);
    int getAnimationClipIndex(const char* name) const;
    /// Stores controller (null allowed) with a reference of its own.
    void setTimelineCtrl(scene::ITimelineController* controller);
    /// The controller, or null; not owned by the caller.
    scene::ITimelineController* getTimelineCtrl() const { return m_timeline.get(); }
    /// Animation length in ms.
    virtual core::s32 getLength() const { return Length; }

    // ---- Evaluation and bindings ----

    /// Writes every bound value into the target buffers a blender installed; nothing here.
    virtual void computeAnimationValues(core::u32 timeMs) { (void)timeMs; }
    /// Writes every bound value into its node, light or material; nothing here.
    virtual void applyAnimationValues(core::u32 timeMs) { (void)timeMs; }
    /// The first channel of binding i.
    virtual const SChannel* getAnimationTrack(int i) const = 0;
    /// The track of binding i, or null.
    virtual const CAnimationTrackEx* getAnimationTrackEx(int i) const = 0;
    /// True when a binding has channel's target name and a channel type compatible with it.
    virtual bool hasCompatibleTarget(const res::File& file, const SChannel& channel) const;
    /// Binds the first compatible binding to target; false when there is none.
    virtual bool setCompatibleTarget(const res::File& file, const SChannel& channel, void* target);
    /// Binds the first binding whose target name is bindURI (exact) to target.
    void setTarget(const char* bindURI, void* target);
    /// Binding i gets target (not owned) and a clone of info (may be null).
    virtual void setTarget(int i, void* target, const animation_track::CApplicatorInfo* info) = 0;
    /// The target name of binding i.
    virtual const char* getBindURI(int i) const = 0;
    virtual int getTargetCount() const = 0;
    /// Value bytes of binding i's track.
    virtual int getTargetSize(int i) const = 0;
    /// The sum of the value sizes of all bindings.
    virtual int getTargetsSize() const;
    /// The value of binding i at timeMs into out (getTargetSize bytes).
    virtual void getAnimationValue(int i, int timeMs, void* out) = 0;
    virtual bool isTrackEnabled(int i) const { return (void)i, true; }
    /// The scene file of binding i's channel record (for its target and parameter names), or
    /// null.
    virtual const res::File* getBindingFile(int i) const = 0;

    /// Binds every binding under the bound node (nothing without one).
    void forceBind();
    /// Unbinds every binding and forgets the bound node.
    void forceUnbindAll();
    virtual void onUnbindAll() { forceUnbindAll(); }

    /// The events callback and its user datum, also given to the events manager.
    void setEventsCallback(IEventsManager::EventCallbackType callback, void* userData);
    /// Replaces the events manager (null allowed), handing it the callback.
    void setEventsManager(boost::intrusive_ptr<IEventsManager> manager);
    IEventsManager* getEventsManager() const { return EventsManager.get(); }

    E_INTERPOLATION_MODE InterpolationMode = EIM_DEFAULT;
    /// The root of the animated subtree; not counted.
    scene::ISceneNode* BoundNode = nullptr;
    core::s32 Length = 0;

protected:
    ISceneNodeAnimator() = default;

    boost::intrusive_ptr<IEventsManager> EventsManager;
    IEventsManager::EventCallbackType EventsCallback = &FxEchoNotHandledEvents;
    void* EventsCallbackUserData = nullptr;

private:
    /// The target and info of binding i looked up under the bound node.
    void bind(int i);
    /// The first binding compatible with channel, or -1.
    int findCompatible(const res::File& file, const SChannel& channel) const;

    boost::intrusive_ptr<scene::ITimelineController> m_timeline;
};

/// The display names of the interpolation modes, null-terminated.
const char* const* getStringsInternal(ISceneNodeAnimator::E_INTERPOLATION_MODE*);

}  // namespace ferrix::collada
