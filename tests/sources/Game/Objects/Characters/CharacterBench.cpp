#include "Game/Objects/Characters/Character.h"

#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Data/PropertyMap/PropertyMap.h"
#include "Data/PyData/PyDataTables.h"
#include "support/RecordingClips.h"
#include "support/SampleBundle.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{

constexpr int BUFF_COUNT = 20;
constexpr int CHARACTER_COUNT = 100;
constexpr std::uint32_t FRAME_MS = 16;
/// The sample rows the level's characters are made of, in turn.
constexpr const char* ROWS[] = {"KnightPlayerBase", "Goblin", "Skeleton", "Spider", "Fairy_Fire"};

/// A buffed knight's whole sheet recomputed, class included, as after an equipment change.
void BM_RecalcPropertiesWith20Buffs(benchmark::State& state)
{
    const SampleArrays arrays;
    Character knight;
    knight.UpdateBaseProperties(Arrays::GetMemberIDByString<Arrays::CharacterTable>(ROWS[0]));
    for (int buff = 0; buff < BUFF_COUNT; ++buff)
    {
        CharProperties::BuffInstance* instance =
            knight.PROPS_AddBuff(100 + buff, 0, 0, 1, -1, "bench");
        instance->values[46] = -256 * buff;
        instance->values[50] = 256 * buff;
        instance->values[127] = 256;
    }
    for (auto _ : state)
    {
        knight.RecalcProperties(true);
        benchmark::DoNotOptimize(knight.PROPS_Get(50));
    }
    state.SetItemsProcessed(state.iterations() * PROPERTY_COUNT);
}
BENCHMARK(BM_RecalcPropertiesWith20Buffs);

/// One object-manager update of a level of 100 characters, each with a running timer.
void BM_ObjectManagerUpdateWith100Characters(benchmark::State& state)
{
    const SampleArrays arrays;
    ObjectManager manager;
    Application& app = Singleton<Application>::s_inst;
    app.m_objectManager = &manager;
    app.m_dt = FRAME_MS;
    for (int i = 0; i < CHARACTER_COUNT; ++i)
    {
        auto* character = static_cast<Character*>(
            manager.Spawn("Character", ("character_" + std::to_string(i)).c_str(), true, false)
                .GetObject());
        character->m_charPropsName = ROWS[i % std::size(ROWS)];
        character->InitPost();
        (void)character->TMR_Start(1000, -1, -1, nullptr);
    }
    manager.Update(1.0f);
    for (auto _ : state)
    {
        manager.Update(1.0f);
    }
    if (manager.m_charactersUpdated != CHARACTER_COUNT)
    {
        state.SkipWithError("not every character updated");
    }
    state.SetItemsProcessed(state.iterations() * CHARACTER_COUNT);
    manager.Flush();
    app.m_objectManager = nullptr;
    app.m_dt = 0;
    PropertyMap::DestroyPropertyMaps();
}
BENCHMARK(BM_ObjectManagerUpdateWith100Characters);

/// The state machines and animators of 100 characters for one frame: half of them stand, half
/// walk, and every clip ends each frame, so that every animator advances its template and its
/// state reacts to the events.
void BM_StateMachineAndAnimatorOf100Characters(benchmark::State& state)
{
    const SampleArrays arrays;
    ObjectManager manager;
    Application& app = Singleton<Application>::s_inst;
    app.m_objectManager = &manager;
    app.m_dt = FRAME_MS;
    std::vector<Character*> characters;
    std::vector<RecordingClips*> clips;
    for (int i = 0; i < CHARACTER_COUNT; ++i)
    {
        auto* character = static_cast<Character*>(
            manager.Spawn("Character", ("character_" + std::to_string(i)).c_str(), true, false)
                .GetObject());
        character->m_charPropsName = ROWS[i % std::size(ROWS)];
        character->InitPost();
        clips.push_back(RecordingClips::Attach(*character));
        character->SM_SetIdleState(false);
        if (i % 2 == 1)
        {
            character->SetHeadingDirection({1, 0, 0}, true);
        }
        characters.push_back(character);
    }
    if (Arrays::AnimTable::size == 0)
    {
        state.SkipWithError("no animation templates in the sample bundle");
    }
    for (auto _ : state)
    {
        for (std::size_t i = 0; i < characters.size(); ++i)
        {
            characters[i]->CharStateMachine::Update();
            characters[i]->CharAnimator::Update();
            clips[i]->m_log.clear();
            clips[i]->EndClip();
        }
    }
    state.SetItemsProcessed(state.iterations() * CHARACTER_COUNT);
    manager.Flush();
    app.m_objectManager = nullptr;
    app.m_dt = 0;
    PropertyMap::DestroyPropertyMaps();
}
BENCHMARK(BM_StateMachineAndAnimatorOf100Characters);

/// 100 characters created at run time from the sample templates and rows, both initialisation
/// stages each (row draw, sheet and class, model, sounds and effects, placement, health), then
/// removed again.
void BM_Create100CharactersFromTemplates(benchmark::State& state)
{
    const SampleArrays arrays;
    ObjectManager manager;
    Application& app = Singleton<Application>::s_inst;
    app.m_objectManager = &manager;
    constexpr const char* TEMPLATES[] = {"Goblin_Band", "Crypt_Dwellers"};
    for (auto _ : state)
    {
        for (int i = 0; i < CHARACTER_COUNT; ++i)
        {
            const Character* character =
                Character::CreateNPC(TEMPLATES[i % std::size(TEMPLATES)],
                                     ("made_" + std::to_string(i)).c_str(), true, false);
            if (character == nullptr || character->GetCharacterRow() < 0)
            {
                state.SkipWithError("a character without its row");
            }
        }
        state.PauseTiming();
        manager.Flush();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * CHARACTER_COUNT);
    app.m_objectManager = nullptr;
    PropertyMap::DestroyPropertyMaps();
}
BENCHMARK(BM_Create100CharactersFromTemplates);

}  // namespace
