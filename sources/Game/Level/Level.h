#pragma once

#include "Core/EventManager/EventManager.h"
#include "Utils/Point3D.h"

#include "ferrix/core/plane3d.h"

#include <cstdint>
#include <memory>
#include <string>

class IStreamBase;
class LevelConfig;
class ObjectManager;
class TiXmlDocument;
class TiXmlElement;

/// The running level; also the event manager of its quest events (it never updates itself).
/// Until levels arrive its saves only count their calls.
class Level : public EventManager
{
public:
    /// Opens a file of the game's data by path; null when it cannot be read.
    using FileOpener = std::unique_ptr<IStreamBase> (*)(const char* path);

    Level();
    /// Empties the projectile pools and the object manager, then the physics world, and forgets
    /// the loaded level scripts.
    ~Level() override;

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
    /// One loading step: step 5 makes the physics world, 7 reads the level file m_name (one
    /// object per call), 8 loads the level scripts, 10 runs the objects' staged initialisation
    /// (one module or object per call), 13 initialises the script commands, 17 runs the objects'
    /// final initialisation, 29 fills the projectile pools; the others only advance. Steps 7 and
    /// 10 stay until their work is done. True once m_loadStep reaches LOAD_STEP_DONE.
    bool _LoadProcess();
    /// Replaces the loaded level scripts by the global set ("data/pydata/scripts_pyscripts.bin"
    /// and its names file), then the set the configuration's "scriptFile" names. A set that
    /// cannot be read is logged and left out.
    void _LoadScripts();
    /// Loads the level's own set named by name, a ".pyscript" source: "<base>_pyscripts.bin"
    /// and "<base>_pyscriptnames.bin". Nothing for a name without ".pyscript".
    void _LoadScriptFile(std::string name);
    /// InitFinal of every game object of the object manager, in id order.
    void _LoadFinalInit();
    /// The running frame, in this order: the level scripts, the physics step, the spawn
    /// groups, the AI groups and the objects (step 1).
    void Update();
    /// Loads one object element of the level file path (root element root) per call, placed
    /// by the placement offset and given the object module id; "Player" elements are skipped.
    /// True when the file is done, also when it cannot be read or has another root. Every
    /// element skipped for a fault, a module inside a module file and a damaged file (whose
    /// elements before the damage still load) is logged once with the file and the line.
    bool LoadFile(const char* path, const char* root);
    /// The module id given to the objects loaded next; -1 for none.
    void SetObjectModuleId(int moduleId) { m_objectModuleId = moduleId; }
    int GetObjectModuleId() const { return m_objectModuleId; }
    /// With a level save past loading step 33 and a living local character: position becomes
    /// its checkpoint, its respawn point is position (asRespawn) or where it stands, and the
    /// character's and the level's checkpoint saves are written.
    void CheckpointSave(const Point3D<float>& position, bool asRespawn);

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
        m_loadStepBegun = false;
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

    /// The level file the loading steps read (root element "Level"); empty for none.
    std::string m_name;
    /// Added to the positions of loaded objects; a module sets it to its own position.
    Point3D<float> m_placementOffset;
    /// Set when the level was entered from another hub.
    bool m_hubChanged = false;
    /// Set while the level reloads from a checkpoint.
    bool m_loadingCheckpoint = false;
    /// The level has a level savegame to write checkpoints into.
    bool m_hasLevelSave = true;
    /// Reads the files LoadFile loads; the game's file system by default.
    FileOpener m_fileOpener;

    std::int32_t m_checkpointSaves = 0;
    std::int32_t m_playerSaves = 0;
    std::int32_t m_quickSaves = 0;
    std::int32_t m_localPlayerSaves = 0;

private:
    /// Reads and parses path for LoadFile; false (logged) when nothing of it can be loaded.
    bool OpenLevelFile(const char* path, const char* root);
    /// Hands one element to the manager; false when it was passed over without work (a player
    /// or a refused module), so that LoadFile goes on to the next within the same call.
    bool LoadElement(const TiXmlElement& element, ObjectManager* manager);

    /// Set while a loading step that spreads over several calls has done its first part.
    bool m_loadStepBegun = false;
    int m_objectModuleId = -1;
    /// The file LoadFile is walking, and the next element to load.
    std::string m_loadingPath;
    std::unique_ptr<TiXmlDocument> m_loadingDocument;
    const TiXmlElement* m_nextElement = nullptr;
};
