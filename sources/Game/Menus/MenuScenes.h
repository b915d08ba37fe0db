#pragma once

namespace ferrix::scene
{
class CSceneManager;
class ISceneNode;
}  // namespace ferrix::scene

/// The 3D scenes the menus stand in the engine scene outside a level. Main thread.
namespace MenuScenes
{

/// The application's scene manager, or null without a device; not owned.
ferrix::scene::CSceneManager* Scene();
/// Grey of the ambient light of the menus' scenes (no level sets one).
constexpr float AMBIENT = 0.6f;

/// Builds file through the game's scene factory under the scene root and lights the scene with
/// its lights (the game's scene lights with the level lights, and no level runs) and the menus'
/// ambient light. The scene's root (held by the scene), or null after a log line naming the file.
ferrix::scene::ISceneNode* Build(const char* file);
/// Forgets the lights a built scene brought; call when its nodes leave the scene.
void ForgetLights();

}  // namespace MenuScenes
