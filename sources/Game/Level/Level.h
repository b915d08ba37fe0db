#pragma once

#include "Core/EventManager/EventManager.h"
#include "Utils/Point3D.h"

#include "ferrix/core/plane3d.h"

#include <cstdint>

class LevelConfig;

/// The running level; also the event manager of its quest events (it never updates itself).
/// Until levels arrive its saves only count their calls.
class Level : public EventManager
{
public:
    /// The load step once loading has finished.
    static constexpr int LOAD_STEP_DONE = 38;
    /// Planes of a view frustum.
    static constexpr int FRUSTUM_PLANE_COUNT = 6;

    /// The current camera's view frustum: six planes with outward normals; null without a
    /// camera. Not owned.
    const ferrix::core::plane3d<float>* GetViewFrustum() const
    {
        return m_hasCamera ? m_viewFrustum : nullptr;
    }

    /// False when the camera limits forbid a move from position along heading. Until cameras
    /// arrive there are no limits.
    bool CanMoveTowards(const Point3D<float>& position, const Point3D<float>& heading) const
    {
        (void)position;
        (void)heading;
        return true;
    }
    /// Saves player index's savegame.
    void SG_SavePlayer(std::int32_t player, bool flag)
    {
        (void)player;
        (void)flag;
        ++m_playerSaves;
    }
    /// Saves the level state and the local player to the level savegame.
    void QuickSave(bool flag)
    {
        (void)flag;
        ++m_quickSaves;
    }
    /// Saves the local player.
    void SG_SaveLocalPlayer(bool flag)
    {
        (void)flag;
        ++m_localPlayerSaves;
    }
    /// Clears the loaded flag and the load step.
    void ResetIsLoaded()
    {
        m_isLoaded = false;
        m_loadStep = 0;
        m_objectFreeze = false;
    }

    /// Load step, 0 to LOAD_STEP_DONE while the level loads step by step.
    int m_loadStep = 0;
    /// The level's music and its safe-zone music (rows of Arrays::Sounds), -1 for none.
    std::int32_t m_musicId = -1;
    std::int32_t m_safeZoneMusicId = -1;
    bool m_isLoaded = false;
    /// Set by the application before it leaves the level.
    bool m_isBeingLeft = false;
    /// Set by the menu command that pauses the level.
    bool m_levelPause = false;
    /// The HUD is showing rather than a full-screen menu.
    bool m_inGameView = false;
    /// The player is on the HUD rather than in a menu.
    bool m_backOnHud = false;
    /// The checkpoint value handed to the next level.
    std::int32_t m_checkpoint = -1;
    /// Read by the level's unload; set when another level replaces this one.
    bool m_unloadForNextLevel = false;
    /// The game's difficulty, compared with an object's minimum difficulty.
    std::int32_t m_difficulty = 0;
    /// While set (and not overridden) offline, the object manager updates nothing.
    bool m_objectFreeze = false;
    bool m_objectFreezeOverride = false;
    /// The current camera's frustum, valid while m_hasCamera.
    ferrix::core::plane3d<float> m_viewFrustum[FRUSTUM_PLANE_COUNT];
    bool m_hasCamera = false;
    /// The level's settings, or null before they are read; not owned.
    LevelConfig* m_levelConfig = nullptr;

    std::int32_t m_playerSaves = 0;
    std::int32_t m_quickSaves = 0;
    std::int32_t m_localPlayerSaves = 0;
};
