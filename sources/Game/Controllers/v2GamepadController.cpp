#include "Game/Controllers/v2GamepadController.h"

#include "Core/Application/Application.h"
#include "Core/EventManager/EventManager.h"
#include "Core/EventManager/InputEvents.h"
#include "Core/InputManager/InputManager.h"
#include "Game/Cameras/CameraBase.h"
#include "Game/Controllers/GamepadTweaker.h"
#include "Game/Objects/Characters/Character.h"
#include "Utils/Singleton.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr float STOPPED_SQUARED = 0.0001f;
constexpr float SPOT_SPEED = 1.25f;
constexpr int INTERACTION_ATTACK = 8;
/// Skill slots 0, 1 and 2 by control.
constexpr int SKILL_CONTROLS[3] = {2, 3, 1};
/// Potion controls, the first one pressed counts.
constexpr int POTION_CONTROLS[4] = {10, 12, 11, 13};

/// Controls that raise button events, and the button each raises.
struct ButtonEvent
{
    int control;
    int button;
};
constexpr ButtonEvent BUTTON_EVENTS[] = {
    {0, 0},   {1, 1},   {2, 2},   {3, 3},   {4, 4},   {5, 5},   {6, 6},   {23, 7},  {8, 8},
    {24, 9},  {10, 10}, {11, 11}, {12, 12}, {13, 13}, {14, 14}, {15, 15}, {37, 37}, {38, 38},
    {39, 39}, {40, 40}, {41, 41}, {42, 42}, {43, 43}, {44, 44}, {19, 19}, {22, 22}};

bool IsDown(const Control& control)
{
    return control.value >= (control.min + control.max + 1.0f) / 2.0f;
}

bool SnapshotDown(const Control& control)
{
    return control.snapshotValue >= (control.snapshotMin + control.snapshotMax + 1.0f) / 2.0f;
}

bool PressedThisFrame(const Control& control)
{
    return SnapshotDown(control) && !control.pressed;
}

bool ReleasedThisFrame(const Control& control)
{
    return !SnapshotDown(control) && control.pressed;
}

/// 2 × value / (maximum − minimum); 0 for an empty range.
float Normalised(const Control& axis)
{
    const float range = axis.max - axis.min;
    return range != 0.0f ? 2.0f * axis.value / range : 0.0f;
}

const Control& Axis(const Gamepad& pad, int axis)
{
    return pad.m_controls[Gamepad::FIRST_STICK_AXIS + axis];
}

bool IsMoving(const Point3D<float>& d)
{
    return d.x * d.x + d.y * d.y + d.z * d.z > STOPPED_SQUARED;
}

}  // namespace

Point3D<float> v2GamepadController::StickDirection(float x, float y)
{
    const float m = std::sqrt(y * y + x * x);
    if (m < DEAD_ZONE)
    {
        return Point3D<float>(0.0f, 0.0f, 0.0f);
    }
    Point3D<float> d(x / m, -y / m, 0.0f);
    if (m < 1.0f)
    {
        const float scale = (m - DEAD_ZONE) / (1.0f - DEAD_ZONE);
        d = Point3D<float>(d.x * scale, d.y * scale, 0.0f);
    }
    return d;
}

Gamepad* v2GamepadController::FindGamepad() const
{
    InputManager* input = InputManager::GetInstance();
    if (input == nullptr || m_gamepad >= input->GetNumGamepads())
    {
        return nullptr;
    }
    return m_gamepad < 0 ? input->GetFirstConnectedGamepad() : input->GetGamepad(m_gamepad);
}

int v2GamepadController::PlayerNumber() const
{
    return GetCharacter() != nullptr ? std::max(m_gamepad, 0) : 0;
}

