#pragma once

#include "Core/EventManager/EventManager.h"
#include "Core/ObjectManager/ObjectHandle.h"
#include "Utils/Point3D.h"

#include "ferrix/core/plane3d.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace batch
{
class BatchNodeCompiler;
}  // namespace batch
namespace ferrix::scene
{
class ISceneNode;
}  // namespace ferrix::scene
class CameraLevel;
class GameObject;
class CameraOverview;
class Character;
class GameEventManager;
class IStreamBase;
class LevelSavegame;
class LevelConfig;
class LuaScript;
class ObjectManager;
class SpawnPoint;
class StreamBuffer;
class TiXmlDocument;
class TiXmlElement;

namespace Constants::GameTypes
{
/// The number of multiplayer game types; a level's game type is below it.
inline constexpr std::uint32_t COUNT = 4;
}  // namespace Constants::GameTypes

/// The running level; also the event manager of its quest events (it never updates itself).
/// Until save files arrive its saves only count their calls.
class Level : public EventManager
{
public:
    /// Opens a file of the game's data by path; null when it cannot be read.
    using FileOpener = std::unique_ptr<IStreamBase> (*)(const char* path);

    /// A level without a file, row or scripts (the tests' bare level).
    Level();
    /// The level file name of the level list's row (or of a level command), its entry point,
    /// the save slot, the two random seeds given to the game at step 7, whether the level save
    /// is applied and characters go back to their initial positions, the Hub of the level left
    /// (-1 for none) and the difficulty. Loads the level's Lua files and finds its row.
    Level(const char* name, int entryPoint, unsigned long slot, unsigned int seed,
          unsigned int syncedSeed, bool loadLevelSave, bool restoreCharacterPositions,
          int previousHub, int difficulty);
    /// Empties the projectile pools and the object manager, then the physics world, and forgets
    /// the loaded level scripts.
    ~Level() override;

    /// The load step once loading has finished.
    static constexpr int LOAD_STEP_DONE = 38;
    /// The load step that waits for the loading screen to end.
    static constexpr int LOAD_STEP_END_OF_LOADING_SCREEN = 36;
    /// What one call of LoadFile answers.
    static constexpr int LOAD_FILE_PENDING = 0;
    static constexpr int LOAD_FILE_DONE = 1;
    /// Finished without objects: the file was not found, cannot be read or parsed.
    static constexpr int LOAD_FILE_FAILED = -1;
    /// Planes of a view frustum.
    static constexpr int FRUSTUM_PLANE_COUNT = 6;

    /// The current camera's view frustum: six planes with outward normals; null without a
    /// camera. Not owned.
    const ferrix::core::plane3d<float>* GetViewFrustum() const
    {
        return m_hasCamera ? m_viewFrustum : nullptr;
    }

    /// Local players of one device.
    static constexpr int MAX_LOCAL_PLAYERS = 4;

