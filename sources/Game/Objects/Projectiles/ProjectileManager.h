#pragma once

#include "Core/ObjectManager/ObjectHandle.h"
#include "Game/Objects/Projectiles/Projectile.h"

#include <vector>

class LaserTypeProjectile;

/// The two pools of reusable projectiles (plain and laser) and the only way to launch one
/// (Spawn). A finished projectile comes back through DeSpawn, hidden and stopped; a pool grows by
/// one object only when every entry is in use. The objects belong to the object manager; the
/// pools hold handles to them, and an entry whose object was removed is dropped when met. One
/// instance, Singleton<ProjectileManager>::s_inst; main thread only.
class ProjectileManager
{
public:
    virtual ~ProjectileManager() = default;

    /// Launches a projectile of row projectileId (see Projectile::SetInfo); null for an id
    /// outside the table, or when no pooled object can be had (asserted "p").
    Projectile* Spawn(int projectileId, GameObject* owner, GameObject* target,
                      Projectile::Callback onHit, Projectile::Callback onEnd, void* userData,
                      bool aim);
    /// The same, launched along the owner's facing turned by angle degrees.
    Projectile* Spawn(int projectileId, GameObject* owner, GameObject* target,
                      Projectile::Callback onHit, Projectile::Callback onEnd, void* userData,
                      float angle);
    /// Hides and stops p and frees its entry in the pool chosen by laser; the next launch of that
    /// kind takes it first. A p the pool does not hold is refused (asserted).
    void DeSpawn(Projectile* p, bool laser);
    /// Fills each pool with five free objects and queues the impact effects of every row.
    void PreCache();
    /// Hides every pooled object, hands it to the object manager for deletion and empties the
    /// pools; the name numbers go on.
    void Flush();
    /// A free pooled object (marked in use), or a new one (marked with markInUse); null when the
    /// object manager cannot make one.
    Projectile* _Create(bool markInUse, bool laser);

    /// The number of objects in a pool, and how many are in use (those launched by owner alone
    /// when one is given).
    std::size_t GetPoolSize(bool laser) const { return Pool(laser).entries.size(); }
    std::size_t GetInUseCount(bool laser, const GameObject* owner = nullptr) const;

private:
    struct Entry
    {
        ObjectHandle object;
        bool inUse;
        /// The pooled projectile; null once the object manager has removed it.
        Projectile* Get() const { return static_cast<Projectile*>(object.GetObject()); }
    };
    struct PoolState
    {
        std::vector<Entry> entries;
        int nameCounter = 0;
        unsigned int cursor = 0;
    };
    PoolState& Pool(bool laser) { return laser ? m_lasers : m_projectiles; }
    /// Drops the entries whose objects the object manager has removed.
    static void DropRemoved(PoolState& pool);
    const PoolState& Pool(bool laser) const { return laser ? m_lasers : m_projectiles; }
    /// Takes a pooled object of the row's kind (null, asserted "p", when none can be had),
    /// shows it and launches it with the SetInfo form of aim (bool or angle).
    template <class Aim>
    Projectile* Launch(int projectileId, GameObject* owner, GameObject* target,
                       Projectile::Callback onHit, Projectile::Callback onEnd, void* userData,
                       Aim aim);

    PoolState m_projectiles;
    PoolState m_lasers;
};
