#pragma once

#include "Core/EventManager/IEventReceiver.h"
#include "Core/IO/TouchFingers.h"
#include "Game/Menus/MenuBase.h"

#include "ferrix/IEventReceiver.h"
#include "quire/ref_counted.h"

#include <array>

namespace quire
{
class character;
struct render_state;
}  // namespace quire

/// The world map of fast travel ("menu_FastTravel"): the map clip "MapButtons" seen through the
/// window "WorldMapLimit", dragged with one finger and zoomed with two. How far down the map can
/// be scrolled grows with the hero's progress in the quests of the WorldMapLockers rows (four map
/// levels). The movie's buttons choose the place to travel to. One object for the program; main
/// thread.
class MenuWorldMap : public MenuBase
{
public:
    static constexpr const char* NAME = "menu_FastTravel";
    static constexpr int MAP_LEVELS = 4;
    /// The movie's place buttons, "btn_location0" to "btn_location3".
    static constexpr int PLACE_BUTTONS = 4;
    static constexpr float MIN_ZOOM = 0.7f;
    static constexpr float MAX_ZOOM = 1.5f;
    /// Zoom change per pixel of pinch.
    static constexpr float ZOOM_SPEED = 0.0078125f;

    /// The touches on the map while it is shown: one finger drags it, two zoom it. Positions come
    /// in the touch events' order, screen y first. The mouse drags it with the left button held
    /// and zooms it with the wheel.
    class InputHandler : public IEventReceiver, public ferrix::IEventReceiver
    {
    public:
        explicit InputHandler(MenuWorldMap& map) : m_map(map) {}
        /// Touch presses and moves; true when consumed (two fingers or more down).
        bool onEvent(const IEvent* event, const EventManager* manager) override;
        /// Mouse input: the left button's press and release, moves and the wheel are consumed;
        /// every other engine event is left alone.
        bool onEvent(const ferrix::SEvent& event) override;

        /// A finger's previous and current position (screen y, then x).
        using TouchData = FingerTrack;
        std::size_t GetFingerCount() const { return m_fingers.Count(); }

    private:
        bool OnPress(short x, short y, long id, bool pressed);
        bool OnMove(short x, short y, long id);

        MenuWorldMap& m_map;
        TouchFingers m_fingers;
        bool m_mouseDragging = false;
        int m_mouseX = 0;
        int m_mouseY = 0;
        int m_anchorX = 0;
        int m_anchorY = 0;
    };

    /// One level of the map: how much of it can be scrolled into view and the quest state that
    /// unlocks it.
    struct MapLevel
    {
        float limitFraction = 1.0f;
        int questId = -1;
        int questState = -1;
    };

    /// The singleton, built and initialised on the first call.
    static MenuWorldMap* GetInstance();
    ~MenuWorldMap() override;

    /// Registers with the menu manager; with a movie, finds the window and the map and computes
    /// the map levels.
    void Init();
    /// Takes the touches, puts the map at zoom 1 in the window's bottom-left corner and finds the
    /// unlocked level.
    void Show() override;
    /// Lets the touches go and gives the level camera back.
    void Hide() override;

    /// Moves the map by (dx, dy) movie pixels, kept inside the window's reach.
    void DragMap(int dx, int dy);
    /// Scales the map by delta pinch pixels about the window's centre, within the zoom limits.
    void ZoomMap(float delta);
    /// The display callback of "MapButtons"; draws nothing of its own.
    static void RenderMap(const quire::render_state& state, void* user);

    void SetAllUnlocked(bool all) { m_allUnlocked = all; }
    int GetUnlockedLevel() const { return m_unlockedLevel; }
    float GetZoom() const { return m_zoom; }
    int GetMapX() const { return m_mapX; }
    int GetMapY() const { return m_mapY; }
    const std::array<MapLevel, MAP_LEVELS>& GetMapLevels() const { return m_levels; }
    InputHandler& GetInputHandler() { return m_input; }

private:
    MenuWorldMap();
    /// The unlocked level from the local hero's quests.
    int FindUnlockedLevel() const;

    InputHandler m_input;
    quire::weak_ptr<quire::character> m_window;
    quire::weak_ptr<quire::character> m_map;
    int m_mapX = 0;
    int m_mapY = 0;
    std::array<MapLevel, MAP_LEVELS> m_levels{};
    int m_unlockedLevel = 0;
    bool m_allUnlocked = false;
    float m_zoom = 1.0f;
};
