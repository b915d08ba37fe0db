#pragma once

#include "ferrix/IEventReceiver.h"
#include "ferrix/IObject.h"
#include "ferrix/core/types.h"
#include "ferrix/io/IAttributeExchangingObject.h"

namespace ferrix::scene
{

class ISceneNode;

/// Animator kinds known to the animator factories; ESNAT_UNKNOWN names no kind.
enum E_SCENE_NODE_ANIMATOR_TYPE
{
    ESNAT_FLY_CIRCLE = 0,
    ESNAT_FLY_STRAIGHT = 1,
    ESNAT_FOLLOW_SPLINE = 2,
    ESNAT_ROTATION = 3,
    ESNAT_TEXTURE = 4,
    ESNAT_DELETION = 5,
    ESNAT_COLLISION_RESPONSE = 6,
    ESNAT_CAMERA_FPS = 7,
    ESNAT_CAMERA_MAYA = 8,
    ESNAT_UNKNOWN = 10
};

/// The type names of E_SCENE_NODE_ANIMATOR_TYPE in value order, ended by null.
extern const char* const SceneNodeAnimatorTypeNames[];

/// The type whose name is exactly name (case-sensitive); ESNAT_UNKNOWN for others and null.
E_SCENE_NODE_ANIMATOR_TYPE getSceneNodeAnimatorTypeFromName(const char* name);

/// Changes a scene node over time. A node holds one reference per list entry and drives the
/// animator: animateNode every animation pass, updateTime on time updates, onBind when added and
/// onUnbind when removed. Created with one reference, held by the creator.
class ISceneNodeAnimator : public io::IAttributeExchangingObject,
                           public IEventReceiver,
                           public IObject
{
public:
    /// Animates node (may be null: then nothing) at the scene time timeMs.
    virtual void animateNode(ISceneNode* node, core::u32 timeMs) = 0;
    /// Takes the scene time without animating; the base does nothing.
    virtual void updateTime(core::u32 timeMs) { (void)timeMs; }
    /// A copy, or null when the animator cannot be copied.
    [[nodiscard]] virtual boost::intrusive_ptr<ISceneNodeAnimator> createClone() = 0;
    /// Whether a camera offers its input events to this animator; false in the base.
    virtual bool isEventReceiverEnabled() const { return false; }
    /// True when the event was consumed; the base consumes nothing.
    bool onEvent(const SEvent& event) override
    {
        (void)event;
        return false;
    }
    /// The animator's kind for the factories; ESNAT_UNKNOWN in the base.
    virtual E_SCENE_NODE_ANIMATOR_TYPE getType() const { return ESNAT_UNKNOWN; }
    /// Called by the node's addAnimator after it took its reference; the base does nothing.
    virtual void onBind(ISceneNode* node) { (void)node; }
    /// Called when the node removes the animator, before it drops it; the base does nothing.
    virtual void onUnbind(ISceneNode* node) { (void)node; }
};

}  // namespace ferrix::scene
