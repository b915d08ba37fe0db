// The world map's placement rules. The map clip's origin is its bottom-left corner: shown, it
// stands at the window's bottom-left; dragged, it stays between the positions that bring its
// far edges to the window's edges, and downwards only as far as the unlocked map level allows.
#include "Game/Menus/MenuWorldMap.h"

#include "Core/Application/Application.h"
#include "Core/EventManager/EventManager.h"
#include "Core/EventManager/InputEvents.h"
#include "Core/IO/IOEvents.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Cameras/ZoomHandler.h"
#include "Game/Level/Level.h"
#include "Game/Menus/MenuScene.h"
#include "Game/Menus/QuireUtils.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Quests/Quest.h"
#include "Utils/Assert.h"
#include "Utils/Singleton.h"

#include "ferrix/IDevice.h"
#include "ferrix/video/IVideoDriver.h"
#include "folio/Folio.h"
#include "quire/character.h"

#include <cmath>
#include <cstdio>

namespace
{

constexpr int TOUCH_EVENTS[] = {EV_TOUCH_SCREEN_PRESS, EV_TOUCH_SCREEN_MOVE};

quire::rect Bounds(quire::character* clip)
{
    quire::rect rect;
    (void)QuireUtils::GetAbsoluteBoundingRect(clip, rect);
    return rect;
}

/// a / b, or 0 for an empty range b.
float Ratio(float a, float b)
{
    return b != 0.0f ? a / b : 0.0f;
}

void SetZoomHandlerCamera(CameraLevel* camera)
{
    if (ZoomHandler* zoom = Singleton<Application>::s_inst.m_zoomHandler)
    {
        zoom->setCamera(camera);
    }
}

}  // namespace

// ---- Menu ----

MenuWorldMap::MenuWorldMap() : MenuBase(NAME), m_input(*this) {}

MenuWorldMap::~MenuWorldMap() = default;

MenuWorldMap* MenuWorldMap::GetInstance()
{
    static MenuWorldMap menu;
    return SetUpOnce(menu, &MenuWorldMap::Init);
}

void MenuWorldMap::Init()
{
    RegisterWithManager();
    Folio* movie = GetMovie();
    if (movie == nullptr)
    {
        return;
    }
    quire::character* context = GetCurrentMenuContext();
    m_window = movie->Find("WorldMapLimit", context);
    m_map = movie->Find("MapButtons", context);
    const quire::rect map = Bounds(m_map.get());
    for (int i = 0; i < MAP_LEVELS; ++i)
    {
        char name[16];
        std::snprintf(name, sizeof(name), "MapLimit%d", i + 1);
        quire::character* limit = movie->Find(name, context);
        m_levels[i].limitFraction =
            limit != nullptr ? 1.0f - std::fabs(Ratio(Bounds(limit).m_y_min - map.m_y_min,
                                                      map.m_y_max - map.m_y_min))
                             : 1.0f;
        const Structs::WorldMapLocker* locker =
            i > 0 ? Arrays::RowAt<Arrays::WorldMapLockers>(i - 1) : nullptr;
        m_levels[i].questId = locker != nullptr ? locker->QuestID : -1;
        m_levels[i].questState = locker != nullptr ? locker->OnState : -1;
    }
}

int MenuWorldMap::FindUnlockedLevel() const
{
    if (m_allUnlocked)
    {
        return MAP_LEVELS - 1;
    }
    Character* hero = MenuScene::LocalHero();
    int unlocked = 0;
    for (int i = 1; hero != nullptr && i < MAP_LEVELS; ++i)
    {
        const Quest* quest =
            m_levels[i].questId >= 0 ? hero->SG_GetQuestByID(m_levels[i].questId, -1) : nullptr;
        if (quest != nullptr && quest->GetState() >= m_levels[i].questState)
        {
            unlocked = i;
        }
    }
    return unlocked;
}

void MenuWorldMap::Show()
{
    Folio* movie = GetMovie();
    if (movie != nullptr && m_map != nullptr)
    {
        (void)movie->RegisterDisplayCallback(m_map.get(), &RenderMap, this);
    }
    ferrix::video::IVideoDriver* driver = MenuScene::Driver();
    ASSERT(driver == nullptr || driver->getCurrentRenderTarget() != nullptr);
    if (EventManager* events = Singleton<Application>::s_inst.m_eventManager)
    {
        for (int id : TOUCH_EVENTS)
        {
            (void)events->Attach(id, &m_input, 0);
        }
    }
    Singleton<Application>::s_inst.RegisterForVerizudeEvents(&m_input);
    SetZoomHandlerCamera(nullptr);
    m_zoom = 1.0f;
    if (m_map != nullptr)
    {
        quire::matrix matrix = m_map->get_matrix();
        matrix.set_scale_rotation(m_zoom, m_zoom, matrix.get_rotation());
        m_map->set_matrix(matrix);
    }
    const quire::rect window = Bounds(m_window.get());
    m_mapX = static_cast<int>(window.m_x_min);
    m_mapY = static_cast<int>(window.m_y_max);
    if (movie != nullptr && m_map != nullptr)
    {
        movie->SetPosition(m_map.get(), static_cast<float>(m_mapX), static_cast<float>(m_mapY));
    }
    m_unlockedLevel = FindUnlockedLevel();
    MenuBase::Show();
}

void MenuWorldMap::Hide()
{
    if (EventManager* events = Singleton<Application>::s_inst.m_eventManager)
    {
        for (int id : TOUCH_EVENTS)
        {
            (void)events->Detach(id, &m_input);
        }
    }
    Singleton<Application>::s_inst.UnRegisterForVerizudeEvents(&m_input);
    MenuScene::ReturnLevelCamera();
    const Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
    SetZoomHandlerCamera(level != nullptr ? level->m_camera.get() : nullptr);
    MenuBase::Hide();
}

