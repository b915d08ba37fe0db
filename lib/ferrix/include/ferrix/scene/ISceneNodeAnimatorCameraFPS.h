#pragma once

#include "ferrix/scene/ISceneNodeAnimator.h"

namespace ferrix
{

/// Binds an engine key code to a first-person camera action.
struct SKeyMap
{
    /// 0 forward, 1 backward, 2 strafe left, 3 strafe right, 4 move along the up vector.
    core::u32 Action;
    core::u32 Key;
};

}  // namespace ferrix

namespace ferrix::scene
{

/// A first-person camera control: the cursor turns the camera, mapped keys move it.
class ISceneNodeAnimatorCameraFPS : public ISceneNodeAnimator
{
public:
    /// Move speed in units per ms.
    virtual core::f32 getMoveSpeed() const = 0;
    virtual void setMoveSpeed(core::f32 unitsPerMs) = 0;
    /// Rotation speed in degrees per relative cursor unit.
    virtual core::f32 getRotateSpeed() const = 0;
    virtual void setRotateSpeed(core::f32 degreesPerUnit) = 0;
    /// Replaces the key map by the count entries at keyMap (may be null when count is 0);
    /// entries with an action above 4 are skipped.
    virtual void setKeyMap(const SKeyMap* keyMap, core::u32 count) = 0;
    /// False keeps the moves in the horizontal plane.
    virtual void setVerticalMovement(bool allow) = 0;
};

}  // namespace ferrix::scene
