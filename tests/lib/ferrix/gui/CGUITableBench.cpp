// Sorting a table of 1,000 rows by a header's column: the table's stable exchange sort is
// quadratic and copies nothing but swaps rows. Each iteration sorts rows in reverse order.
#include "ferrix/gui/IGUITable.h"
#include "gui/GUITestDevice.h"

#include <benchmark/benchmark.h>

#include <string>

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

}  // namespace
