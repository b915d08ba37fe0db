#include "Game/Menus/HUDControls.h"

#include "Core/Application/Application.h"
#include "Core/EventManager/EventManager.h"
#include "Core/EventManager/InputEvents.h"
#include "Core/IO/IOEvents.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Game/Cameras/CameraBase.h"
#include "Game/Controllers/v2Controller.h"
#include "Game/Helpers/AnimatedFX.h"
#include "Game/Level/Level.h"
#include "Game/Menus/MenuBase.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Objects/Characters/Character.h"
#include "Modules/PathFinding/PFWorld.h"
#include "Utils/Singleton.h"

#include "folio/Folio.h"

#include <cmath>
#include <cstdio>

namespace
{

/// The paths below the HUD layout's root of the buttons whose touches are no move orders, in
/// the order of m_buttons after the potion and the three skill entries.
constexpr const char* OTHER_BUTTON_PATHS[] = {"HUDelements.controls.controls.btn_spell",
                                              "HUDelements.btn_charactermenu",
                                              "HUDelements.btn_mainmenu",
                                              "HUDelements.itunes_controls.btn_itunes",
                                              "HUDelements.itunes_controls.itunes_bar.btn_play",
                                              "HUDelements.itunes_controls.itunes_bar.btn_pause",
                                              "HUDelements.itunes_controls.itunes_bar.btn_next",
                                              "HUDelements.itunes_controls.itunes_bar.btn_previous",
                                              "HUDelements.itunes_controls.itunes_bar.btn_playlist",
                                              "HUDelements.controls.controls.btn_faery"};
constexpr int SKILL_BUTTON_COUNT = 3;
/// The interaction an enemy offers: being attacked.
constexpr int INTERACTION_ATTACK = 8;
/// The HUD layouts from this one on have three separate skill buttons.
constexpr int SEPARATE_SKILLS_STYLE = 2;

Character* LocalHero()
{
    return LocalPlayerCharacter(Singleton<Application>::s_inst.m_playerManager, true);
}

/// The running level's HUD is switched off (a full-screen map or menu took over).
bool AwayFromHud()
{
    const Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
    return level != nullptr && !level->m_backOnHud;
}

/// Whether the event is a finger's own touch on its target: put down, slid or lifted. A focus or
/// roll-over event is not: the focus leaves a button when the next finger goes down elsewhere.
bool IsFingerOn(const Vellum::Event& event)
{
    return event.type == Vellum::EVENT_PRESS || event.type == Vellum::EVENT_DRAG ||
           event.type == Vellum::EVENT_RELEASE || event.type == Vellum::EVENT_RELEASE_OUTSIDE;
}

/// A finger put down or slid on one of the HUD's controls is the HUD's alone: the menu manager
/// hands it to no receiver after it, so nothing below the HUD (the floor, a person) takes it too.
/// Its lifting still goes on, so that every receiver sees the finger go.
void KeepTouchOnHud(const Vellum::Event& event)
{
    MenuManager* menus = MenuManager::GetInstance();
    if (menus != nullptr && (event.type == Vellum::EVENT_PRESS || event.type == Vellum::EVENT_DRAG))
    {
        menus->consumeEvent();
    }
}

void StopHero(Character* hero)
{
    if (hero != nullptr && hero->GetController() != nullptr)
    {
        hero->GetController()->Cmd_Stop();
    }
}

}  // namespace

HUDControls& HUDControls::GetInstance()
{
    static HUDControls instance;
    // Attached to the event manager the application has now, not only to the first one: an
    // application started again in the same process makes a new manager, which must hand the
    // touches to the controls too. Attach refuses a receiver it already has, so the registration
    // made by the first call stays where it is.
    if (EventManager* events = Singleton<Application>::s_inst.m_eventManager)
    {
        (void)events->Attach(EV_TOUCH_SCREEN_PRESS, &instance, RAW_TOUCH_PRIORITY);
        (void)events->Attach(EV_TOUCH_SCREEN_MOVE, &instance, RAW_TOUCH_PRIORITY);
    }
    return instance;
}

HUDControls::~HUDControls()
{
    if (EventManager* events = Singleton<Application>::s_inst.m_eventManager)
    {
        (void)events->Detach(EV_TOUCH_SCREEN_PRESS, this);
        (void)events->Detach(EV_TOUCH_SCREEN_MOVE, this);
    }
}

