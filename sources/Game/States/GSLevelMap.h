#pragma once

#include "Core/StateMachine/StateBase.h"

#include <cstdint>
#include <memory>

/// The world map shown by its menu. Holds only its map id. Main thread only.
class LevelMap
{
public:
    explicit LevelMap(std::int32_t mapId) : m_mapId(mapId) {}
    virtual ~LevelMap() = default;

    /// Hides every menu and shows the world-map menu when it exists.
    void Load();
    /// Takes the world-map menu away when it exists.
    void Unload();
    void Update() {}
    void Draw() {}

    std::int32_t m_mapId;
};

/// The game state of the world map: a LevelMap while it is on the state stack, the menus
/// updated and drawn. Main thread only.
class GSLevelMap : public StateBase
{
public:
    /// The one world-map state (created on first use) with its map id set to mapId; not owned.
    static GSLevelMap* Inst(std::int32_t mapId);

    void Ctor(const StateMachine* machine) override;
    void Dtor(const StateMachine* machine) override;
    void Update(StateMachine* machine, double dtMs) override;
    void Draw(const StateMachine* machine) override;

    std::int32_t m_mapId = -1;
    /// The map while the state runs, or null.
    std::unique_ptr<LevelMap> m_levelMap;

private:
    inline static std::unique_ptr<GSLevelMap> s_instance;
};
