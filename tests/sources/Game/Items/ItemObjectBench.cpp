#include "Game/Items/ItemObject.h"

#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PhysicalWorld/PhysicalWorld.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/PropertyMap/PropertyMap.h"
#include "Game/Items/ItemManager.h"
#include "support/CharacterRows.h"
#include "support/ItemDrops.h"
#include "support/SampleBundle.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int DROPS = 50;

/// A level with the drop pool, a goblin that drops and the local hero that picks up.
class DropLevel
{
public:
    DropLevel()
    {
        Application& app = Singleton<Application>::s_inst;
        app.m_objectManager = &m_manager;
        app.m_physicalWorld = &m_world;
        app.m_playerManager = &m_players;
        m_world.load(-2000, -2000, 2000, 2000);
        m_goblin = static_cast<Character*>(
            m_manager.Spawn("Character", "goblin", true, false).GetObject());
        SetAIRow(*m_goblin, SampleAI::MELEE);
        m_hero =
            static_cast<Character*>(m_manager.Spawn("Character", "hero", true, false).GetObject());
        SetAIRow(*m_hero, SampleAI::PLAYER);
        m_players.GetLocalPlayer(0, false).m_character = m_hero;
        Singleton<ItemManager>::s_inst.PreCache();
    }
    ~DropLevel()
    {
        Singleton<ItemManager>::s_inst.Flush();
        m_manager.Flush();
        m_world.clear();
        Application& app = Singleton<Application>::s_inst;
        app.m_objectManager = nullptr;
        app.m_physicalWorld = nullptr;
        app.m_playerManager = nullptr;
        PropertyMap::DestroyPropertyMaps();
    }

    SampleArrays m_arrays;
    ObjectManager m_manager;
    PhysicalWorld m_world;
    PlayerManager m_players;
    Character* m_goblin = nullptr;
    Character* m_hero = nullptr;
};

/// Fifty drops of gold, potions and swords spawned around the goblin, each with its sensor, and
/// picked up by the hero; the hero's inventory is emptied between rounds.
void BM_SpawnAndPickUpDrops(benchmark::State& state)
{
    DropLevel level;
    const char* const items[] = {"Gold", "Potion0", "Sword_Rusty", "Helm_Iron"};
    for (auto _ : state)
    {
        for (int n = 0; n < DROPS; ++n)
        {
            ItemInventory loot;
            (void)testing_support::AddStack(loot, items[n % 4], 1, 0, 10);
            ItemObject::DropInventory(loot, level.m_goblin, level.m_hero, nullptr);
        }
        for (ItemObject* drop : testing_support::ScopedDropPool::Active())
        {
            drop->Interact(level.m_hero);
        }
        state.PauseTiming();
        level.m_hero->RemoveAllItems();
        testing_support::ScopedDropPool::Statuses().FlushEnqueuedMessages(0);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * DROPS);
}
BENCHMARK(BM_SpawnAndPickUpDrops);

}  // namespace
