#include "Data/PyData/PyDataTables.h"
#include "Game/Items/ItemInventory.h"
#include "Utils/Random.h"
#include "support/SampleBundle.h"

#include <benchmark/benchmark.h>

namespace
{

/// Loot of the sample's boss row (a drawn weapon with one power, gold) into a fresh drop
/// inventory, names built in no language.
void BM_LootGeneration(benchmark::State& state)
{
    SampleArrays arrays;
    const int row = Arrays::GetMemberIDByString<Arrays::LootTable>("Monster_Boss");
    Random::s_seed = 1;
    for (auto _ : state)
    {
        ItemInventory drop;
        drop.AddLoot(row, 0, 0, -1, false);
        benchmark::DoNotOptimize(drop.GetNumItems());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LootGeneration);

}  // namespace