void MenuWorldMap::DragMap(int dx, int dy)
{
    m_mapX += dx;
    m_mapY += dy;
    const quire::rect w = Bounds(m_window.get());
    const quire::rect m = Bounds(m_map.get());
    const float f = m_levels[static_cast<std::size_t>(m_unlockedLevel)].limitFraction;
    const int lowestX =
        static_cast<int>(w.m_x_min) -
        static_cast<int>(std::fabs((w.m_x_max - w.m_x_min) - (m.m_x_max - m.m_x_min)));
    const int highestX = static_cast<int>(w.m_x_min);
    const int lowestY = static_cast<int>(w.m_y_max);
    const int highestY =
        static_cast<int>(static_cast<float>(static_cast<int>(std::fabs((w.m_y_max - w.m_y_min) -
                                                                       (m.m_y_max - m.m_y_min))) +
                                            static_cast<int>(w.m_y_max)) *
                         f);
    m_mapX = m_mapX < lowestX ? lowestX : m_mapX;
    m_mapX = m_mapX > highestX ? highestX : m_mapX;
    m_mapY = m_mapY < lowestY ? lowestY : m_mapY;
    m_mapY = m_mapY > highestY ? highestY : m_mapY;
    if (Folio* movie = GetMovie(); movie != nullptr && m_map != nullptr)
    {
        movie->SetPosition(m_map.get(), static_cast<float>(m_mapX), static_cast<float>(m_mapY));
    }
}

void MenuWorldMap::ZoomMap(float delta)
{
    const float wanted = m_zoom + delta * ZOOM_SPEED;
    if ((m_zoom <= MIN_ZOOM && wanted <= MIN_ZOOM) || (m_zoom >= MAX_ZOOM && wanted >= MAX_ZOOM) ||
        m_map == nullptr)
    {
        return;
    }
    m_zoom = std::fmin(MAX_ZOOM, std::fmax(MIN_ZOOM, wanted));
    const quire::rect before = Bounds(m_map.get());
    quire::matrix matrix = m_map->get_matrix();
    matrix.set_scale_rotation(m_zoom, m_zoom, matrix.get_rotation());
    m_map->set_matrix(matrix);
    const quire::rect after = Bounds(m_map.get());
    const quire::rect window = Bounds(m_window.get());
    const float cx = (window.m_x_min + window.m_x_max) * 0.5f;
    const float cy = (window.m_y_min + window.m_y_max) * 0.5f;
    const float f = m_levels[static_cast<std::size_t>(m_unlockedLevel)].limitFraction;
    const float b0 = before.m_y_max * f;
    const float b1 = after.m_y_max * f;
    // The window's centre stays over the same point of the map. A map with no extent along an
    // axis has no such point there: it keeps its place on that axis.
    const float wide = before.m_x_max - before.m_x_min;
    const float high = b0 - before.m_y_min;
    const int dx =
        wide != 0.0f
            ? static_cast<int>(cx - (cx - before.m_x_min) / wide * (after.m_x_max - after.m_x_min) -
                               before.m_x_min)
            : 0;
    const int dy =
        high != 0.0f ? static_cast<int>(cy - (cy - b0) / high * (b1 - after.m_y_min) - b0) : 0;
    DragMap(dx, dy);
}

void MenuWorldMap::RenderMap(const quire::render_state&, void*) {}

// ---- Touches ----

bool MenuWorldMap::InputHandler::onEvent(const IEvent* event, const EventManager*)
{
    return TouchFingers::Dispatch(
        event,
        [this](short x, short y, long id, bool pressed) { return OnPress(x, y, id, pressed); },
        [this](short x, short y, long id) { return OnMove(x, y, id); });
}

bool MenuWorldMap::InputHandler::onEvent(const ferrix::SEvent& event)
{
    if (event.EventType != ferrix::EET_MOUSE_INPUT_EVENT)
    {
        return false;
    }
    const ferrix::SEvent::SMouseInput& mouse = event.MouseInput;
    switch (mouse.Event)
    {
        case ferrix::EMIE_LMOUSE_PRESSED_DOWN:
            m_mouseDragging = true;
            m_mouseX = mouse.X;
            m_mouseY = mouse.Y;
            return true;
        case ferrix::EMIE_LMOUSE_LEFT_UP:
            m_mouseDragging = false;
            return true;
        case ferrix::EMIE_MOUSE_MOVED:
            if (m_mouseDragging)
            {
                m_map.DragMap(mouse.X - m_mouseX, mouse.Y - m_mouseY);
                m_mouseX = mouse.X;
                m_mouseY = mouse.Y;
            }
            return true;
        case ferrix::EMIE_MOUSE_WHEEL:
            m_map.ZoomMap(mouse.Wheel);
            return true;
        default:
            return false;
    }
}

bool MenuWorldMap::InputHandler::OnPress(short x, short y, long id, bool pressed)
{
    if (pressed)
    {
        m_fingers.Press(id, x, y);
        m_anchorX = y;
        m_anchorY = x;
    }
    else
    {
        m_fingers.Release(id);
    }
    return m_fingers.Count() >= 2;
}

bool MenuWorldMap::InputHandler::OnMove(short x, short y, long id)
{
    TouchData& touch = m_fingers.Move(id, x, y);
    bool consumed = false;
    if (m_fingers.Count() == 1)
    {
        m_map.DragMap(y - m_anchorX, x - m_anchorY);
        m_anchorX = y;
        m_anchorY = x;
    }
    else
    {
        m_map.ZoomMap(m_fingers.PinchChange());
        consumed = true;
    }
    TouchFingers::Settle(touch);
    return consumed;
}