    /// False when the co-op limits forbid a move from from along direction: with several local
    /// players a move away from the camera's pivot is refused while a living player stands on
    /// or beyond the edge of the co-op screen box.
    bool CanMoveTowards(const Point3D<float>& from, const Point3D<float>& direction) const;
    /// With several local players, narrows or widens the level camera's zoom limit so that
    /// the players keep the design settings' margin to the screen edges.
    void UpdateCameraZoom();
    /// Hands the sound engine the listener of the chosen Arrays::Listeners row.
    void UpdateListener();
    /// With dynamic fog colours: the fog and clear colour of the camera's position.
    void UpdateDynamicFog();
    /// Restarts the loading at step 0 with the next Update.
    void Load() { m_loadStep = 0; }
    /// While loading, one loading step and its progress report; from LOAD_STEP_DONE on (or with
    /// forceRunning) the running frame. Once a frame, main thread.
    void Update(bool forceRunning = false);
    /// One loading step (the switch in Level_process.cpp); the step then advances by one, except
    /// LOAD_STEP_END_OF_LOADING_SCREEN, which waits for EndLoadingScreen. True once m_loadStep
    /// reaches LOAD_STEP_DONE.
    bool _LoadProcess();
    /// The loading screen has ended (its movie's end-loading command): a level waiting at
    /// LOAD_STEP_END_OF_LOADING_SCREEN advances by one step; otherwise nothing.
    void EndLoadingScreen();
    /// The first enabled spawn point (in id order) of entry point m_entryPoint; null if none.
    /// Not owned.
    SpawnPoint* GetSpawnPoint() const;
    /// Whether the loaded objects can be played: a player start (a spawn point, or the host's
    /// start position a client was sent) and navigation floors. False with one error line
    /// naming the level file and what it lacks.
    [[nodiscard]] bool IsPlayable() const;
    /// Stops the loading of a level that cannot be played and takes the game back to the main
    /// menu; false, the loading's answer.
    bool RefuseToPlay();
    /// Replaces the loaded level scripts by the global set ("data/pydata/scripts_pyscripts.bin"
    /// and its names file), then the set the configuration's "scriptFile" names. A set that
    /// cannot be read is logged and left out.
    void _LoadScripts();
    /// Loads the level's own set named by name, a ".pyscript" source: "<base>_pyscripts.bin"
    /// and "<base>_pyscriptnames.bin". Nothing for a name without ".pyscript".
    void _LoadScriptFile(std::string name);
    /// InitFinal of every game object of the object manager, in id order.
    void _LoadFinalInit();
    /// The level's game events, one per row of the event table, loaded and compiled.
    void _LoadGameEvents();
    /// The local player's quests of the current difficulty, compiled for this level.
    void _CompileQuests();
    /// Installs the level's settings (null: none) and takes its music, ambient sound and
    /// safe-zone music rows from them.
    void SetLevelConfig(LevelConfig* config);
    /// True when name (a path or a file name) names a level file: one ending in ".mlx" or
    /// ".xml" (any case) that is not the uncompiled level configuration "LevelConfig.xml".
    static bool IsLevelFileName(std::string_view name);
    /// True when path, relative to the bundle and staying inside it (no "..", no leading "/" or
    /// "#"), names a level file (IsLevelFileName) that the level loader finds, as a level
    /// started with it would.
    static bool LevelFileExists(const std::string& path);
    /// The first row of Arrays::LevelList whose lower-cased "LevelFile" occurs in name; -1 none.
    static std::int32_t FindLevelRow(const std::string& name);
    /// The world map's places in this level are found for character: a hero who stands in a
    /// level knows its places from then on (those of its exits are found in the exits).
    void FindPlacesOfLevel(Character& character) const;
    /// The world map's places in the level of row levelRow of Arrays::LevelList are found for
    /// character; nothing for a row outside the table.
    static void FindPlacesOfLevelRow(Character& character, std::int32_t levelRow);
    /// The level a failed random level loads instead: the file name's first character becomes
    /// 'x' and, from its first '.' on, it ends in "_BACKUP.mlx" ("data/rndcave.xml":
    /// "data/xndcave_BACKUP.mlx"); the folders stay.
    static std::string BackupLevelName(std::string name);
    /// Grows the random level of the rule file m_name from seed and writes its level XML into
    /// out (only the settings when it fails); false when no level was produced. Main thread.
    [[nodiscard]] bool GenerateRandomLevel(StreamBuffer& out, unsigned int seed);
    /// Step 7: the seeds, then the whole level file.
    void _LoadLevelFile();
    /// Step 8: the uncompiled "LevelConfig.xml" when no configuration came with the level file,
    /// else the runtime default configuration; the modules' fog colours.
    void _LoadConfiguration();
    /// Step 9: the whole light-set file the configuration names for this device's pipeline.
    void _LoadLightSet();
    /// Places each local player's character at the spawn point of m_entryPoint, which becomes
    /// its initial position, and records m_entryPoint in its save.
    void _LoadPlayer();
    /// Calls action on the character of each local player that has one.
    static void ForEachLocalCharacter(const std::function<void(Character&)>& action);
    /// Sets or clears the "blocked" flag of each local character's controller.
    static void BlockLocalControllers(bool blocked);
    /// Step 20: the overview and level cameras, the level camera loaded from the configuration's
    /// camera file, made active, following local player 0 and given to the zoom handler.
    void _LoadCamera();
    /// Steps 22 to 24: the static objects listed for batching, their nodes mapped, compiled.
    void _LoadBatchList();
    /// Whether object joins the static batch at loading step 22: scenery ("Module", "Decor")
    /// unless drawn under the level; else, unless it is a player or named with "Player", a
    /// door, container, trap or animated decoration whose condition holds.
    static bool IsBatchedAtLoad(const GameObject& object);
    /// The batch buffer sizes in bytes and the quantise flag of the configuration, for the
    /// programmable or the fixed-function pipeline; zeros without a configuration.
    struct BatchBufferSizes
    {
        std::int32_t vertexBytes = 0;
        std::int32_t indexBytes = 0;
        bool quantize = false;
    };
    static BatchBufferSizes ChooseBatchBufferSizes(const LevelConfig* config, bool programmable);
    /// The batching driver's limit for a configured size: 2% above it, rounded down; 0 for a
    /// size of 0 or less (the engine's default then).
    static ferrix::core::u32 DriverLimit(std::int32_t bytes);
    static constexpr double BATCH_LIMIT_FACTOR = 1.02;
    void _MapBatchNodes();
    void _LoadBatching();
    /// Step 32: the ambient light, one update of the objects and the physics world.
    void _LoadWarmUp();
    /// Step 34: the local hero's save records this level, the camera becomes active, the local
    /// controllers are blocked until step 37, the objects outside rooms are listed and the first
    /// checkpoint is written at the spawn point.
    void _LoadCheckpoint();
    /// The running frame, in this order: the local player's quests, the quest events of other
    /// players, the level scripts, the game events, the delayed detaches of quest events, ambient
    /// light, the physics step, the spawn and AI groups, the objects, the co-op zoom, the cameras,
    /// the fog shift, the level's sound on the first frame, the listener and the dynamic fog.
    void UpdateRunning();
    /// Loads one object element of the level-format file path per call: the children of its
    /// top-level elements named root, placed by the placement offset and given the object module
    /// id; "Player" elements are skipped. The file is searched under the prefixes "", "data/",
    /// "data/scene/" and "data/3d/modules/". LOAD_FILE_PENDING while objects remain,
    /// LOAD_FILE_DONE at the end, LOAD_FILE_FAILED (logged with the file, and counted in
    /// m_fileFailures) when it is not found or cannot be parsed. Every element skipped for a
    /// fault and a module inside a module file is logged once with the file and the line.
    [[nodiscard]] int LoadFile(const char* path, const char* root);
    /// The path with its first folder marker ("old/", else "debug/", "ps3/" or "iphone/") taken
    /// out, a marker being a whole folder name; the path itself when it has none.
    static std::string RemoveFolderMarker(const std::string& path);
    /// The module id given to the objects loaded next; -1 for none.
    void SetObjectModuleId(int moduleId) { m_objectModuleId = moduleId; }
    int GetObjectModuleId() const { return m_objectModuleId; }
    /// With a level save past loading step 33 and a living local character: position becomes
    /// its checkpoint, its respawn point is position (asRespawn) or where it stands, and the
    /// character's and the level's checkpoint saves are written. Otherwise logged.
    void CheckpointSave(const Point3D<float>& position, bool asRespawn);
    /// Reloads the level's checkpoint: the living objects come back as it saw them, the dead and
    /// the looted stay so, local player 0 stands at its checkpoint with its quests as they are,
    /// the game events start again and the quests are compiled again.
    void LoadCheckpoint();
    /// With a level save, while running, a living local character and this device hosting:
    /// stores the character's position and writes the level save (unblocked first with
    /// unblock). Otherwise logged. Every call is counted in m_quickSaves.
    void QuickSave(bool unblock);
    /// Saves character's player save when it is a player (unblocked first with unblock).
    void SG_SavePlayer(Character* character, bool unblock);
    /// Saves player id's character; an id outside the players fails the internal checks.
    void SG_SavePlayer(std::int32_t playerId, bool unblock);
    void SG_SaveAllPlayer(bool unblock);
    /// Saves local player 0's character. Every call is counted in m_localPlayerSaves.
    void SG_SaveLocalPlayer(bool unblock);
    /// Blocks or unblocks the level save.
    void SG_BlockLevel(bool block);
    /// Loads the level again at the same entry point and slot, without its level save.
    void Restart();
    /// The multiplayer referee: the first character whose name begins with "referee", kept once
    /// found; null when there is none. Not owned.
    Character* GetMPReferee();
    /// Places every fairy and follower just ahead of anchor (null: local player 0's character;
    /// without one they stay); followers stop zoning. The fairies' masters come with the
    /// fairies' skills.
    void PlaceFaeryAndFollowers(Character* anchor);
    /// Leaves the level, in order: the quick save, the loading screen, the cameras, the player
    /// saves, the sounds, the loading screen taken away, the load step, the players' loading
    /// flag and the random seeds. The steps are recorded in m_unloadSteps.
    void Unload();
    void UpdateLightSet(bool, int) {}
    /// Turns the scene's fog on with the configuration's distances and colour; node is not
    /// used (the whole scene). Nothing without a configuration or the game's scene.
    void EnableFog(ferrix::scene::ISceneNode* node);
    /// Loading step 34: the fog settings become the first light tweaker's values.
    void _CopyFogToLightTweaker();
    /// Every light of the level looks again for the object it follows (after the local
    /// players' characters are made).
    void _RefreshLightAttachments();
    void Draw2D() {}

