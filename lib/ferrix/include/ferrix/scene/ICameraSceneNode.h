#pragma once

#include "ferrix/IEventReceiver.h"
#include "ferrix/core/CMatrix4.h"
#include "ferrix/core/types.h"
#include "ferrix/core/vector3d.h"
#include "ferrix/scene/ISceneNode.h"
#include "ferrix/scene/SViewVolume.h"

namespace ferrix::scene
{

/// A camera as the scene manager and the game see it: it looks from its world position at a
/// target, owns a projection, derives the view matrix and the view frustum, and hands its input
/// events to its animators. One camera at a time is the scene manager's active camera. Created
/// with one reference held by the creator. Main thread only.
class ICameraSceneNode : public ISceneNode, public IEventReceiver
{
public:
    using ISceneNode::ISceneNode;

    /// Replaces the projection and the orthogonal flag as given; nothing is recomputed.
    virtual void setProjectionMatrix(const core::matrix4& projection, bool isOrthogonal) = 0;
    virtual const core::matrix4& getProjectionMatrix() const = 0;
    /// World to view space as of the last recalculation.
    virtual const core::matrix4& getViewMatrix() const = 0;
    /// Offers the event to the animators that receive events; true when one consumed it.
    bool onEvent(const SEvent& event) override = 0;
    /// The world-space point looked at; takes effect at the next recalculation.
    virtual void setTarget(const core::vector3df& target) = 0;
    virtual const core::vector3df& getTarget() const = 0;
    /// The node the camera follows; null here (not owned by the caller).
    virtual const ISceneNode* getTargetNode() const { return nullptr; }
    virtual ISceneNode* getTargetNode() { return nullptr; }
    /// The world-space up direction; takes effect at the next recalculation.
    virtual void setUpVector(const core::vector3df& up) = 0;
    virtual const core::vector3df& getUpVector() const = 0;
    virtual core::f32 getNearValue() const = 0;
    virtual core::f32 getFarValue() const = 0;
    /// Width divided by height.
    virtual core::f32 getAspectRatio() const = 0;
    /// Vertical field of view in radians.
    virtual core::f32 getFOV() const = 0;
    /// Whether the perspective projection has no far plane.
    virtual bool getFarToInifinity() const = 0;
    /// Each of these setters stores its value and rebuilds the projection.
    virtual void setNearValue(core::f32 nearValue) = 0;
    virtual void setFarValue(core::f32 farValue) = 0;
    virtual void setAspectRatio(core::f32 aspect) = 0;
    virtual void setFOV(core::f32 fovyRadians) = 0;
    virtual void setFarToInifinity(bool farToInfinity) = 0;
    /// The frustum of the last recalculation; owned by the camera, never null.
    virtual const SViewVolume* getViewFrustum() const = 0;
    /// Recomputes view matrix and frustum now from the camera's world position (as of its last
    /// updateAbsolutePosition), target and projection, without waiting for the next
    /// registration: for callers that move the camera and ask for rays in the same frame.
    virtual void updateMatrices() = 0;
    /// Switches the offering of input events to the animators.
    virtual void setInputReceiverEnabled(bool enabled) = 0;
    virtual bool isInputReceiverEnabled() const = 0;
    /// True when the projection is orthographic.
    virtual bool isOrthogonal() const { return m_isOrthogonal; }

protected:
    bool m_isOrthogonal = false;
};

}  // namespace ferrix::scene
