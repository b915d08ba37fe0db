#include "Game/Objects/Projectiles/ProjectileManager.h"

#include "Core/ObjectManager/ObjectManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Helpers/VisualFXManager.h"
#include "Utils/Assert.h"
#include "Utils/Singleton.h"

#include <algorithm>
#include <cstdio>

namespace
{

/// The objects PreCache asks for in each pool (every second request reuses the previous one).
constexpr int PRECACHE_REQUESTS = 10;

}  // namespace

void ProjectileManager::DropRemoved(PoolState& pool)
{
    std::erase_if(pool.entries, [](const Entry& entry) { return entry.Get() == nullptr; });
}

Projectile* ProjectileManager::_Create(bool markInUse, bool laser)
{
    PoolState& pool = Pool(laser);
    DropRemoved(pool);
    if (pool.cursor >= pool.entries.size())
    {
        pool.cursor = 0;
    }
    const unsigned int start = pool.cursor;
    const unsigned int size = static_cast<unsigned int>(pool.entries.size());
    for (unsigned int n = 0; n < size; ++n)
    {
        const unsigned int index = (start + n) % size;
        Entry& entry = pool.entries[index];
        if (!entry.inUse)
        {
            entry.inUse = true;
            pool.cursor = index + 1;
            return entry.Get();
        }
    }
    ObjectManager* manager = ObjectManager::GetInstance();
    if (manager == nullptr)
    {
        return nullptr;
    }
    char name[32];
    std::snprintf(name, sizeof(name), laser ? "LTProjectile_%03u" : "Projectile_%03u",
                  static_cast<unsigned>(pool.nameCounter));
    ObjectBase* object =
        manager->Spawn(laser ? "LaserTypeProjectile" : "Projectile", name, false, true).GetObject();
    const ObjectBase::GO_IDS wanted =
        laser ? ObjectBase::GO_LASER_PROJECTILE : ObjectBase::GO_PROJECTILE;
    if (object == nullptr || object->GetType() != wanted)
    {
        return nullptr;
    }
    auto* projectile = static_cast<Projectile*>(object);
    ++pool.nameCounter;
    pool.cursor = 0;
    pool.entries.push_back({ObjectHandle(projectile), markInUse});
    projectile->SetManager(this);
    return projectile;
}

template <class Aim>
Projectile* ProjectileManager::Launch(int projectileId, GameObject* owner, GameObject* target,
                                      Projectile::Callback onHit, Projectile::Callback onEnd,
                                      void* userData, Aim aim)
{
    const Structs::Projectile* row = Arrays::RowAt<Arrays::ProjectileTable>(projectileId);
    if (row == nullptr)
    {
        return nullptr;
    }
    Projectile* p = _Create(true, row->IsLaser);
    ASSERT(p != nullptr && "p");
    if (p != nullptr)
    {
        p->SetVisible(true);
        (void)p->SetInfo(projectileId, owner, target, onHit, onEnd, userData, aim);
        p->setUpdating(true);
    }
    return p;
}

Projectile* ProjectileManager::Spawn(int projectileId, GameObject* owner, GameObject* target,
                                     Projectile::Callback onHit, Projectile::Callback onEnd,
                                     void* userData, bool aim)
{
    return Launch(projectileId, owner, target, onHit, onEnd, userData, aim);
}

Projectile* ProjectileManager::Spawn(int projectileId, GameObject* owner, GameObject* target,
                                     Projectile::Callback onHit, Projectile::Callback onEnd,
                                     void* userData, float angle)
{
    return Launch(projectileId, owner, target, onHit, onEnd, userData, angle);
}

void ProjectileManager::DeSpawn(Projectile* p, bool laser)
{
    ASSERT(p != nullptr && "p");
    if (p == nullptr)
    {
        return;
    }
    PoolState& pool = Pool(laser);
    for (std::size_t index = 0; index < pool.entries.size(); ++index)
    {
        Entry& entry = pool.entries[index];
        if (entry.Get() == p)
        {
            p->SetVisible(false);
            p->Stop();
            p->setUpdating(false);
            entry.inUse = false;
            pool.cursor = static_cast<unsigned int>(index);
            return;
        }
    }
    ASSERT(!"ProjectileManager :: WTF!");
}

void ProjectileManager::PreCache()
{
    for (const bool laser : {false, true})
    {
        PoolState& pool = Pool(laser);
        pool.entries.reserve(PRECACHE_REQUESTS);
        for (int i = 0; i < PRECACHE_REQUESTS; ++i)
        {
            (void)_Create(false, laser);
        }
        for (std::size_t i = 0; i < pool.entries.size(); ++i)
        {
            DeSpawn(pool.entries[i].Get(), laser);
        }
    }
    for (std::uint32_t row = 0;
         Arrays::ProjectileTable::members != nullptr && row < Arrays::ProjectileTable::size; ++row)
    {
        Singleton<VisualFXManager>::s_inst.RegisterFXSetToLoad(
            Arrays::ProjectileTable::members[row].ImpactFX);
    }
}

void ProjectileManager::Flush()
{
    for (const bool laser : {false, true})
    {
        PoolState& pool = Pool(laser);
        DropRemoved(pool);
        for (const Entry& entry : pool.entries)
        {
            Projectile* p = entry.Get();
            p->SetVisible(false);
            p->Delete();
        }
        pool.entries.clear();
    }
}

std::size_t ProjectileManager::GetInUseCount(bool laser, const GameObject* owner) const
{
    const std::vector<Entry>& entries = Pool(laser).entries;
    return static_cast<std::size_t>(std::count_if(
        entries.begin(), entries.end(),
        [owner](const Entry& e)
        {
            const Projectile* p = owner != nullptr && e.inUse ? e.Get() : nullptr;
            return e.inUse && (owner == nullptr || (p != nullptr && p->GetOwner() == owner));
        }));
}