    /// Sets the multiplayer game type; a type not below Constants::GameTypes::COUNT fails the
    /// check "gt < Constants::GameTypes::COUNT" and changes nothing.
    void SetGameType(std::uint32_t gt);
    std::uint32_t GetGameType() const { return m_gameType; }
    /// The multiplayer game script's name of the level's settings; "" without settings. Owned by
    /// the settings.
    const char* GetMPGameScript() const;

    /// Clears the loaded flag and the load step.
    void ResetIsLoaded()
    {
        m_isLoaded = false;
        m_loadStep = 0;
        m_objectFreeze = false;
    }

    /// Load step, 0 to LOAD_STEP_DONE while the level loads step by step.
    int m_loadStep = 0;
    /// Loading progress in percent, 0 to 100; the loading screen reads it.
    int m_loadingProgress = 0;
    /// The level's row of Arrays::LevelList and that row's Hub, -1 for none.
    std::int32_t m_levelIndex = -1;
    std::int32_t m_hub = -1;
    /// The row says the level is generated.
    bool m_isRandom = false;
    /// The seeds the game's random sequences take at step 7.
    std::uint32_t m_seed = 0;
    std::uint32_t m_syncedSeed = 0;
    int m_entryPoint = 0;
    unsigned long m_slot = 0;
    /// Apply the level savegame at step 33.
    bool m_loadLevelSave = false;
    bool m_restoreCharacterPositions = false;
    /// Save a checkpoint at step 34 even when a valid one exists.
    bool m_forceCheckpointSave = false;
    /// The level's ambient sound (a row of Arrays::Sounds), -1 for none.
    std::int32_t m_ambientSoundId = -1;
    /// Level files that were not found or could not be parsed.
    int m_fileFailures = 0;
    /// The level's Lua state ("level/combat_formulas", "level/death_scripts"); null for the
    /// bare level.
    std::unique_ptr<LuaScript> m_levelScript;
    /// The level's music and its safe-zone music (rows of Arrays::Sounds), -1 for none.
    std::int32_t m_musicId = -1;
    std::int32_t m_safeZoneMusicId = -1;
    bool m_isLoaded = false;
    /// The level file was refused or the level lacked what it needs to be played (IsPlayable):
    /// its loading stopped and the game went back to the main menu.
    bool m_refusedUnplayable = false;
    /// Set by the application before it leaves the level.
    bool m_isBeingLeft = false;
    /// Set by the menu command that pauses the level.
    bool m_levelPause = false;
    /// The HUD is showing rather than a full-screen menu.
    bool m_inGameView = false;
    /// The player is on the HUD rather than in a menu; a new level starts on it, so that the
    /// HUD movie (and its loading screen) runs while the level loads.
    bool m_backOnHud = true;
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
    /// The level camera and the overview camera from step 20 on, or null.
    std::unique_ptr<CameraLevel> m_camera;
    std::unique_ptr<CameraOverview> m_overviewCamera;
    /// The level camera node's position relative to its parent, taken at step 34.
    Point3D<float> m_cameraOffset;
    /// The first running frame has been done.
    bool m_started = false;
    /// Per local player: its HUD panel is open (the camera centres the rest of the screen).
    bool m_hudOpen[MAX_LOCAL_PLAYERS] = {};
    /// The row of Arrays::Listeners the first level of the process chooses.
    std::int32_t m_listenerRow = 1;
    /// The listener row chosen for the process, -1 before the first listener update.
    inline static std::int32_t s_curListener = -1;
    /// The level's game events from step 17 on; null before.
    std::unique_ptr<GameEventManager> m_gameEvents;
    /// The level save while the level has a row of the level list; null otherwise.
    std::unique_ptr<LevelSavegame> m_levelSavegame;
    /// Made at step 21; batches the static objects at step 24.
    std::unique_ptr<batch::BatchNodeCompiler> m_batchCompiler;
    /// What Unload did, in order.
    std::vector<std::string> m_unloadSteps;
    /// The referee GetMPReferee found.
    ObjectHandle m_referee;

