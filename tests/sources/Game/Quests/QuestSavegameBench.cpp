// One frame of a player's quests: UpdateQuests over 100 quests on a running level, each with a
// level prerequisite, an automatic acceptance and a talk objective that keeps it Active.
#include "Game/Quests/QuestSavegame.h"

#include "Game/Level/Level.h"
#include "Game/Quests/Quest.h"
#include "Game/States/GSLevel.h"
#include "support/QuestRows.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int QUEST_COUNT = 100;

void BM_UpdateQuestsWithAHundredQuests(benchmark::State& state)
{
    testing_support::QuestRow row;
    row.prereqs = {{3, 0, 0}};
    testing_support::ObjectiveRow talk;
    talk.type = 5;
    talk.oid1 = 4000;
    talk.value = 1;
    row.objectives = {talk, talk};
    const testing_support::ScopedQuestTable table(
        std::vector<testing_support::QuestRow>(QUEST_COUNT, row));
    Level level;
    level.m_levelIndex = 0;
    GSLevel::s_level = &level;
    {
        QuestSavegame quests;
        quests.InitQuests();
        quests.UpdateQuests(false);
        if (quests.GetQuests(0).back()->GetState() != Quest::Active)
        {
            state.SkipWithError("the quests do not become active");
        }
        for (auto _ : state)
        {
            quests.UpdateQuests(false);
        }
        state.SetItemsProcessed(state.iterations() * QUEST_COUNT);
    }
    GSLevel::s_level = nullptr;
}
BENCHMARK(BM_UpdateQuestsWithAHundredQuests);

}  // namespace
