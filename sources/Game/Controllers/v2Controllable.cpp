#include "Game/Controllers/v2Controllable.h"

#include "Core/Application/Application.h"
#include "Game/Cameras/CameraLevel.h"
#include "Game/Cameras/ZoomHandler.h"
#include "Utils/Singleton.h"

#include <cmath>
#include <numbers>

namespace
{

constexpr float MAP_ZOOM_FACTOR = -0.25f;
constexpr float ZOOM_FACTOR = -0.03f;
constexpr float MAP_PAN_UNITS = 250.0f;

/// The level camera the zoom handler holds, when it may be moved; null otherwise.
CameraLevel* MovableCamera()
{
    const ZoomHandler* zoom = Singleton<Application>::s_inst.m_zoomHandler;
    CameraLevel* camera = zoom != nullptr ? zoom->getCamera() : nullptr;
    return camera != nullptr && !camera->m_zoomLocked ? camera : nullptr;
}

}  // namespace

void v2Controllable::Ctrl_Click(const Point3D<float>&, bool) {}
void v2Controllable::Ctrl_RotateBy(float) {}
void v2Controllable::Ctrl_LookAt(const Point3D<float>&) {}
void v2Controllable::Ctrl_LookAt(GameObject*) {}
void v2Controllable::Ctrl_WarpTo(const Point3D<float>&) {}
void v2Controllable::Ctrl_HeadTowards(const Point3D<float>&) {}
void v2Controllable::Ctrl_HeadTowards(GameObject*) {}
void v2Controllable::Ctrl_HeadTo(const Point3D<float>&) {}
void v2Controllable::Ctrl_HeadTo(GameObject*) {}
void v2Controllable::Ctrl_MoveTo(const Point3D<float>&) {}
void v2Controllable::Ctrl_MoveTo(GameObject*) {}
void v2Controllable::Ctrl_Stop() {}
void v2Controllable::Ctrl_Attack(GameObject*) {}
void v2Controllable::Ctrl_BeginSkill(unsigned long) {}
void v2Controllable::Ctrl_EndSkill(unsigned long) {}
void v2Controllable::Ctrl_BeginCast(bool) {}
void v2Controllable::Ctrl_EndCast(bool) {}
void v2Controllable::Ctrl_UsePotion() {}
void v2Controllable::Ctrl_UseOOI(GameObject*) {}
void v2Controllable::Ctrl_DropObject() {}
void v2Controllable::Ctrl_Kill(GameObject*, bool) {}
void v2Controllable::Ctrl_OpenIGM() {}

void v2Controllable::Ctrl_Zoom(float delta)
{
    if (CameraLevel* camera = MovableCamera())
    {
        camera->m_zoom += delta * (camera->m_mapCamera ? MAP_ZOOM_FACTOR : ZOOM_FACTOR);
    }
}

void v2Controllable::Ctrl_ResetZoom()
{
    if (CameraLevel* camera = MovableCamera())
    {
        camera->m_zoom = 0.0f;
    }
}

void v2Controllable::Ctrl_TranslateMapCam(float dx, float dy)
{
    CameraLevel* camera = MovableCamera();
    if (camera == nullptr || !camera->m_mapCamera)
    {
        return;
    }
    const auto c = static_cast<float>(std::cos(std::numbers::pi / 4.0));
    const auto s = static_cast<float>(std::sin(std::numbers::pi / 4.0));
    camera->m_mapOffset.x += MAP_PAN_UNITS * (dx * c + dy * s);
    camera->m_mapOffset.y += MAP_PAN_UNITS * (dx * s - dy * c);
}