void HUDControls::initCachedChars()
{
    if (m_movie == nullptr)
    {
        return;
    }
    const int style = Singleton<Application>::s_inst.GetSavedOption("HUDStyle");
    char path[64];
    std::snprintf(path, sizeof(path), "_root.menu_HUD_%d", style);
    m_styleRoot.RefreshCache(path, m_movie, nullptr);
    quire::character* root = m_styleRoot.GetChar();
    // Without the layout's root nothing below it is searched: every clip stays unset.
    Folio* under = root != nullptr ? m_movie : nullptr;
    m_stick.RefreshCache("HUDelements.controls.controls.Joystick.stick", under, root);
    m_interact.RefreshCache("HUDelements.controls.controls.btn_interact", under, root);
    m_joystick.RefreshCache("HUDelements.controls.controls.Joystick", under, root);
    m_pinch.RefreshCache("pinch", m_movie, m_movie->GetFlashRoot());
    int next = 0;
    m_buttons[next++].RefreshCache("HUDelements.HealthBars.btn_potion", under, root);
    for (int i = 1; i <= SKILL_BUTTON_COUNT; ++i)
    {
        char skill[64];
        if (style < SEPARATE_SKILLS_STYLE)
        {
            std::snprintf(skill, sizeof(skill), "HUDelements.controls.controls.list.dragHandler");
        }
        else
        {
            std::snprintf(skill, sizeof(skill), "HUDelements.controls.controls.btn_skill%d", i);
        }
        m_buttons[next++].RefreshCache(skill, under, root);
    }
    for (const char* button : OTHER_BUTTON_PATHS)
    {
        m_buttons[next++].RefreshCache(button, under, root);
    }
    m_buttons[next].RefreshCache("LocationsMenu.btn_FastTravel", m_movie, m_movie->GetFlashRoot());
    m_radiusX = 0;
    quire::character* joystick = m_joystick.GetChar();
    if (quire::character* background =
            joystick != nullptr ? m_movie->Find("bg", joystick) : nullptr)
    {
        m_radiusX = static_cast<int>(background->get_width() / TWIPS_PER_PIXEL * 0.5f);
    }
    m_radiusY = m_radiusX;
    if (quire::character* stick = m_stick.GetChar())
    {
        m_movie->SetPosition(stick, 0.0f, 0.0f);
    }
    m_initialised = true;
}

bool HUDControls::IsOtherButton(const quire::character* clip) const
{
    for (const CachedCharacter& button : m_buttons)
    {
        if (button.GetChar() != nullptr && button.GetChar() == clip)
        {
            return true;
        }
    }
    const MenuManager* menus = MenuManager::GetInstance();
    const MenuBase* worldMap = menus != nullptr ? menus->GetMenuByName("menu_WorldMap") : nullptr;
    return worldMap != nullptr && worldMap->IsVisible();
}

void HUDControls::DragStick(const Vellum::Event& event, Character* hero)
{
    quire::character* stick = m_stick.GetChar();
    const quire::matrix& place = stick->get_matrix();
    int dx = static_cast<int>((event.localX + place.m_[0][2]) / TWIPS_PER_PIXEL - m_grabX);
    int dy = static_cast<int>((event.localY + place.m_[1][2]) / TWIPS_PER_PIXEL - m_grabY);
    const double angle = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
    dx = std::clamp(dx, -m_radiusX, m_radiusX);
    dy = std::clamp(dy, -m_radiusY, m_radiusY);
    // A joystick without its background has no radius: no deflection rather than a division
    // by zero.
    m_deflection = m_radiusX > 0 ? std::sqrt(static_cast<float>(dx * dx + dy * dy)) /
                                       static_cast<float>(m_radiusX)
                                 : 0.0f;
    if (m_deflection > 1.0f)
    {
        dx = static_cast<int>(m_radiusX * std::cos(angle));
        dy = static_cast<int>(m_radiusY * std::sin(angle));
    }
    m_movie->SetPosition(stick, static_cast<float>(dx), static_cast<float>(dy));
    if (hero != nullptr && hero->CTRLIsAllowed())
    {
        // The movie's y runs down the screen; the hero goes the stick's way as the camera
        // shows the ground.
        const Point3D<float> onScreen(static_cast<float>(std::cos(angle)),
                                      static_cast<float>(-std::sin(angle)), 0.0f);
        const Point3D<float> direction = CameraBase::TurnToView(onScreen);
        m_direction[0] = direction.x;
        m_direction[1] = direction.y;
        m_direction[2] = direction.z;
        m_stickActive = true;
    }
}

void HUDControls::ReleaseStick(Character* hero)
{
    m_grabX = 0;
    m_grabY = 0;
    m_movie->SetPosition(m_stick.GetChar(), 0.0f, 0.0f);
    m_stickActive = false;
    m_stickHeld = false;
    StopHero(hero);
}

