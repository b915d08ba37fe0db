#include "Game/Controllers/v2MixedController.h"

#include "Utils/Assert.h"

v2MixedController::~v2MixedController()
{
    // The sub-controllers point at this object's controllable side: they go first.
    m_controllers.clear();
}

void v2MixedController::AddController(std::unique_ptr<v2Controller> controller)
{
    ASSERT(controller != nullptr && "ctrl");
    if (controller == nullptr)
    {
        return;
    }
    controller->SetCharacter(GetCharacter(), false);
    m_controllers.push_back(std::move(controller));
}

void v2MixedController::Update()
{
    for (const std::unique_ptr<v2Controller>& controller : m_controllers)
    {
        controller->Update();
    }
}

void v2MixedController::Ctrl_Click(const Point3D<float>& point, bool flag)
{
    Cmd_Click(point, flag);
}

void v2MixedController::Ctrl_RotateBy(float angleRad)
{
    Cmd_RotateBy(angleRad);
}

void v2MixedController::Ctrl_LookAt(const Point3D<float>& point)
{
    Cmd_LookAt(point);
}

void v2MixedController::Ctrl_LookAt(GameObject* object)
{
    Cmd_LookAt(object);
}

void v2MixedController::Ctrl_WarpTo(const Point3D<float>& point)
{
    Cmd_WarpTo(point);
}

void v2MixedController::Ctrl_HeadTowards(const Point3D<float>& direction)
{
    Cmd_HeadTowards(direction);
}

void v2MixedController::Ctrl_HeadTowards(GameObject* object)
{
    Cmd_HeadTowards(object);
}

void v2MixedController::Ctrl_HeadTo(const Point3D<float>& point)
{
    Cmd_HeadTo(point);
}

void v2MixedController::Ctrl_HeadTo(GameObject* object)
{
    Cmd_HeadTo(object);
}

void v2MixedController::Ctrl_MoveTo(const Point3D<float>& point)
{
    Cmd_MoveTo(point);
}

void v2MixedController::Ctrl_MoveTo(GameObject* object)
{
    Cmd_MoveTo(object);
}

void v2MixedController::Ctrl_Stop()
{
    Cmd_Stop();
}

void v2MixedController::Ctrl_Attack(GameObject* target)
{
    Cmd_Attack(target);
}

void v2MixedController::Ctrl_BeginSkill(unsigned long skill)
{
    Cmd_BeginSkill(skill);
}

void v2MixedController::Ctrl_EndSkill(unsigned long skill)
{
    Cmd_EndSkill(skill);
}

void v2MixedController::Ctrl_BeginCast(bool)
{
    Cmd_BeginCast(false);
}

void v2MixedController::Ctrl_EndCast(bool)
{
    Cmd_EndCast(false);
}

void v2MixedController::Ctrl_UsePotion()
{
    Cmd_UsePotion();
}

void v2MixedController::Ctrl_UseOOI(GameObject* object)
{
    Cmd_UseOOI(object);
}

void v2MixedController::Ctrl_DropObject()
{
    Cmd_DropObject();
}

void v2MixedController::Ctrl_Kill(GameObject* killer, bool flag)
{
    Cmd_Kill(killer, flag);
}

void v2MixedController::Ctrl_OpenIGM()
{
    Cmd_OpenIGM();
}

void v2MixedController::Ctrl_Zoom(float delta)
{
    Cmd_Zoom(delta);
}

void v2MixedController::Ctrl_ResetZoom()
{
    Cmd_ResetZoom();
}