void v2GamepadController::Update()
{
    Gamepad* pad = FindGamepad();
    if (pad == nullptr)
    {
        return;
    }
    if (GamepadTweaker* tweaker = Singleton<Application>::s_inst.m_gamepadTweaker)
    {
        tweaker->UpdateButtonMappings();
    }
    const float ax = Normalised(Axis(*pad, AXIS_X));
    const float ay = Normalised(Axis(*pad, AXIS_Y));
    Steer(StickDirection(ax, ay));
    Buttons(*pad);
    RaiseEvents(*pad);
    const float az = Normalised(Axis(*pad, AXIS_ZOOM));
    if (std::fabs(az) > DEAD_ZONE)
    {
        Cmd_Zoom(az);
        if (EventManager* events = Singleton<Application>::s_inst.m_eventManager)
        {
            events->Raise(EvGamepadAxis(AXIS_ZOOM, PlayerNumber(), az));
        }
    }
    if (std::fabs(ax) > DEAD_ZONE || std::fabs(ay) > DEAD_ZONE)
    {
        Cmd_TranslateMapCam(ax, ay);
    }
}

void v2GamepadController::Steer(Point3D<float> d)
{
    Character* character = GetCharacter();
    if (character != nullptr && character->m_spotTargeting)
    {
        m_lastStick = Point3D<float>(0.0f, 0.0f, 0.0f);
        const Point3D<float> step = CameraBase::TurnToView(d);
        const float ms = static_cast<float>(Singleton<Application>::s_inst.GetDt());
        Point3D<float>& spot = character->m_spotTarget[0];
        spot = Point3D<float>(spot.x + step.x * SPOT_SPEED * ms, spot.y + step.y * SPOT_SPEED * ms,
                              spot.z + step.z * SPOT_SPEED * ms);
        return;
    }
    if (IsMoving(d))
    {
        m_lastStick = d;
        Cmd_HeadTowards(CameraBase::TurnToView(d));
    }
    else if (IsMoving(m_lastStick))
    {
        m_lastStick = Point3D<float>(0.0f, 0.0f, 0.0f);
        Cmd_HeadTowards(m_lastStick);
    }
}

void v2GamepadController::Buttons(const Gamepad& pad)
{
    const Control* controls = pad.m_controls;
    if (IsDown(controls[CONTROL_ATTACK]))
    {
        Cmd_Attack(nullptr);
    }
    Character* character = GetCharacter();
    for (int slot = 0; character != nullptr && slot < 3; ++slot)
    {
        const long skill = character->SG_GetSkillInSlot(slot);
        const Control& control = controls[SKILL_CONTROLS[slot]];
        if (skill == -1)
        {
            continue;
        }
        if (PressedThisFrame(control))
        {
            Cmd_BeginSkill(static_cast<unsigned long>(skill));
        }
        else if (ReleasedThisFrame(control))
        {
            Cmd_EndSkill(static_cast<unsigned long>(skill));
        }
    }
    if (PressedThisFrame(controls[CONTROL_CAST]))
    {
        Cmd_BeginCast(false);
    }
    else if (ReleasedThisFrame(controls[CONTROL_CAST]))
    {
        Cmd_EndCast(false);
    }
    for (const int potion : POTION_CONTROLS)
    {
        if (PressedThisFrame(controls[potion]))
        {
            Cmd_UsePotion();
            break;
        }
    }
    if (character != nullptr && IsDown(controls[CONTROL_USE]))
    {
        GameObject* interest = character->GetObjectOfInterest();
        if (character->SM_IsLifting())
        {
            Cmd_DropObject();
        }
        else if (interest != nullptr && interest->IsInteractive(character) &&
                 interest->GetInteractionType(character) != INTERACTION_ATTACK)
        {
            Cmd_UseOOI(nullptr);
        }
    }
    if (ReleasedThisFrame(controls[CONTROL_MENU]))
    {
        Cmd_OpenIGM();
    }
}

void v2GamepadController::RaiseEvents(const Gamepad& pad) const
{
    EventManager* events = Singleton<Application>::s_inst.m_eventManager;
    if (events == nullptr)
    {
        return;
    }
    const int player = PlayerNumber();
    for (const ButtonEvent& entry : BUTTON_EVENTS)
    {
        const Control& control = pad.m_controls[entry.control];
        if (PressedThisFrame(control))
        {
            events->Raise(EvGamepad(entry.button, 1, player, 1.0f));
        }
        else if (ReleasedThisFrame(control))
        {
            events->Raise(EvGamepad(entry.button, 0, player, 1.0f));
        }
    }
}
