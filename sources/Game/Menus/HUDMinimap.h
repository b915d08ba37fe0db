#pragma once

#include "Game/Menus/CachedCharacter.h"
#include "Game/Menus/MenuBase.h"
#include "Utils/Point3D.h"

#include "quire/value_types.h"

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
struct render_state;
}

/// The HUD's minimap ("menu_miniMap"): its clip "RenderMap" receives a picture of the level's
/// floors seen from above by a camera of its own that follows the local hero, drawn inside the
/// HUD movie's own display pass; icon clips are placed over it at the projected positions of
/// the players. A floor shows only once the room that holds it has been visited. One object for
/// the program; main thread only.
class HUDMinimap : public MenuBase
{
public:
    static constexpr const char* NAME = "menu_miniMap";
    static constexpr int PLAYER_ICONS = 4;
    /// The icon clips of the other groups (enemies, objectives, two object groups), kept hidden.
    static constexpr int OTHER_ICONS = 40;
    /// The number in the name of the first icon clip.
    static constexpr int FIRST_ICON_NUMBER = 5;

    static HUDMinimap& GetInstance();
    ~HUDMinimap() override;

    /// Frames the icons and, when the level has a map, starts drawing it.
    void Show() override;
    /// Stops drawing; the map camera stays.
    void Hide() override;
    using MenuBase::Update;
    /// Moves the icons over the map while it is shown.
    void Update() override;
    /// When the HUD movie loads: registers with the menu manager (so that its Update runs while
    /// it shows) and forgets the icons.
    void InitAll();
    /// The level or the HUD movie goes: stops drawing and drops the map camera, whose scene
    /// nodes belong to the level's scene.
    void Flush();

    /// The display callback of "RenderMap": draws the visited floors into the clip's rectangle.
    static void RenderMap(const quire::render_state& state, void* user);

    bool IsShown() const { return m_shown; }
    CameraLevel* GetMapCamera() const { return m_mapCam.get(); }
    quire::character* GetPlayerIcon(int index) const { return m_playerIcons[index].GetChar(); }
    const std::vector<RoomZone*>& GetVisitedRooms() const { return m_visitedRooms; }
    /// Rebuilds the visited rooms and shows exactly the floors of mapNode inside one of them.
    void SetRoomVisibility(ferrix::scene::ISceneNode* mapNode);
    /// Moves every player's icon to the projection of its character over rect (movie pixels in
    /// the icons' parent's space).
    void UpdateIconPositions(const quire::rect& rect);

private:
    HUDMinimap();
    void RegisterDisplayCallback();
    void CreateMapCamera();
    void EnableMapCamera();
    /// The running level's camera becomes active again, or the console's free-flying camera
    /// while there is one.
    static void EnableGameCamera();
    /// The map camera follows the local hero again.
    void FollowHero();
    void ResetTranslation();
    void HideAllIcons();
    /// Finds the icon clips by their numbered names and sends each to its group's frame.
    void SetIconFrames();

    bool m_shown = false;
    int m_playerCount = 0;
    std::unique_ptr<CameraLevel> m_mapCam;
    std::vector<RoomZone*> m_visitedRooms;
    CachedCharacter m_playerIcons[PLAYER_ICONS];
    CachedCharacter m_otherIcons[OTHER_ICONS];
    CachedCharacter m_mapClip;
    Point3D<float> m_playerPositions[PLAYER_ICONS];
};
