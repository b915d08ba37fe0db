#pragma once

#include "ferrix/scene/ISceneNodeAnimator.h"

namespace ferrix::scene
{

/// An orbit camera control: dragging with the left button turns the camera about its target,
/// with the right button moves the target, with both or the middle one zooms.
class ISceneNodeAnimatorCameraMaya : public ISceneNodeAnimator
{
public:
    /// Target translation per relative cursor unit.
    virtual core::f32 getMoveSpeed() const = 0;
    virtual void setMoveSpeed(core::f32 speed) = 0;
    /// Degrees per relative cursor unit.
    virtual core::f32 getRotateSpeed() const = 0;
    virtual void setRotateSpeed(core::f32 speed) = 0;
    /// Distance per relative cursor unit.
    virtual core::f32 getZoomSpeed() const = 0;
    virtual void setZoomSpeed(core::f32 speed) = 0;
};

}  // namespace ferrix::scene
