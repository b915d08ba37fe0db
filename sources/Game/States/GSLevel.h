#pragma once

#include "Core/StateMachine/StateBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Level;

/// What the last GSLevel::LoadLevel was given: the arguments of Level::Level.
struct LevelLoadRequest
{
    std::string name;
    std::int32_t entry = 0;
    std::uint32_t slot = 0;
    std::uint32_t seed = 0;
    /// The synchronised seed.
    std::uint32_t seed2 = 0;
    /// Apply the level savegame; characters go back to their initial positions.
    bool flagA = false;
    bool flagB = false;
    /// The value of the level left (its Hub), -1 without one.
    std::int32_t handedOver = -1;
    /// The difficulty.
    std::int32_t option = 0;
};

/// The game state that runs a level: it owns the Level while it is on the state stack, lets
/// it load one step per frame under the loading screen and then runs it. Main thread only.
class GSLevel : public StateBase
{
public:
    /// Keeps the arguments (a second call before the switch replaces them) and queues the
    /// switch to the level state on the application's state machine.
    static void LoadLevel(const char* name, std::int32_t entry, std::uint32_t slot,
                          std::uint32_t seed, std::uint32_t seed2, bool flagA, bool flagB,
                          std::int32_t handedOver, std::int32_t option);

    /// Creates the level of the kept arguments and shows the loading screen at 0%.
    void Ctor(const StateMachine* machine) override;
    /// Unloads and deletes the level, hides the HUD and takes the loading screen away if it
    /// still shows.
    void Dtor(const StateMachine* machine) override;
    /// One idle frame, Level::Load, then Level::Update every frame; then the menus, except
    /// while the level loads in steps 2 to 26 (its menu movies are being replaced). Nothing
    /// while the multiplayer verification screen shows.
    void Update(StateMachine* machine, double dtMs) override;
    void Draw(const StateMachine* machine) override;

    /// The phases of the state.
    enum SubState : std::int32_t
    {
        CREATED = 1,
        LOAD_REQUESTED = 2,
        LOADING = 3,
        RUNNING = 4,
    };
    SubState GetSubState() const { return m_subState; }
    /// What the unload of the last level left did, in order (Level::m_unloadSteps).
    const std::vector<std::string>& GetLastUnloadSteps() const { return m_lastUnloadSteps; }

    /// The one level state, never owned by the state machine.
    static GSLevel s_inst;
    /// The running level, or null; not owned.
    inline static Level* s_level = nullptr;
    /// The level state, compared with the top of the state stack; not owned.
    static StateBase* s_gsLevel;
    inline static LevelLoadRequest s_lastLoad;
    inline static std::int32_t s_loadCount = 0;

private:
    std::unique_ptr<Level> m_level;
    SubState m_subState = CREATED;
    std::vector<std::string> m_lastUnloadSteps;
};
