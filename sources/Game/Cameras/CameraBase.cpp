#include "Game/Cameras/CameraBase.h"

#include "Core/Application/Application.h"
#include "Utils/Singleton.h"

#include "ferrix/IDevice.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/scene/ISceneCollisionManager.h"
#include "ferrix/video/IVideoDriver.h"

#include <cmath>

namespace
{

/// Squared length below which the look-at vector counts as vertical.
constexpr float FLAT_EPSILON = 0.0001f;

ferrix::scene::CSceneManager* Scene()
{
    const ferrix::IDevice* device = Singleton<Application>::s_inst.m_device.get();
    return device != nullptr ? device->getSceneManager() : nullptr;
}

ferrix::video::IVideoDriver* Driver()
{
    const ferrix::IDevice* device = Singleton<Application>::s_inst.m_device.get();
    return device != nullptr ? device->getVideoDriver() : nullptr;
}

}  // namespace

CameraBase::~CameraBase()
{
    if (s_activeCamera == this)
    {
        s_activeCamera = nullptr;
    }
}

float CameraBase::FrameMs()
{
    return static_cast<float>(Singleton<Application>::s_inst.GetDt());
}

void CameraBase::MovePivot(const Point3D<float>& point)
{
    if (m_pivot)
    {
        m_pivot->setPosition(point.toVector());
    }
}

void CameraBase::SetActive()
{
    if (s_activeCamera == this)
    {
        return;
    }
    if (s_activeCamera != nullptr)
    {
        s_activeCamera->Deactivated();
    }
    s_activeCamera = this;
    if (ferrix::scene::CSceneManager* scene = Scene())
    {
        scene->setActiveCamera(m_camera.get());
    }
    Activated();
}

void CameraBase::SetData(float fovRad, float aspect, float nearValue, float farValue, bool flag)
{
    (void)flag;
    if (!m_camera)
    {
        return;
    }
    m_camera->setFOV(fovRad);
    m_camera->setAspectRatio(aspect);
    m_camera->setNearValue(nearValue);
    m_camera->setFarValue(farValue);
    m_camera->setUpVector(ferrix::core::vector3df(0.0f, 0.0f, 1.0f));
}

void CameraBase::UpdateView()
{
    if (!m_camera)
    {
        return;
    }
    (m_pivot ? m_pivot.get() : m_camera.get())->updateAbsolutePosition(true);
    m_camera->updateMatrices();
}

void CameraBase::GetWorldCoord(const Point2D<int>& screen, Point3D<float>& out, float z)
{
    ferrix::scene::CSceneManager* scene = Scene();
    if (scene == nullptr || scene->getSceneCollisionManager() == nullptr)
    {
        return;
    }
    const ferrix::core::line3df ray =
        scene->getSceneCollisionManager()->getRayFromScreenCoordinates(
            ferrix::core::position2di(screen.x, screen.y), nullptr);
    const float dz = ray.end.z - ray.start.z;
    if (dz == 0.0f)
    {
        return;
    }
    const float t = (z - ray.start.z) / dz;
    out = Point3D<float>(ray.start) + (Point3D<float>(ray.end) - Point3D<float>(ray.start)) * t;
}

void CameraBase::GetWorldCoord(const Point2D<float>& screen, Point3D<float>& out, float z)
{
    const ferrix::video::IVideoDriver* driver = Driver();
    const auto target = driver != nullptr ? driver->getCurrentRenderTarget() : nullptr;
    if (!target)
    {
        return;
    }
    const ferrix::core::dimension2d<ferrix::core::s32>& size = target->getSize();
    const Point2D<int> pixel(static_cast<int>((screen.x + 1.0f) * 0.5f * size.width),
                             static_cast<int>((screen.y + 1.0f) * 0.5f * size.height));
    GetWorldCoord(pixel, out, z);
}

void CameraBase::GetScreenCoord(const Point3D<float>& world, Point2D<float>& out)
{
    const ferrix::video::IVideoDriver* driver = Driver();
    out = Point2D<float>();
    if (driver == nullptr)
    {
        return;
    }
    const ferrix::core::matrix4 viewProjection =
        driver->getTransform(ferrix::video::ETS_PROJECTION) *
        driver->getTransform(ferrix::video::ETS_VIEW);
    float clip[4];
    viewProjection.transformVect(clip, world.toVector());
    if (clip[3] == 0.0f)
    {
        return;
    }
    out = Point2D<float>(clip[0] / clip[3], clip[1] / clip[3]);
}

Point3D<float> CameraBase::GetCameraLookAtVec() const
{
    if (!m_camera)
    {
        return {};
    }
    const ferrix::core::matrix4& m = m_camera->getAbsoluteTransformation();
    return {m[4], m[5], m[6]};
}

Point3D<float> CameraBase::GetCameraUpVec() const
{
    if (!m_camera)
    {
        return {};
    }
    const ferrix::core::matrix4& m = m_camera->getAbsoluteTransformation();
    return {m[8], m[9], m[10]};
}

bool CameraBase::GetCenterOffset(Point3D<float>& out, float z) const
{
    if (!m_camera)
    {
        return false;
    }
    const Point3D<float> forward = GetCameraLookAtVec();
    out = Point3D<float>(forward.x, forward.y, 0.0f);
    const float flat = out.x * out.x + out.y * out.y;
    if (flat < FLAT_EPSILON)
    {
        return true;
    }
    const float height = m_camera->getAbsolutePosition().z - z;
    const float theta = std::fabs(forward.angle(Point3D<float>(0.0f, 0.0f, -1.0f)));
    const float halfFov = m_camera->getFOV() * 0.5f;
    const float a = std::tan(theta) - std::tan(theta - halfFov);
    const float b = std::tan(theta + halfFov) - std::tan(theta);
    out = out * (1.0f / std::sqrt(flat)) * ((a * height + b * height) / 2.0f - a * height);
    return true;
}

Point3D<float> CameraBase::TurnToView(const Point3D<float>& direction)
{
    if (s_activeCamera == nullptr)
    {
        return direction;
    }
    const Point3D<float> look = s_activeCamera->GetCameraLookAtVec();
    if (look.x * look.x + look.y * look.y < FLAT_EPSILON)
    {
        return direction;
    }
    // Screen up is where the camera looks, screen right a quarter turn clockwise from it.
    const float angle = std::atan2(-look.x, look.y);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return Point3D<float>(direction.x * c - direction.y * s, direction.x * s + direction.y * c,
                          direction.z);
}
