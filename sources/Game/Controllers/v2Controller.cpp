#include "Game/Controllers/v2Controller.h"

#include "Game/Objects/Characters/Character.h"

namespace
{

/// Stick deflections with a squared length up to this count as released.
constexpr float RELEASED_SQUARED = 0.0001f;

}  // namespace

void v2Controller::Cmd_HeadTowards(const Point3D<float>& direction)
{
    if (m_blocked)
    {
        return;
    }
    if (direction.dot(direction) > RELEASED_SQUARED)
    {
        if (m_controlled->SM_IsUsingSkill() || m_controlled->SM_IsCasting())
        {
            return;
        }
        m_controlled->SetHeadingDirection(direction, true);
        m_controlled->RaiseEvent(CharStateMachine::EVENT_HEADING, nullptr);
    }
    else if (m_controlled->IsHeadingValid())
    {
        m_controlled->SetHeadingDirection(direction, true);
        m_controlled->Stop();
        m_controlled->RaiseEvent(CharStateMachine::EVENT_STOP, nullptr);
    }
}

void v2Controller::Cmd_MoveTo(const Point3D<float>& point)
{
    if (!m_blocked && !m_controlled->IsDead())
    {
        m_controlled->PathTo(point);
    }
}

void v2Controller::Cmd_LookAt(GameObject* object)
{
    if (!m_blocked && object != nullptr)
    {
        m_controlled->LookAt(object);
    }
}

void v2Controller::Cmd_Stop()
{
    if (PassesCommandGate())
    {
        m_controlled->Stop();
        m_controlled->RaiseEvent(CharStateMachine::EVENT_MOVEMENT_STOPPED, nullptr);
    }
}

void v2Controller::Cmd_Kill(GameObject* killer)
{
    if (PassesCommandGate())
    {
        m_controlled->Kill(killer, false);
        m_controlled->RaiseEvent(CharAI::EV_KILLED, killer);
    }
}