    /// The level file the loading steps read (root element "Level"); empty for none.
    std::string m_name;
    /// Added to the positions of loaded objects; a module sets it to its own position.
    Point3D<float> m_placementOffset;
    /// Set when the level was entered from another hub (entering a hub-0 level from hub 0
    /// counts); cleared at step 33.
    bool m_hubChanged = false;
    /// Set while the level reloads from a checkpoint.
    bool m_loadingCheckpoint = false;
    /// The level has a level savegame to write checkpoints into (a level of the level list).
    bool m_hasLevelSave = true;
    /// Reads the files LoadFile loads; the game's file system by default.
    FileOpener m_fileOpener;
    /// Level XML the next LoadFile reads instead of searching for its file (a generated level);
    /// taken by it.
    std::unique_ptr<IStreamBase> m_loadData;

    std::int32_t m_checkpointSaves = 0;
    /// Calls of SG_SavePlayer by player id.
    std::int32_t m_playerSaves = 0;
    std::int32_t m_quickSaves = 0;
    std::int32_t m_localPlayerSaves = 0;

private:
    /// The view frustum of the level camera's node, for the objects' visibility.
    void CaptureViewFrustum();
    /// Whether a living character of a local player lies outside the co-op box; the margin to
    /// its edges is lowered to the nearest player's.
    bool AnyPlayerOutside(float& margin) const;
    /// Finds, reads and parses path for LoadFile; false (logged) when nothing of it can be
    /// loaded.
    bool OpenLevelFile(const char* path, const char* root);
    /// The bytes of path found under the search prefixes, read through the file opener; null
    /// when no prefix gives a readable file.
    std::unique_ptr<IStreamBase> FindLevelFile(const char* path) const;
    /// The same search through opener.
    static std::unique_ptr<IStreamBase> FindLevelFile(const char* path, FileOpener opener);
    /// The paths the search tries for path, in order, each once.
    static std::vector<std::string> LevelFileCandidates(const char* path);
    /// Whether an element named root at the top of document holds an object element; each
    /// top-level element of another name is logged once with path as passed over.
    static bool HasObjects(const TiXmlDocument& document, const char* path, const char* root);
    /// The next top-level element named root from top on (top itself included), or null.
    static const TiXmlElement* NextContainer(const TiXmlElement* top, const char* root);
    /// After a step: the progress value, the fade-in menu at the end and the loading screen's
    /// "onProgress".
    void ReportProgress();
    /// Hands one element to the manager; false when it was passed over without work (a player
    /// or a refused module), so that LoadFile goes on to the next within the same call.
    bool LoadElement(const TiXmlElement& element, ObjectManager* manager);

    int m_objectModuleId = -1;
    /// The multiplayer game type, below Constants::GameTypes::COUNT; 0 is the plain game.
    std::uint32_t m_gameType = 0;
    /// The file LoadFile is walking, and the next element to load.
    std::string m_loadingPath;
    std::unique_ptr<TiXmlDocument> m_loadingDocument;
    /// The top-level element being walked, and the next object element in it.
    const TiXmlElement* m_container = nullptr;
    const TiXmlElement* m_nextElement = nullptr;
    std::string m_loadingRoot;
};
