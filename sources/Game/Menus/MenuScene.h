#pragma once

#include "ferrix/core/rect.h"

class Character;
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
/// The level's map: a copy of every floor mesh of the navigation world, parked under the scene
/// manager's hidden map node the first time it is asked for. Null without floors.
ferrix::scene::ISceneNode* MapNode(SceneManager& scene);
/// Draws only node and its children with the active camera. The scene registers this subtree
/// now, and the whole scene again at its next draw: its lists are kept between frames.
void DrawSubtree(SceneManager& scene, ferrix::scene::ISceneNode* node);
/// The running level's camera follows the local hero again and is the scene's active camera;
/// nothing without a level camera or a hero.
void ReturnLevelCamera();

}  // namespace MenuScene
