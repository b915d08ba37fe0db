#pragma once

#include "ferrix/core/aabbox3d.h"
#include "ferrix/core/rect.h"

#include <memory>
#include <vector>

class CameraLevel;
class Character;
class RoomZone;
class Folio;
class SceneManager;
namespace ferrix::scene
{
class ISceneNode;
}
namespace ferrix::video
{
class IVideoDriver;
}
namespace quire
{
struct rect;
}

/// What the menus that draw 3D content into their clips (the minimap, the map sheet, the avatar
/// panes) share of the game's scene. Main thread.
namespace MenuScene
{

/// The game's scene manager, or null without a device; not owned.
SceneManager* Scene();
/// The engine video driver, or null without a device; not owned.
ferrix::video::IVideoDriver* Driver();
/// The local player's hero, or null; not owned.
Character* LocalHero();
/// The screen rectangle (pixels, truncated) of a movie rectangle (movie pixels) of movie.
ferrix::core::rect<ferrix::core::s32> ToScreen(const quire::rect& rect, Folio* movie);
/// The level's map: the scene manager's hidden map node, which the navigation world fills with
/// its rooms' floors as it loads them; null before any; not owned.
ferrix::scene::ISceneNode* MapNode();
/// The object manager's room zones in list order: the visited ones into visited, the others
/// into unvisited (may be null).
void SplitRooms(std::vector<RoomZone*>& visited, std::vector<RoomZone*>* unvisited);
/// Shows exactly the floors of mapNode whose box centre lies in one of rooms (x and y); the
/// boxes of the floors shown are added to shown (may be null).
void ShowFloorsInRooms(ferrix::scene::ISceneNode& mapNode, const std::vector<RoomZone*>& rooms,
                       ferrix::core::aabbox3df* shown);
/// A camera over the level's map from above (the design data's "MiniMap" camera set) that
/// follows the local hero; null (logged) without that set.
std::unique_ptr<CameraLevel> CreateMapCamera();
/// Draws only node and its children with the active camera. The scene registers this subtree
/// now, and the whole scene again at its next draw: its lists are kept between frames.
void DrawSubtree(SceneManager& scene, ferrix::scene::ISceneNode* node);
/// The running level's camera follows the local hero again and is the scene's active camera;
/// nothing without a level camera or a hero.
void ReturnLevelCamera();

}  // namespace MenuScene
