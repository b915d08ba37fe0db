#pragma once

#include "ferrix/core/position2d.h"
#include "ferrix/core/vector3d.h"
#include "ferrix/gui/ICursorControl.h"
#include "ferrix/scene/ISceneNodeAnimatorCameraMaya.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::scene
{

class ICameraSceneNode;

/// Orbit control of a camera node. Each drag (zoom, translation, rotation) recomputes the
/// camera from the committed distance, angles and pivot plus the drag so far, and commits on
/// release; a zoom in progress holds the other two back. Other nodes are left alone.
class CSceneNodeAnimatorCameraMaya : public ISceneNodeAnimatorCameraMaya
{
public:
    /// cursor (may be null: the cursor then stays at the centre) is held.
    CSceneNodeAnimatorCameraMaya(gui::ICursorControl* cursor, core::f32 rotateSpeed,
                                 core::f32 zoomSpeed, core::f32 translateSpeed);

    void animateNode(ISceneNode* node, core::u32 timeMs) override;
    boost::intrusive_ptr<ISceneNodeAnimator> createClone() override;
    E_SCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_CAMERA_MAYA; }
    bool isEventReceiverEnabled() const override { return true; }
    bool onEvent(const SEvent& event) override;

    core::f32 getMoveSpeed() const override { return MoveSpeed; }
    void setMoveSpeed(core::f32 speed) override { MoveSpeed = speed; }
    core::f32 getRotateSpeed() const override { return RotateSpeed; }
    void setRotateSpeed(core::f32 speed) override { RotateSpeed = speed; }
    core::f32 getZoomSpeed() const override { return ZoomSpeed; }
    void setZoomSpeed(core::f32 speed) override { ZoomSpeed = speed; }

private:
    enum E_BUTTON
    {
        LEFT,
        MIDDLE,
        RIGHT,
        BUTTON_COUNT
    };
    using Position = core::position2d<core::f32>;

    /// Runs the zoom drag; returns the distance to show.
    core::f32 zoom();
    /// Runs the translation drag along axisX and axisY; returns the target to show.
    core::vector3df translate(const core::vector3df& axisX, const core::vector3df& axisY);
    /// Runs the rotation drag; sets the angles to show.
    void rotate(core::f32& angleXZ, core::f32& angleXY);
    /// The view-plane axes the translation drag moves along.
    void getDragAxes(const ICameraSceneNode& camera, core::vector3df& axisX,
                     core::vector3df& axisY) const;

    bool ButtonDown[BUTTON_COUNT] = {};
    boost::intrusive_ptr<gui::ICursorControl> CursorControl;
    core::vector3df CameraPos;
    bool Zooming = false;
    bool Rotating = false;
    bool Translating = false;
    core::f32 ZoomSpeed;
    core::f32 RotateSpeed;
    core::f32 MoveSpeed;
    Position RotateStart{0.0f, 0.0f};
    Position ZoomStart{0.0f, 0.0f};
    Position TranslateStart{0.0f, 0.0f};
    core::f32 CurrentZoom = 70.0f;
    core::f32 OrbitAngleXZ = 0.0f;
    core::f32 OrbitAngleXY = 0.0f;
    core::vector3df CurrentTarget;
    core::vector3df PivotTarget;
    const ISceneNode* BoundCamera = nullptr;
    Position CursorPos{0.5f, 0.5f};
};

}  // namespace ferrix::scene
