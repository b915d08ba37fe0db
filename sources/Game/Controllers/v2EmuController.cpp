#include "Game/Controllers/v2EmuController.h"

#include "Core/Application/Application.h"
#include "Core/EventManager/EventManager.h"
#include "Core/EventManager/InputEvents.h"
#include "Game/Cameras/CameraBase.h"
#include "Game/Objects/Characters/Character.h"
#include "Modules/PathFinding/PFWorld.h"
#include "Utils/Point2D.h"
#include "Utils/Singleton.h"

namespace
{

constexpr std::uint32_t LEFT = 1;
constexpr std::uint32_t RIGHT = 2;
constexpr std::uint32_t DOWN = 4;
constexpr std::uint32_t UP = 8;
constexpr std::uint32_t MODE_WARP = 1;
constexpr std::uint32_t MODE_LOOK = 2;
constexpr int SKILL_SLOTS = 3;

/// The direction bits a key sets and clears; 0 for other keys.
std::uint32_t DirectionBits(std::uint32_t key)
{
    switch (key)
    {
        case v2EmuController::KEY_UP:
            return UP;
        case v2EmuController::KEY_DOWN:
            return DOWN;
        case v2EmuController::KEY_LEFT:
            return LEFT;
        case v2EmuController::KEY_RIGHT:
            return RIGHT;
        default:
            return 0;
    }
}

EventManager* Events()
{
    return Singleton<Application>::s_inst.m_eventManager;
}

}  // namespace

v2EmuController::v2EmuController(v2Controllable* controllable) : v2Controller(controllable)
{
    if (EventManager* events = Events())
    {
        (void)events->Attach(EV_KEYBOARD, this, 0);
        (void)events->Attach(EV_MOUSE_BUTTON, this, 0);
    }
}

v2EmuController::~v2EmuController()
{
    if (EventManager* events = Events())
    {
        (void)events->Detach(EV_KEYBOARD, this);
        (void)events->Detach(EV_MOUSE_BUTTON, this);
    }
}

bool v2EmuController::onEvent(const IEvent* event, const EventManager*)
{
    if (event == nullptr)
    {
        return false;
    }
    if (event->getEventID() == EV_KEYBOARD)
    {
        OnKey(*static_cast<const EvKeyboard*>(event));
    }
    else if (event->getEventID() == EV_MOUSE_BUTTON)
    {
        OnMouseButton(*static_cast<const EvMouseButton*>(event));
    }
    return false;
}

long v2EmuController::SkillInSlot(int slot) const
{
    const Character* character = GetCharacter();
    return character != nullptr ? character->SG_GetSkillInSlot(slot) : -1;
}

void v2EmuController::OnKey(const EvKeyboard& key)
{
    const std::uint32_t code = key.m_keyCode;
    if (const std::uint32_t bits = DirectionBits(code); bits != 0)
    {
        m_directionKeys = key.m_pressed ? m_directionKeys | bits : m_directionKeys & ~bits;
        const float x = ((m_directionKeys & LEFT) != 0 ? -KEY_HEADING : 0.0f) +
                        ((m_directionKeys & RIGHT) != 0 ? KEY_HEADING : 0.0f);
        const float y = ((m_directionKeys & DOWN) != 0 ? -KEY_HEADING : 0.0f) +
                        ((m_directionKeys & UP) != 0 ? KEY_HEADING : 0.0f);
        // The keys point on the screen; the hero goes that way as the camera shows the ground.
        Cmd_HeadTowards(CameraBase::TurnToView(Point3D<float>(x, y, 0.0f)));
        return;
    }
    if (code == KEY_WARP_MODE || code == KEY_LOOK_MODE)
    {
        const std::uint32_t bit = code == KEY_WARP_MODE ? MODE_WARP : MODE_LOOK;
        m_mouseMode = key.m_pressed ? m_mouseMode | bit : m_mouseMode & ~bit;
        return;
    }
    if (code >= KEY_SKILL_FIRST && code < KEY_SKILL_FIRST + SKILL_SLOTS)
    {
        const long skill = SkillInSlot(static_cast<int>(code - KEY_SKILL_FIRST));
        if (skill == -1)
        {
            return;
        }
        if (key.m_pressed)
        {
            Cmd_BeginSkill(static_cast<unsigned long>(skill));
        }
        else
        {
            Cmd_EndSkill(static_cast<unsigned long>(skill));
        }
        return;
    }
    if (code == KEY_ATTACK)
    {
        m_attackHeld = key.m_pressed;
        if (key.m_pressed)
        {
            Cmd_Attack(nullptr);
        }
        return;
    }
    if (code == KEY_CAST)
    {
        if (key.m_pressed)
        {
            Cmd_BeginCast(false);
        }
        else
        {
            Cmd_EndCast(false);
        }
        return;
    }
    if (!key.m_pressed)
    {
        return;
    }
    if (code >= KEY_POTION_FIRST && code <= KEY_POTION_LAST)
    {
        Cmd_UsePotion();
    }
    else if (code == KEY_USE)
    {
        Cmd_UseOOI(nullptr);
    }
}

void v2EmuController::Update()
{
    if (m_attackHeld)
    {
        Cmd_Attack(nullptr);
    }
}

void v2EmuController::OnMouseButton(const EvMouseButton& button)
{
    if (button.m_button != EvMouseButton::LEFT || button.m_pressed)
    {
        return;
    }
    // The event carries 16-bit signed screen pixels.
    const Point2D<float> screen(static_cast<float>(static_cast<std::int16_t>(button.m_x)),
                                static_cast<float>(static_cast<std::int16_t>(button.m_y)));
    Point3D<float> point;
    if (!Singleton<PFWorld>::s_inst.TranslateScreenToWorld(screen, point))
    {
        return;
    }
    if (m_mouseMode == (MODE_WARP | MODE_LOOK))
    {
        // As a tap on the view: a character or object near the point becomes the target, and
        // only without one does the character walk there along a path.
        Cmd_Click(point, true);
    }
    else if (m_mouseMode == MODE_WARP)
    {
        Cmd_WarpTo(point);
    }
    else if (m_mouseMode == MODE_LOOK)
    {
        Cmd_LookAt(point);
    }
}
