#include "Game/Helpers/ObjectSearcher.h"

#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Scripts/LuaScript.h"
#include "Utils/StreamBuffer.h"
#include "support/CharacterRows.h"
#include "support/SampleBundle.h"

#include <benchmark/benchmark.h>

#include <list>
#include <string>

namespace
{

constexpr int OBJECT_COUNT = 1000;
constexpr int PLAYERS = SampleFaction::PLAYERS;
constexpr int MONSTERS = SampleFaction::MONSTERS;

/// A thousand characters of two factions spread over a 3000 by 3000 area in ten rooms, and a
/// player in the middle searching them.
class Crowd
{
public:
    Crowd()
    {
        Singleton<Application>::s_inst.m_objectManager = &m_manager;
        m_player = Spawn("player", 1500, 1500, PLAYERS);
        SetAIRow(*m_player, SampleAI::PLAYER);
        for (int i = 0; i < OBJECT_COUNT; ++i)
        {
            Character* character =
                Spawn("npc_" + std::to_string(i), static_cast<float>((i * 37) % 3000),
                      static_cast<float>((i * 91) % 3000), i % 3 == 0 ? PLAYERS : MONSTERS);
            character->SetInVisibleZone(true);
            m_rooms[i % ROOM_COUNT].push_back(character);
        }
        for (auto& room : m_rooms)
        {
            m_roomLists.push_back(&room);
        }
    }
    ~Crowd()
    {
        m_manager.Flush();
        Singleton<Application>::s_inst.m_objectManager = nullptr;
        PropertyMap::DestroyPropertyMaps();
    }

    Character* Spawn(const std::string& name, float x, float y, int faction)
    {
        auto* character = static_cast<Character*>(
            m_manager.Spawn("Character", name.c_str(), true, false).GetObject());
        character->SetPosition({x, y, 0}, true);
        SetFaction(*character, faction);
        // Searches skip characters in no state yet.
        character->SM_SetIdleState(false);
        return character;
    }

    static constexpr int ROOM_COUNT = 10;
    const SampleArrays m_arrays;
    ObjectManager m_manager;
    Character* m_player = nullptr;
    std::list<GameObject*> m_rooms[ROOM_COUNT];
    std::list<std::list<GameObject*>*> m_roomLists;
};

void BM_TargetListSearch1000Objects(benchmark::State& state)
{
    Crowd crowd;
    ObjectSearcher::RoomObjectList candidates(crowd.m_roomLists);
    ObjectSearcher::TargetList& list = crowd.m_player->GetTargetList();
    const int sortMode = static_cast<int>(state.range(0));
    list.Resort(sortMode);
    for (auto _ : state)
    {
        list.Search({1500, 1500, 0}, 1000, {0, 1, 0}, 1.5f, candidates);
        benchmark::DoNotOptimize(list.GetTop());
    }
    state.counters["found"] = static_cast<double>(list.GetSize());
    state.SetItemsProcessed(state.iterations() * OBJECT_COUNT);
}
BENCHMARK(BM_TargetListSearch1000Objects)
    ->Arg(ObjectSearcher::SORT_CLOSEST)
    ->Arg(ObjectSearcher::SORT_FRONTAL);

/// The same search called from the player's Lua script, as AI scripts call it: filters, sort,
/// a search all around over the character list, and a read of the top entry.
void BM_LuaTargetListSearch1000Objects(benchmark::State& state)
{
    Crowd crowd;
    LuaScript script(false);
    crowd.m_player->createBindings(script.GetBinder());
    const std::string chunk =
        "SetTargetListObjectFilter(2) SetTargetListCharacterFilter(127)\n"
        "SetTargetListSorting(1)\n"
        "function Search() TargetListSearch(1000) return GetTargetListTop() end";
    StreamBuffer buffer;
    (void)buffer.write(chunk.data(), static_cast<std::uint32_t>(chunk.size()));
    if (script.GetInstance().loadFile(buffer).m_code != 0)
    {
        state.SkipWithError("the search chunk does not load");
        return;
    }
    sfc::script::lua::ReturnValues results;
    for (auto _ : state)
    {
        script.Call("Search", results);
        benchmark::DoNotOptimize(results.size());
    }
    state.counters["found"] = static_cast<double>(crowd.m_player->GetTargetList().GetSize());
    state.SetItemsProcessed(state.iterations() * OBJECT_COUNT);
}
BENCHMARK(BM_LuaTargetListSearch1000Objects);

}  // namespace
