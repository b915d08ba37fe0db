#pragma once

#include "Core/ObjectManager/ObjectHandle.h"

#include <cstdint>
#include <list>
#include <map>
#include <vector>

class SpawnSpot;

/// Spawns the monsters of the level's spawn groups: for every group (a row of
/// Arrays::SpawnGroups) that has spots in the level, a countdown that, each time it runs out,
/// restarts at the group's period and spawns a weighted random entry of the row (a number of
/// characters of one kind, each at a different random spot). The spawned characters belong to the
/// object manager; a group that a row of SpawnGroupCaps caps spawns only as many as keep its live
/// characters within the cap, and without a cap it spawns every period however many still live.
/// One instance (GetInstance); main thread only.
class SpawnGroupManager
{
public:
    /// One group in the level: its spots (by handle, in registration order; a removed spot is
    /// never used), its countdown in milliseconds and the characters it spawned that may still
    /// live.
    struct GroupInfo
    {
        std::list<ObjectHandle> spots;
        std::int32_t timer = 0;
        std::vector<ObjectHandle> spawned;
    };

    virtual ~SpawnGroupManager() = default;
    static SpawnGroupManager& GetInstance();

    /// Registers spot with the group its group name names; nothing when no row has that name. A
    /// new group fires at the next update. Null is refused (asserted "ss").
    void InsSpawn(SpawnSpot* spot);
    /// Unregisters spot from every group that holds it (whatever its group name says now); a
    /// group goes when its last spot leaves. Null is refused (asserted).
    void DelSpawn(SpawnSpot* spot);
    /// Once per level update; the elapsed time is the application's frame time (unused is not
    /// read).
    void update(double unused);

    const std::map<int, GroupInfo>& GetGroups() const { return m_groups; }
    /// The group's characters alive now; dead and removed ones are forgotten.
    static std::uint32_t CountAlive(GroupInfo& group);
    /// Forgets every group (the level is gone).
    void Clear() { m_groups.clear(); }

private:
    /// Fires the group of row: draws an entry and spawns it over the usable spots.
    void Fire(int row, GroupInfo& group);
    /// The group's spots that may take a character now.
    std::vector<SpawnSpot*> Candidates(const GroupInfo& group, bool visibleOnly) const;

    std::map<int, GroupInfo> m_groups;
};
