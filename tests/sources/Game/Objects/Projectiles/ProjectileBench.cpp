#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PhysicalWorld/PhysicalWorld.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/Objects/Projectiles/ProjectileManager.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr std::size_t LIVE_PROJECTILES = 200;
constexpr std::uint32_t PROJECTILE_FRAME_MS = 16;

/// Makes row the bench's own projectile: slow, two seconds of life, no effects.
void MakeSlowBolt(Structs::Projectile& row)
{
    row.ExpireFX = row.ExpireSFX = row.ImpactFX = row.ImpactSFX = -1;
    row.ObjectImpactFX = row.ObjectImpactSFX = row.Model = -1;
    row.MaxDistance = -1.0f;
    row.Timer = 2000;
    row.Velocity = 1.0f;
}

/// A level whose one archer keeps 200 bolts in the air, fanned out all round it.
class BoltLevel
{
public:
    BoltLevel()
    {
        Application& app = Singleton<Application>::s_inst;
        app.m_objectManager = &m_manager;
        app.m_physicalWorld = &m_world;
        app.m_dt = PROJECTILE_FRAME_MS;
        m_world.load(-2000, -2000, 2000, 2000);
        MakeSlowBolt(m_row);
        Arrays::ProjectileTable::members = &m_row;
        Arrays::ProjectileTable::size = 1;
        m_archer =
            static_cast<GameObject*>(m_manager.Spawn("Dummy", "archer", true, false).GetObject());
        m_pool.PreCache();
        Refill();
    }
    ~BoltLevel()
    {
        m_pool.Flush();
        m_manager.Flush();
        m_world.clear();
        Arrays::ProjectileTable::members = nullptr;
        Arrays::ProjectileTable::size = 0;
        Application& app = Singleton<Application>::s_inst;
        app.m_objectManager = nullptr;
        app.m_physicalWorld = nullptr;
        app.m_dt = 0;
        PropertyMap::DestroyPropertyMaps();
    }
    /// Launches bolts until 200 fly; the pool reuses the finished ones.
    void Refill()
    {
        while (m_pool.GetInUseCount(false) < LIVE_PROJECTILES)
        {
            m_angle += 1.8f;
            (void)m_pool.Spawn(0, m_archer, nullptr, nullptr, nullptr, nullptr, m_angle);
        }
    }
    void Frame()
    {
        m_world.update(PROJECTILE_FRAME_MS);
        m_manager.Update(1.0f);
        Refill();
    }

    ObjectManager m_manager;
    PhysicalWorld m_world;
    ProjectileManager m_pool;
    Structs::Projectile m_row;
    GameObject* m_archer = nullptr;
    float m_angle = 0.0f;
};

void BM_Update200LiveProjectiles(benchmark::State& state)
{
    BoltLevel level;
    for (auto _ : state)
    {
        level.Frame();
    }
    state.SetItemsProcessed(state.iterations() * LIVE_PROJECTILES);
    state.counters["pool"] = static_cast<double>(level.m_pool.GetPoolSize(false));
}
BENCHMARK(BM_Update200LiveProjectiles);

}  // namespace
