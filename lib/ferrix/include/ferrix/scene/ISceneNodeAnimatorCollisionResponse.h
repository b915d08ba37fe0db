#pragma once

#include "ferrix/core/vector3d.h"
#include "ferrix/scene/ISceneNodeAnimator.h"

namespace ferrix::scene
{

class ITriangleSelector;

/// Keeps a node, treated as an ellipsoid, from passing through the triangles of a world
/// selector, slides it along what it hits and lets it fall under gravity.
class ISceneNodeAnimatorCollisionResponse : public ISceneNodeAnimator
{
public:
    /// True while the last update found nothing below the ellipsoid.
    virtual bool isFalling() const = 0;
    virtual void setEllipsoidRadius(const core::vector3df& radius) = 0;
    virtual core::vector3df getEllipsoidRadius() const = 0;
    /// Gravity as the update uses it (units per ms²), without the constructor's factor 0.001.
    virtual void setGravity(const core::vector3df& gravity) = 0;
    virtual core::vector3df getGravity() const = 0;
    /// Offset from the ellipsoid's centre to the node's position.
    virtual void setEllipsoidTranslation(const core::vector3df& translation) = 0;
    virtual core::vector3df getEllipsoidTranslation() const = 0;
    /// Holds world (may be null: the animator then does nothing) and ends any fall.
    virtual void setWorld(ITriangleSelector* world) = 0;
    /// The world selector, or null; no reference added.
    virtual ITriangleSelector* getWorld() const = 0;
    virtual void setSlidingSpeed(core::f32 speed) = 0;
    virtual core::f32 getSlidingSpeed() const = 0;
};

}  // namespace ferrix::scene
