// Sorting a table of 1,000 rows by a header's column, beside std::stable_sort of the same texts.
// Each iteration sorts the reverse of the previous result.
#include "ferrix/gui/IGUITable.h"
#include "gui/GUITestDevice.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{

using namespace ferrix;
using namespace ferrix::gui;

constexpr core::u32 ROWS = 1000;

void BM_SortThousandRowTable(benchmark::State& state)
{
    const boost::intrusive_ptr<testing_support::GUITestDevice> device(
        new testing_support::GUITestDevice(), false);
    IGUITable* table = device->environment->addTable({0, 0, 400, 300});
    table->addColumn(L"Name");
    table->addColumn(L"Level");
    for (core::u32 i = 0; i < ROWS; ++i)
    {
        table->addRow(i);
        table->setCellText(i, 0, (L"hero " + std::to_wstring(ROWS - i + 100000)).c_str());
        table->setCellText(i, 1, std::to_wstring(i).c_str());
    }
    bool ascending = true;
    for (auto _ : state)
    {
        // Alternating directions: every sort starts from the reverse of its result.
        table->orderRows(0, ascending ? EGOM_ASCENDING : EGOM_DESCENDING);
        ascending = !ascending;
        benchmark::DoNotOptimize(table->getCellText(0, 0));
    }
    state.counters["rows"] = ROWS;
}
BENCHMARK(BM_SortThousandRowTable)->Unit(benchmark::kMillisecond);

/// The peer: std::stable_sort of the same 1,000 texts, alternating directions likewise.
void BM_PeerStableSortThousandTexts(benchmark::State& state)
{
    std::vector<std::wstring> texts;
    for (core::u32 i = 0; i < ROWS; ++i)
        texts.push_back(L"hero " + std::to_wstring(ROWS - i + 100000));
    bool ascending = true;
    for (auto _ : state)
    {
        if (ascending)
            std::stable_sort(texts.begin(), texts.end());
        else
            std::stable_sort(texts.begin(), texts.end(), std::greater<>());
        ascending = !ascending;
        benchmark::DoNotOptimize(texts.front());
    }
    state.counters["rows"] = ROWS;
}
BENCHMARK(BM_PeerStableSortThousandTexts)->Unit(benchmark::kMillisecond);

}  // namespace
