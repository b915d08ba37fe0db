#include "Game/Cameras/CameraTarget.h"

#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Game/Objects/GameObject.h"
#include "Utils/Singleton.h"

#include "ferrix/scene/ISceneNode.h"

void CameraTarget::SetTarget(GameObject* object, std::int32_t ms)
{
    if (object == nullptr)
    {
        return;
    }
    if (ms > 0)
    {
        m_transitionStart = GetTargetPosition();
        m_transitionDurationMs = ms;
        m_transitionLeftMs = static_cast<float>(ms);
    }
    else
    {
        m_transitionStart = Point3D<float>();
        m_transitionDurationMs = 0;
        m_transitionLeftMs = 0.0f;
    }
    m_target = ObjectHandle(object);
}

void CameraTarget::SetTarget(const char* name, std::int32_t ms)
{
    ObjectManager* manager = Singleton<Application>::s_inst.m_objectManager;
    if (manager == nullptr || name == nullptr)
    {
        return;
    }
    const ObjectHandle found = manager->GetObjectByName(name, -1, false);
    const ObjectBase* object = found.GetObject();
    if (object != nullptr && object->IsGameObject())
    {
        SetTarget(static_cast<GameObject*>(found), ms);
    }
}

Point3D<float> CameraTarget::GetTargetPosition() const
{
    const GameObject* target = m_target;
    return target != nullptr ? target->GetCameraAnchorPosition() : Point3D<float>();
}

void CameraTarget::EnableDamping(bool on)
{
    m_damping = on;
    m_dampingVelocity = Point3D<float>();
}

bool CameraTarget::HandleTransition()
{
    if (m_transitionLeftMs < 0.0f || !m_pivot || GetTarget() == nullptr)
    {
        return false;
    }
    m_transitionLeftMs -= FrameMs();
    const Point3D<float> anchor = GetTargetPosition();
    if (m_transitionLeftMs <= 0.0f)
    {
        MovePivot(anchor);
        return true;
    }
    const float h = 1.0f - m_transitionLeftMs / static_cast<float>(m_transitionDurationMs);
    MovePivot(m_transitionStart + (anchor - m_transitionStart) * h);
    return true;
}

bool CameraTarget::HandleOffset(Point3D<float>& point) const
{
    if (!m_centerOffset)
    {
        return false;
    }
    Point3D<float> offset;
    (void)GetCenterOffset(offset, point.z);
    point = point + offset;
    return true;
}

bool CameraTarget::HandleDamping(Point3D<float>& point)
{
    if (!m_damping || !m_pivot)
    {
        return false;
    }
    const Point3D<float> position(m_pivot->getPosition());
    m_dampingVelocity = (m_dampingVelocity + point - position) * m_dampingFactor;
    point = position + m_dampingVelocity * (FrameMs() * 0.001f);
    return true;
}

void CameraTarget::Update()
{
    if (m_pivot && GetTarget() != nullptr)
    {
        if (HandleTransition())
        {
            return;
        }
        Point3D<float> point = GetTargetPosition();
        (void)HandleOffset(point);
        (void)HandleDamping(point);
        MovePivot(point);
    }
    CameraBase::Update();
}
