#include "scene/CSceneNodeAnimatorCameraMaya.h"

#include "ferrix/core/mathHelpers.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/scene/SViewVolume.h"
#include "scene/animatorSupport.h"

#include <cmath>

namespace ferrix::scene
{

namespace
{

constexpr core::f32 MIN_ZOOM = 0.1f;

/// offset turned by degrees in the plane of its components a and b.
void turnInPlane(core::f32& a, core::f32& b, core::f32 degrees)
{
    const core::f32 radians = degrees * core::DEGTORAD;
    const core::f32 c = std::cos(radians);
    const core::f32 s = std::sin(radians);
    const core::f32 na = a * c - b * s;
    b = a * s + b * c;
    a = na;
}

}  // namespace

CSceneNodeAnimatorCameraMaya::CSceneNodeAnimatorCameraMaya(gui::ICursorControl* cursor,
                                                           core::f32 rotateSpeed,
                                                           core::f32 zoomSpeed,
                                                           core::f32 translateSpeed)
    : CursorControl(cursor),
      ZoomSpeed(zoomSpeed),
      RotateSpeed(rotateSpeed),
      MoveSpeed(translateSpeed)
{
    if (CursorControl)
    {
        CursorPos = CursorControl->getRelativePosition();
    }
}

bool CSceneNodeAnimatorCameraMaya::onEvent(const SEvent& event)
{
    if (event.EventType != EET_MOUSE_INPUT_EVENT)
    {
        return false;
    }
    switch (event.MouseInput.Event)
    {
        case EMIE_LMOUSE_PRESSED_DOWN:
            ButtonDown[LEFT] = true;
            return true;
        case EMIE_MMOUSE_PRESSED_DOWN:
            ButtonDown[MIDDLE] = true;
            return true;
        case EMIE_RMOUSE_PRESSED_DOWN:
            ButtonDown[RIGHT] = true;
            return true;
        case EMIE_LMOUSE_LEFT_UP:
            ButtonDown[LEFT] = false;
            return true;
        case EMIE_MMOUSE_LEFT_UP:
            ButtonDown[MIDDLE] = false;
            return true;
        case EMIE_RMOUSE_LEFT_UP:
            ButtonDown[RIGHT] = false;
            return true;
        case EMIE_MOUSE_MOVED:
            if (CursorControl)
            {
                CursorPos = CursorControl->getRelativePosition();
            }
            return true;
        case EMIE_MOUSE_WHEEL:
        case EMIE_MOUSE_WHEEL + 1:
            return false;
        default:
            return true;
    }
}

core::f32 CSceneNodeAnimatorCameraMaya::zoom()
{
    const bool held = (ButtonDown[LEFT] && ButtonDown[RIGHT]) || ButtonDown[MIDDLE];
    const core::f32 dragged = CurrentZoom + (ZoomStart.x - CursorPos.x) * ZoomSpeed;
    if (held && !Zooming)
    {
        ZoomStart = CursorPos;
        Zooming = true;
    }
    else if (held)
    {
        return dragged < MIN_ZOOM ? MIN_ZOOM : dragged;
    }
    else if (Zooming)
    {
        // A release past the target keeps the last committed distance.
        if (dragged >= 0.0f)
        {
            CurrentZoom = dragged;
        }
        Zooming = false;
    }
    return CurrentZoom;
}

void CSceneNodeAnimatorCameraMaya::getDragAxes(const ICameraSceneNode& camera,
                                               core::vector3df& axisX, core::vector3df& axisY) const
{
    const core::vector3df& up = camera.getUpVector();
    const core::vector3df toCamera = CameraPos - CurrentTarget;
    axisX = up.crossProduct(toCamera);
    normalizeNonZero(axisX);
    core::vector3df bottomEdge(0.0f, 0.0f, 0.0f);
    if (const SViewVolume* frustum = camera.getViewFrustum())
    {
        bottomEdge =
            frustum->getFarCorner(SViewVolume::VF_BOTTOM_PLANE, SViewVolume::VF_LEFT_PLANE) -
            frustum->getFarCorner(SViewVolume::VF_BOTTOM_PLANE, SViewVolume::VF_RIGHT_PLANE);
    }
    axisY = (up.y > 0.0f ? toCamera : -toCamera).crossProduct(bottomEdge);
    normalizeNonZero(axisY);
}

core::vector3df CSceneNodeAnimatorCameraMaya::translate(const core::vector3df& axisX,
                                                        const core::vector3df& axisY)
{
    const bool held = ButtonDown[RIGHT] && !Zooming;
    const core::vector3df dragged = PivotTarget +
                                    axisX * ((TranslateStart.x - CursorPos.x) * MoveSpeed) +
                                    axisY * ((TranslateStart.y - CursorPos.y) * MoveSpeed);
    if (held && !Translating)
    {
        TranslateStart = CursorPos;
        Translating = true;
    }
    else if (held)
    {
        return dragged;
    }
    else if (Translating)
    {
        PivotTarget = dragged;
        Translating = false;
    }
    return PivotTarget;
}

void CSceneNodeAnimatorCameraMaya::rotate(core::f32& angleXZ, core::f32& angleXY)
{
    const bool held = ButtonDown[LEFT] && !Zooming;
    const core::f32 draggedXZ = OrbitAngleXZ + (RotateStart.x - CursorPos.x) * RotateSpeed;
    const core::f32 draggedXY = OrbitAngleXY + (RotateStart.y - CursorPos.y) * RotateSpeed;
    angleXZ = OrbitAngleXZ;
    angleXY = OrbitAngleXY;
    if (held && !Rotating)
    {
        RotateStart = CursorPos;
        Rotating = true;
    }
    else if (held)
    {
        angleXZ = draggedXZ;
        angleXY = draggedXY;
    }
    else if (Rotating)
    {
        OrbitAngleXZ = angleXZ = draggedXZ;
        OrbitAngleXY = angleXY = draggedXY;
        Rotating = false;
    }
}

void CSceneNodeAnimatorCameraMaya::animateNode(ISceneNode* node, core::u32)
{
    ICameraSceneNode* camera = asCamera(node);
    if (camera == nullptr)
    {
        return;
    }
    if (node != BoundCamera)
    {
        PivotTarget = camera->getTarget();
        BoundCamera = node;
    }
    CurrentTarget = camera->getTarget();

    const core::f32 distance = zoom();
    core::vector3df axisX;
    core::vector3df axisY;
    getDragAxes(*camera, axisX, axisY);
    const core::vector3df target = translate(axisX, axisY);
    core::f32 angleXZ = 0.0f;
    core::f32 angleXY = 0.0f;
    rotate(angleXZ, angleXY);

    CurrentTarget = target;
    core::vector3df offset(distance, 0.0f, 0.0f);
    turnInPlane(offset.x, offset.y, angleXY);
    turnInPlane(offset.x, offset.z, angleXZ);
    CameraPos = CurrentTarget + offset;

    core::vector3df up(0.0f, 1.0f, 0.0f);
    turnInPlane(up.x, up.y, -angleXY);
    turnInPlane(up.x, up.z, angleXZ + 180.0f);

    camera->setPosition(CameraPos);
    camera->setTarget(CurrentTarget);
    camera->setUpVector(up);
}

boost::intrusive_ptr<ISceneNodeAnimator> CSceneNodeAnimatorCameraMaya::createClone()
{
    return adopt(new (memory::EMH_DEFAULT) CSceneNodeAnimatorCameraMaya(
        CursorControl.get(), RotateSpeed, ZoomSpeed, MoveSpeed));
}

}  // namespace ferrix::scene
