#pragma once

#include "Game/Menus/MenuBase.h"
#include "Utils/Point3D.h"

#include "quire/ref_counted.h"

#include <array>
#include <memory>
#include <vector>

class CameraLevel;
class RoomZone;
namespace ferrix::scene
{
class ISceneNode;
}
namespace quire
{
class character;
struct render_state;
}  // namespace quire

/// The character menu's map sheet ("menu_MapSheet"): the visited part of the level seen from
/// above by a camera of its own, drawn into the clip "RenderMap", with icon clips (clones of
/// "MapIconsDummy") over the players, characters, entries, exits, checkpoints and the room exits
/// toward unvisited rooms, and the level's name in "MapName". One object for the program; main
/// thread.
class MenuCharMenu_Map : public MenuBase
{
public:
    static constexpr const char* NAME = "menu_MapSheet";
    static constexpr int ICON_COUNT = 18;
    /// The icon types, each shown by the icon clip's frame of the same number (the four room
    /// exit arrows share frame 13, turned).
    enum EIconType
    {
        ICON_OBJECTIVE = 0,
        ICON_SPAWN_POINT = 1,
        ICON_LEVEL_EXIT = 2,
        ICON_LOCAL_PLAYER = 3,
        ICON_MONSTER = 4,
        ICON_OTHER_PLAYER = 7,
        ICON_QUEST_GIVER = 10,
        ICON_MERCHANT = 11,
        ICON_CHECKPOINT = 12,
        ICON_EXIT_NORTH = 14,
        ICON_EXIT_SOUTH = 15,
        ICON_EXIT_EAST = 16,
        ICON_EXIT_WEST = 17
    };
    static constexpr float ICON_SCALE = 1.19921875f;
    static constexpr float MIN_SCALE = 0.3984375f;
    /// The icon types drawn at every zoom, never below MIN_SCALE.
    static constexpr int m_AlwaysRendered[] = {0, 1, 2, 3, 7, 8, 9};
    /// How far beyond a room exit the room behind it is looked for, world units.
    static constexpr float EXIT_LOOK_AHEAD = 3000.0f;

    /// One icon clip and the world position it marks.
    struct Icon
    {
        quire::weak_ptr<quire::character> clip;
        Point3D<float> position;
    };

    /// The singleton, built and initialised on the first call.
    static MenuCharMenu_Map* GetInstance();
    ~MenuCharMenu_Map() override;

    /// Registers with the menu manager and finds the icon template, the name field and the map
    /// clip.
    void Init();
    /// Rebuilds the rooms, the pannable bounds and the icons, names the level and makes the map
    /// camera.
    void Show() override;
    /// Gives the level camera back and drops the map camera.
    void Hide() override;

    /// The level goes: drops the map camera, whose nodes belong to the level's scene, and the
    /// rooms.
    void Flush();
    /// Removes every icon of type (below ICON_COUNT) from the movie.
    void ClearIconType(int type);
    void ClearAllIcons();
    /// Clones the icon template for type at the world position.
    void DuplicateIcon(int type, const Point3D<float>& position);
    /// Whether (x, y) (movie pixels) lies in "RenderMap", borders included.
    bool IsPointInsideRenderZone(int x, int y) const;
    /// The zoom back to its start.
    void ResetZoom();
    void SetLegendShown(bool shown) { m_legendShown = shown; }
    bool IsLegendShown() const { return m_legendShown; }

    /// The display callback of "RenderMap": the map and its icons.
    static void RenderMap(const quire::render_state& state, void* user);
    /// Widens [minimum, maximum] by its own length on both sides; an empty range becomes 0..0.
    static void WidenRange(float& minimum, float& maximum);

    const std::vector<Icon>& GetIcons(int type) const
    {
        return m_icons[static_cast<std::size_t>(type)];
    }
    const Point3D<float>& GetBoundsMin() const { return m_boundsMin; }
    const Point3D<float>& GetBoundsMax() const { return m_boundsMax; }
    const Point3D<float>& GetMapCentre() const { return m_mapCentre; }
    CameraLevel* GetMapCamera() const { return m_mapCam.get(); }

private:
    MenuCharMenu_Map();
    void FindBounds(ferrix::scene::ISceneNode& mapNode);
    void ShowPlayersIcons();
    void ShowNpcIcons();
    void ShowMapExitsIcons();
    void ShowRoomExitsIcons();
    /// Type-0 icons at the map positions of the objectives of the local hero's current quest.
    void ShowObjectivesIcons();
    /// The first visited room holding position, or null.
    const RoomZone* VisitedRoomAt(const Point3D<float>& position) const;
    bool IsInUnvisitedRoom(const Point3D<float>& position) const;
    void CreateMapCamera();
    void DestroyMapCamera();
    /// Keeps map centre + camera offset inside the bounds on x and y.
    void ClampCameraOffset();
    /// Places and scales the icons of type over rect (movie pixels).
    void RenderIconType(int type, const quire::rect& rect, float minScale);

    std::vector<RoomZone*> m_visitedRooms;
    std::vector<RoomZone*> m_unvisitedRooms;
    Point3D<float> m_boundsMin{-1.0f, -1.0f, -1.0f};
    Point3D<float> m_boundsMax{1.0f, 1.0f, 1.0f};
    Point3D<float> m_mapCentre;
    quire::weak_ptr<quire::character> m_iconTemplate;
    quire::weak_ptr<quire::character> m_mapName;
    quire::weak_ptr<quire::character> m_renderClip;
    std::array<std::vector<Icon>, ICON_COUNT> m_icons;
    bool m_legendShown = false;
    std::unique_ptr<CameraLevel> m_mapCam;
    /// Names the icon clips uniquely for the program's run.
    inline static int s_iconCounter = 0;
};
