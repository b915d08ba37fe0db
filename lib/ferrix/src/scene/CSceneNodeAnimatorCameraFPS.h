#pragma once

#include "ferrix/core/position2d.h"
#include "ferrix/gui/ICursorControl.h"
#include "ferrix/scene/ISceneNodeAnimatorCameraFPS.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace ferrix::scene
{

/// First-person control of a camera node: cursor moves away from the screen centre turn it
/// (the cursor is put back to the centre), mapped keys move it; other nodes are left alone.
class CSceneNodeAnimatorCameraFPS : public ISceneNodeAnimatorCameraFPS
{
public:
    /// cursor (may be null: turning then follows the pixel positions of mouse-move events on a
    /// 640 x 480 mapping) is held; moveSpeed is in units per second; a null or empty key map
    /// gives the arrow keys and J.
    CSceneNodeAnimatorCameraFPS(gui::ICursorControl* cursor, core::f32 rotateSpeed,
                                core::f32 moveSpeed, core::f32 jumpSpeed, const SKeyMap* keyMap,
                                core::u32 keyMapSize, bool horizontalMoveOnly);

    void animateNode(ISceneNode* node, core::u32 timeMs) override;
    boost::intrusive_ptr<ISceneNodeAnimator> createClone() override;
    E_SCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_CAMERA_FPS; }
    bool isEventReceiverEnabled() const override { return true; }
    bool onEvent(const SEvent& event) override;

    core::f32 getMoveSpeed() const override { return MoveSpeed; }
    void setMoveSpeed(core::f32 unitsPerMs) override { MoveSpeed = unitsPerMs; }
    core::f32 getRotateSpeed() const override { return RotateSpeed; }
    void setRotateSpeed(core::f32 degreesPerUnit) override { RotateSpeed = degreesPerUnit; }
    void setKeyMap(const SKeyMap* keyMap, core::u32 count) override;
    void setVerticalMovement(bool allow) override { HorizontalMoveOnly = !allow; }

private:
    static constexpr core::u32 ACTION_COUNT = 5;

    /// Applies the cursor's offset from the centre to pitchDeg and yawDeg.
    void turn(core::f32& pitchDeg, core::f32& yawDeg);
    /// Keeps the pitch within PitchLimit of the horizon.
    core::f32 limitPitch(core::f32 pitchDeg) const;

    boost::intrusive_ptr<gui::ICursorControl> CursorControl;
    core::f32 PitchLimit = 88.0f;
    core::f32 MoveSpeed;
    core::f32 RotateSpeed;
    core::f32 JumpSpeed;
    core::u32 LastUpdateTime = 0;
    std::vector<SKeyMap> KeyMap;
    core::position2d<core::f32> CursorCenter{0.0f, 0.0f};
    core::position2d<core::f32> CursorPos{0.0f, 0.0f};
    bool ActionKeys[ACTION_COUNT] = {};
    bool AwaitingFirstUpdate = true;
    bool HorizontalMoveOnly;
    std::vector<SKeyMap> InitialKeyMap;
};

}  // namespace ferrix::scene
