#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/types.h"
#include "ferrix/scene/IAnimatedMesh.h"
#include "ferrix/scene/ISceneNode.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::scene
{

class IAnimatedMeshSceneNode;
class IMesh;
class IShadowVolumeSceneNode;

/// Told by an animated mesh node that a single (non-looping) run has passed its end; called at
/// every frame computation after the end, from inside onAnimate on the main thread.
class IAnimationEndCallBack : public IReferenceCounted
{
public:
    /// node is the node whose animation ended; not owned.
    virtual void onAnimationEnd(IAnimatedMeshSceneNode* node) = 0;
};

/// A node that draws an animated mesh at a frame advancing with the engine's virtual time, and
/// may carry one stencil shadow volume child. Created with one reference held by the creator.
/// Main thread only.
class IAnimatedMeshSceneNode : public ISceneNode
{
public:
    using ISceneNode::ISceneNode;

    /// Jumps to frame (clamped to the played range) and continues from there.
    virtual void setCurrentFrame(core::f32 frame) = 0;
    /// Plays begin..end (swapped when reversed, clamped to the mesh); false without a mesh.
    [[nodiscard]] virtual bool setFrameLoop(core::s32 begin, core::s32 end) = 0;
    /// Speed in frames per second; negative plays backwards.
    virtual void setAnimationSpeed(core::f32 framesPerSecond) = 0;
    /// Adds a shadow volume over shadowMesh (the node's mesh when null) as a child; null when
    /// the driver cannot draw shadow volumes or the node already has one. Not owned by the
    /// caller (the node keeps it).
    virtual IShadowVolumeSceneNode* addShadowVolumeSceneNode(
        const boost::intrusive_ptr<const IMesh>& shadowMesh = nullptr, core::s32 id = -1,
        bool zfailmethod = true, core::f32 infinity = 10000.0f) = 0;
    /// The frame computed by the last onAnimate.
    virtual core::f32 getFrameNr() const = 0;
    virtual core::s32 getStartFrame() const = 0;
    virtual core::s32 getEndFrame() const = 0;
    /// true loops the range, false plays it once.
    virtual void setLoopMode(bool playAnimationLooped) = 0;
    /// Holds callback (may be null) and releases the previous one.
    virtual void setAnimationEndCallback(IAnimationEndCallBack* callback) = 0;
    /// A null mesh changes nothing; otherwise plays all frames of mesh from the first.
    virtual void setMesh(const boost::intrusive_ptr<IAnimatedMesh>& mesh) = 0;
    /// The mesh drawn, or null.
    virtual boost::intrusive_ptr<IAnimatedMesh> getMesh() const = 0;
    /// Draws with the identity world transformation instead of the node's own.
    virtual void setRenderFromIdentity(bool on) = 0;

    /// Sets or clears the node's shadow-caster bit, then passes the switch on to the children.
    void setNodeHierarchyAsShadowCaster(bool caster) override
    {
        setFlag(ESNF_SHADOW_CASTER, caster);
        ISceneNode::setNodeHierarchyAsShadowCaster(caster);
    }
};

}  // namespace ferrix::scene
