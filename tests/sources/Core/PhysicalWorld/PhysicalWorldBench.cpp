#include "Core/PhysicalWorld/PhysicalWorld.h"

#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Game/Objects/GameObject.h"
#include "Game/ObjectsSub/Physical/PhysicalObject.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{

constexpr int BODY_COUNT = 200;
constexpr std::uint32_t FRAME_MS = 16;

/// A level of 200 bodies: pinned characters standing in a grid among walls, with walking
/// monsters and flying projectiles between them.
class PhysicsLevel
{
public:
    PhysicsLevel()
    {
        Singleton<Application>::s_inst.m_objectManager = &m_manager;
        m_world.load(-2000, -2000, 2000, 2000);
        for (int i = 0; i < BODY_COUNT; ++i)
        {
            const CollisionRule& rule = i % 4 == 0   ? CollisionRules::DECOR
                                        : i % 4 == 1 ? CollisionRules::PROJECTILE
                                                     : CollisionRules::MONSTER;
            GameObject* object = static_cast<GameObject*>(
                m_manager.Spawn("Dummy", ("body_" + std::to_string(i)).c_str(), true, false)
                    .GetObject());
            object->SetPosition(
                {static_cast<float>(i % 20) * 120, static_cast<float>(i / 20) * 120, 0}, true);
            object->SetPhysicalObject(std::make_unique<PhysicalObject>(&m_world, object, rule),
                                      false);
            object->GetPhysicalObject()->setLinearVelocity(static_cast<float>(i % 7) - 3.0f,
                                                           static_cast<float>(i % 5) - 2.0f);
        }
    }
    ~PhysicsLevel()
    {
        m_manager.Flush();
        m_world.clear();
        Singleton<Application>::s_inst.m_objectManager = nullptr;
        PropertyMap::DestroyPropertyMaps();
    }

    ObjectManager m_manager;
    PhysicalWorld m_world;
};

void BM_PhysicsStep200Bodies(benchmark::State& state)
{
    PhysicsLevel level;
    for (auto _ : state)
    {
        level.m_world.update(FRAME_MS);
    }
    state.SetItemsProcessed(state.iterations() * BODY_COUNT);
}
BENCHMARK(BM_PhysicsStep200Bodies);

}  // namespace
