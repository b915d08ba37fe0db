// Spawned characters are numbered by one count for the whole run ("Spawn_%05u", from 00001).
// The draw of the entry and of each spot come from the game's local random sequence.
#include "Game/Objects/Spawns/SpawnGroupManager.h"

#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Data/PyData/WorldObjectRows.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Spawns/SpawnSpot.h"
#include "Utils/Assert.h"
#include "Utils/Random.h"

#include <algorithm>

namespace
{

/// Characters spawned by groups so far in this run of the program.
std::uint32_t s_spawnUniqueId = 0;

int GroupRow(const SpawnSpot* spot)
{
    return Arrays::GetMemberIDByString<Arrays::SpawnGroups>(spot->GetGroupName().c_str());
}

}  // namespace

SpawnGroupManager& SpawnGroupManager::GetInstance()
{
    static SpawnGroupManager instance;
    return instance;
}

void SpawnGroupManager::InsSpawn(SpawnSpot* spot)
{
    ASSERT(spot != nullptr && "ss");
    if (spot == nullptr)
    {
        return;
    }
    const int row = GroupRow(spot);
    if (row == -1)
    {
        return;
    }
    m_groups[row].spots.emplace_back(spot);
}

void SpawnGroupManager::DelSpawn(SpawnSpot* spot)
{
    ASSERT(spot != nullptr && "ss");
    if (spot == nullptr)
    {
        return;
    }
    // By id: the spot may be on its way out of the manager, and its group name may have changed
    // since it registered.
    const int id = spot->GetId();
    for (auto group = m_groups.begin(); group != m_groups.end();)
    {
        group->second.spots.remove_if([id](const ObjectHandle& handle)
                                      { return handle.GetId() == id; });
        group = group->second.spots.empty() ? m_groups.erase(group) : std::next(group);
    }
}

std::uint32_t SpawnGroupManager::CountAlive(GroupInfo& group)
{
    std::erase_if(group.spawned,
                  [](const ObjectHandle& handle)
                  {
                      const ObjectBase* object = handle.GetObject();
                      return object == nullptr || object->IsDead();
                  });
    return static_cast<std::uint32_t>(group.spawned.size());
}

void SpawnGroupManager::update(double unused)
{
    (void)unused;
    const std::uint32_t frameMs = Singleton<Application>::s_inst.GetDt();
    for (auto& [row, group] : m_groups)
    {
        const std::int64_t left = static_cast<std::int64_t>(group.timer) - frameMs;
        group.timer = static_cast<std::int32_t>(std::max<std::int64_t>(left, INT32_MIN));
        if (group.timer > 0)
        {
            continue;
        }
        const Structs::SpawnGroup* data = Arrays::RowAt<Arrays::SpawnGroups>(row);
        group.timer = data != nullptr ? data->Delay : 0;
        Fire(row, group);
    }
}

std::vector<SpawnSpot*> SpawnGroupManager::Candidates(const GroupInfo& group,
                                                      bool visibleOnly) const
{
    std::vector<SpawnSpot*> candidates;
    for (const ObjectHandle& handle : group.spots)
    {
        auto* spot = dynamic_cast<SpawnSpot*>(static_cast<GameObject*>(handle));
        if (spot == nullptr)
        {
            continue;
        }
        const bool hidden = spot->IsZonable() && spot->IsZoningEnabled() &&
                            spot->GetRoomZone() != nullptr && !spot->IsInVisibleZone();
        if (!visibleOnly || !hidden)
        {
            candidates.push_back(spot);
        }
    }
    return candidates;
}

void SpawnGroupManager::Fire(int row, GroupInfo& group)
{
    const Structs::SpawnGroup* data = Arrays::RowAt<Arrays::SpawnGroups>(row);
    if (data == nullptr || WorldObjectRows::SpawnWeightSum(*data) < 1)
    {
        return;
    }
    // A capped group fills up to its cap and skips the firings while it is full.
    const std::uint32_t cap = WorldObjectRows::SpawnCap(row);
    const std::uint32_t alive = cap > 0 ? CountAlive(group) : 0;
    if (cap > 0 && alive >= cap)
    {
        return;
    }
    std::uint32_t room = cap > 0 ? cap - alive : UINT32_MAX;
    const std::int32_t chosen = WorldObjectRows::DrawSpawnEntry(*data, Random::Draw(false));
    if (chosen < 0 || data->Spawns[chosen].Qty == 0)
    {
        return;
    }
    const Structs::SpawnInfo& entry = data->Spawns[chosen];
    std::vector<SpawnSpot*> candidates = Candidates(group, data->ActiveSpotOnly);
    if (candidates.empty())
    {
        group.timer = WorldObjectRows::SPAWN_RETRY_DELAY_MS;
        return;
    }
    ObjectManager* manager = ObjectManager::GetInstance();
    for (std::int32_t n = 0; n < entry.Qty && !candidates.empty() && room > 0; ++n, --room)
    {
        const std::uint32_t index =
            Random::Draw(false) % static_cast<std::uint32_t>(candidates.size());
        SpawnSpot* spot = candidates[index];
        candidates.erase(candidates.begin() + index);
        ++s_spawnUniqueId;
        if (manager == nullptr)
        {
            continue;
        }
        const std::string name = WorldObjectRows::SpawnName(s_spawnUniqueId);
        const ObjectHandle handle = manager->Spawn("Character", name.c_str(), true, true);
        Character* character = handle;
        if (character == nullptr)
        {
            continue;
        }
        character->InitSpawned(entry.Char, spot->GetPosition());
        spot->PlaceObject(character);
        if (cap > 0)
        {
            group.spawned.push_back(handle);
        }
    }
}
