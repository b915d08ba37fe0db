// The menu manager's routing of touches and gamepad buttons into the movies.
#include "Core/Application/Application.h"
#include "Core/EventManager/InputEvents.h"
#include "Core/IO/IOEvents.h"
#include "Game/Level/Level.h"
#include "Game/Menus/MenuManager.h"
#include "Utils/ProfilingContext.h"
#include "Utils/Singleton.h"

#include "folio/Folio.h"
#include "quire/as_value.h"

namespace
{

/// Fingers the movies take; a fifth finger is swallowed.
constexpr long MAX_FINGER = 3;

/// The ActionScript name of a gamepad button id; empty for an unknown one.
const char* ButtonName(std::int32_t button)
{
    static constexpr const char* FIRST[] = {"BTN_1",    "BTN_2",     "BTN_3",     "BTN_4",
                                            "BTN_5",    "BTN_6",     "BTN_L1",    "BTN_L2",
                                            "BTN_R1",   "BTN_R2",    "BTN_UP",    "BTN_LEFT",
                                            "BTN_DOWN", "BTN_RIGHT", "BTN_START", "BTN_SELECT"};
    static constexpr const char* STICKS[] = {"BTN_AL_UP",    "BTN_AL_LEFT", "BTN_AL_DOWN",
                                             "BTN_AL_RIGHT", "BTN_AR_UP",   "BTN_AR_LEFT",
                                             "BTN_AR_DOWN",  "BTN_AR_RIGHT"};
    constexpr std::int32_t FIRST_STICK = 37;
    if (button >= 0 && button < static_cast<std::int32_t>(std::size(FIRST)))
    {
        return FIRST[button];
    }
    if (button == 19)
    {
        return "BTN_LEFT_CLICK";
    }
    if (button == 22)
    {
        return "BTN_RIGHT_CLICK";
    }
    if (button >= FIRST_STICK &&
        button < FIRST_STICK + static_cast<std::int32_t>(std::size(STICKS)))
    {
        return STICKS[button - FIRST_STICK];
    }
    return "";
}

}  // namespace

void MenuManager::GetRawCurrentEventPosition(int& x, int& y) const
{
    if (m_currentEvent == nullptr)
    {
        return;
    }
    if (m_currentEvent->getEventID() == EV_TOUCH_SCREEN_PRESS)
    {
        const auto* press = static_cast<const EvTouchScreenPress*>(m_currentEvent);
        x = press->m_position.y;
        y = press->m_position.x;
    }
    else if (m_currentEvent->getEventID() == EV_TOUCH_SCREEN_MOVE)
    {
        const auto* move = static_cast<const EvTouchScreenMove*>(m_currentEvent);
        x = move->m_position.y;
        y = move->m_position.x;
    }
    else
    {
        x = 0;
        y = 0;
    }
}

void MenuManager::SendInputEvent(const IEvent& event)
{
    const ProfilingScope scope("MenuManager::RefreshCache + onInputEvent");
    const auto& pad = static_cast<const EvGamepad&>(event);
    const quire::as_value args[3] = {quire::as_value(ButtonName(pad.m_button)),
                                     quire::as_value(pad.m_value0), quire::as_value(pad.m_value1)};
    for (int slot = 0; slot < MultiMenuManager::MOVIE_COUNT; ++slot)
    {
        Folio* movie = m_multiMenuManager.GetMovie(slot);
        if (movie == nullptr)
        {
            continue;
        }
        if (m_inputRoots[slot].get() == nullptr)
        {
            m_inputRoots[slot] = movie->Find("_root");
        }
        if (quire::character* root = m_inputRoots[slot].get())
        {
            (void)movie->InvokeASCallback(root, "onInputEvent", args, 3);
        }
    }
}

bool MenuManager::onEvent(const IEvent* event, const EventManager*)
{
    const ProfilingScope scope("MenuManager::onEvent");
    m_consumed = 0;
    m_currentEvent = event;
    if (event == nullptr)
    {
        return false;
    }
    int x = 0;
    int y = 0;
    GetRawCurrentEventPosition(x, y);
    Vellum::Cursor cursor;
    cursor.x = static_cast<float>(x);
    cursor.y = static_cast<float>(y);
    long finger = 0;
    if (event->getEventID() == EV_TOUCH_SCREEN_PRESS)
    {
        const auto* press = static_cast<const EvTouchScreenPress*>(event);
        cursor.state = press->m_pressed ? 1 : 0;
        finger = press->m_touchId;
    }
    else if (event->getEventID() == EV_TOUCH_SCREEN_MOVE)
    {
        cursor.state = 1;
        finger = static_cast<const EvTouchScreenMove*>(event)->m_touchId;
    }
    else if (event->getEventID() == EV_GAMEPAD)
    {
        SendInputEvent(*event);
    }
    if (finger > MAX_FINGER || finger < 0 || (finger != 0 && m_extraFingerBlock))
    {
        m_currentEvent = nullptr;
        return true;
    }
    const Application& app = Singleton<Application>::s_inst;
    const Level* level = app.GetCurrentLevel();
    for (int slot = 0; slot < MultiMenuManager::MOVIE_COUNT && m_consumed == 0; ++slot)
    {
        Folio* movie = m_multiMenuManager.GetMovie(slot);
        if (movie == nullptr)
        {
            continue;
        }
        if (slot == MOVIE_HUD)
        {
            if (HudCovered() || level == nullptr || !level->m_backOnHud)
            {
                break;
            }
        }
        else if (app.IsCurrentlyInGameView() ||
                 (slot == MOVIE_MAIN_MENUS && (finger > 0 || level != nullptr)))
        {
            continue;
        }
        movie->UpdateCursor(cursor, static_cast<int>(finger));
    }
    m_currentEvent = nullptr;
    return m_consumed != 0;
}
