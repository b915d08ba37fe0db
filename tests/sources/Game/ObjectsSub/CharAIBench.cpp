#include "Game/ObjectsSub/CharAI.h"

#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Data/PropertyMap/PropertyMap.h"
#include "Game/Objects/Characters/AIScripts/AISExternal.h"
#include "Game/Objects/Characters/Character.h"
#include "Utils/Random.h"
#include "support/SampleBundle.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{

constexpr int MONSTER_COUNT = 50;
constexpr std::uint32_t AI_FRAME_MS = 16;

/// A hero among 50 idle goblins within sight of each other, their scripts loaded, in an entered
/// zone, so that every think runs its target watch and aggro scan.
class Pack
{
public:
    /// Monsters of row monster (goblins by default).
    explicit Pack(const char* monster = "Goblin")
    {
        Application& app = Singleton<Application>::s_inst;
        app.m_objectManager = &m_manager;
        app.m_dt = AI_FRAME_MS;
        m_hero = Make("hero", "KnightPlayerBase", 0, 0);
        for (int i = 0; i < MONSTER_COUNT; ++i)
        {
            m_monsters.push_back(Make("monster_" + std::to_string(i), monster,
                                      static_cast<float>(i % 10), static_cast<float>(i / 10)));
        }
    }
    ~Pack()
    {
        m_manager.Flush();
        Application& app = Singleton<Application>::s_inst;
        app.m_objectManager = nullptr;
        app.m_dt = 0;
        PropertyMap::DestroyPropertyMaps();
    }
    /// One frame of the level's share of the AI: the loading budget, every object's update and
    /// the think queue.
    void Frame()
    {
        CharAI::StepResetAvailableStep();
        m_manager.Update(1.0f);
        CharAI::IncUpdateQueue();
    }

    Character* m_hero;
    std::vector<Character*> m_monsters;

private:
    Character* Make(const std::string& name, const char* row, float x, float y)
    {
        auto* c = static_cast<Character*>(
            m_manager.Spawn("Character", name.c_str(), true, false).GetObject());
        c->m_charPropsName = row;
        c->SetPosition({x, y, 0}, true);
        c->InitPost();
        c->SM_SetIdleState(false);
        c->SetInVisibleZone(true);
        while (!c->IsScriptProcessLoaded())
        {
            CharAI::StepResetAvailableStep();
            c->LoadScriptProcess();
        }
        return c;
    }

    const SampleArrays m_arrays;
    ObjectManager m_manager;
};

/// One frame of 50 monsters and a hero: every AI thinks, and those whose countdown ran out
/// scan for aggro.
void BM_AIThinkAndAggroScan50Monsters(benchmark::State& state)
{
    Pack pack;
    for (int i = 0; i < 20; ++i)
    {
        pack.Frame();
    }
    std::uint32_t thinks = 0;
    for (auto _ : state)
    {
        const std::uint32_t before = pack.m_monsters.front()->AI_GetThinkFrames();
        pack.Frame();
        thinks += pack.m_monsters.front()->AI_GetThinkFrames() - before;
    }
    if (thinks == 0)
    {
        state.SkipWithError("the monsters did not think");
    }
    state.counters["aggro"] = static_cast<double>(pack.m_monsters.front()->AI_GetAggroCount());
    state.SetItemsProcessed(state.iterations() * (MONSTER_COUNT + 1));
}
BENCHMARK(BM_AIThinkAndAggroScan50Monsters);

/// One frame of the AI events 50 Lua-driven casters hand to their Lua files (with the sample
/// bundle's AI and skill scripts loaded): a think (the Lua update, the current AI state's update
/// and conditions), a target report, an enemy report, an animation event and a script timer each.
void BM_LuaAIEventsOf50Monsters(benchmark::State& state)
{
    const BundleLuaFiles files;
    CharAIScript::s_maker = &AISDefault::MakeBuiltIn;
    Pack pack("Skeleton_Caster");
    std::vector<CharAIScript*> scripts;
    for (Character* c : pack.m_monsters)
    {
        auto* script = dynamic_cast<AISExternal*>(c->AI_GetScript());
        if (script == nullptr || script->GetCurrentStateName() == nullptr)
        {
            state.SkipWithError("the casters run no Lua AI");
            break;
        }
        script->ChangeState("chase");
        scripts.push_back(script);
    }
    for (auto _ : state)
    {
        for (CharAIScript* script : scripts)
        {
            script->OnUpdate();
            script->OnTargetOutOfRange();
            script->OnEnemySpotted(pack.m_hero);
            script->OnAnimEvent("step_left");
            script->OnScriptTimer(1);
        }
    }
    CharAIScript::s_maker = nullptr;
    state.SetItemsProcessed(state.iterations() * MONSTER_COUNT * 5);
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LuaAIEventsOf50Monsters);

/// Weapon blows rolled between the hero and a goblin: rolls per second.
void BM_MeleeRolls(benchmark::State& state)
{
    Pack pack;
    Random::s_seed = 1;
    Character::AttackResult result;
    for (auto _ : state)
    {
        Character::F_MeleeAttack(result, pack.m_hero, pack.m_monsters.front(), false, false);
        benchmark::DoNotOptimize(result.damage);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MeleeRolls);

}  // namespace