void HUDControls::OnEvent(Vellum::Event& event)
{
    if (event.character == nullptr || m_movie == nullptr)
    {
        return;
    }
    Character* hero = LocalHero();
    if (event.character == m_stick.GetChar())
    {
        switch (event.type)
        {
            case Vellum::EVENT_PRESS:
                m_grabX = static_cast<int>(event.localX / TWIPS_PER_PIXEL);
                m_grabY = static_cast<int>(event.localY / TWIPS_PER_PIXEL);
                m_stickHeld = true;
                break;
            case Vellum::EVENT_DRAG:
                DragStick(event, hero);
                break;
            case Vellum::EVENT_RELEASE:
            case Vellum::EVENT_RELEASE_OUTSIDE:
                ReleaseStick(hero);
                break;
            default:
                break;
        }
        event.handled = true;
        KeepTouchOnHud(event);
    }
    else if (event.character == m_interact.GetChar())
    {
        if (event.type == Vellum::EVENT_PRESS)
        {
            m_interactHeld = true;
        }
        else if (event.type == Vellum::EVENT_RELEASE || event.type == Vellum::EVENT_RELEASE_OUTSIDE)
        {
            m_interactHeld = false;
            // The swing under way is the last: no further one of the combo follows it, and the
            // foe the button fought is let go, so that the hero does not fight on by himself.
            if (hero != nullptr)
            {
                hero->m_comboRequested = false;
                hero->AI_SetTarget(nullptr, false);
                hero->AI_SyncLastTarget();
            }
        }
        event.handled = true;
        KeepTouchOnHud(event);
    }
    else if (IsFingerOn(event) && IsOtherButton(event.character))
    {
        m_hudButtonTouched = true;
        m_targetX = -1;
        m_targetY = -1;
        KeepTouchOnHud(event);
    }
}

bool HUDControls::onEvent(const IEvent* event, const EventManager*)
{
    if (event == nullptr || Singleton<Application>::s_inst.IsUsingDPad() || m_interactHeld ||
        m_stickHeld || m_hudButtonTouched)
    {
        return false;
    }
    if (event->getEventID() == EV_TOUCH_SCREEN_PRESS)
    {
        const auto* press = static_cast<const EvTouchScreenPress*>(event);
        m_targetX = press->m_pressed ? press->m_position.y : -1;
        m_targetY = press->m_pressed ? press->m_position.x : -1;
    }
    else if (event->getEventID() == EV_TOUCH_SCREEN_MOVE)
    {
        const auto* move = static_cast<const EvTouchScreenMove*>(event);
        m_targetX = move->m_position.y;
        m_targetY = move->m_position.x;
    }
    return false;
}

void HUDControls::Touch()
{
    m_initialised = false;
    m_interactHeld = false;
    m_stickActive = false;
    m_stickHeld = false;
    m_grabX = 0;
    m_grabY = 0;
    StopHero(LocalHero());
}

void HUDControls::MoveToTarget(Character& hero) const
{
    v2Controller& controller = *hero.GetController();
    if (hero.SM_IsAttacking())
    {
        controller.Cmd_Stop();
        hero.AI_SetTarget(nullptr, false);
    }
    Point3D<float> point;
    const Point2D<float> screen(static_cast<float>(m_targetX), static_cast<float>(m_targetY));
    // A tap beside the floors (on the void around them) walks to the floors' nearest point.
    if (Singleton<PFWorld>::s_inst.TranslateScreenToFloor(screen, hero.m_pfObject, point))
    {
        if (AnimatedFX* marker = hero.GetMoveMarker())
        {
            marker->SetPosition(point);
            marker->SyncIrrData(false);
            marker->SetVisible(true);
        }
        // As a click: a character or object near the point becomes the target (the AI walks
        // into reach and fights or uses it), else the hero walks there along a path.
        controller.Cmd_Click(point, true);
    }
}

void HUDControls::Update()
{
    m_hudButtonTouched = false;
    if (AwayFromHud())
    {
        m_interactHeld = false;
        m_stickActive = false;
        m_stickHeld = false;
        return;
    }
    if (m_movie == nullptr)
    {
        return;
    }
    if (!m_initialised)
    {
        initCachedChars();
        m_targetX = -1;
        m_targetY = -1;
    }
    Character* hero = LocalHero();
    if (hero == nullptr || hero->GetController() == nullptr)
    {
        return;
    }
    v2Controller& controller = *hero->GetController();
    if (m_interactHeld)
    {
        // A hero with a ranged weapon shoots the enemy of interest where he stands: using it
        // would have him seek it and, once it is within his weapon's shortest range, only step
        // back from it, never shooting.
        const GameObject* interest = hero->GetObjectOfInterest();
        const bool shootsIt = interest != nullptr && hero->CanRangeAttack() &&
                              interest->GetInteractionType(hero) == INTERACTION_ATTACK;
        if (interest != nullptr && !shootsIt)
        {
            controller.Cmd_UseOOI(nullptr);
        }
        else
        {
            controller.Cmd_Attack(nullptr);
        }
    }
    if (m_stickActive && hero->CTRLIsAllowed())
    {
        controller.Cmd_HeadTowards(Point3D<float>(m_direction[0] * m_deflection,
                                                  m_direction[1] * m_deflection,
                                                  m_direction[2] * m_deflection));
    }
    if (m_targetX > 0 && m_targetY > 0)
    {
        MoveToTarget(*hero);
    }
}
