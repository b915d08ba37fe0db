#include "ferrix/scene/ITriangleSelector.h"
#include "scene/TriangleMeshSupport.h"
#include "support/video/RecordingDriver.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace ferrix;

/// Vertical pick rays over a 32 x 32 grid (2048 triangles), through the flat selector
/// (first argument 0) or the octree selector with 15 triangles per node (1). The grid is level
/// (second argument 0) or has height steps (1) that leave most triangles across the root's
/// centre, where the octree cannot split them.
void BM_GridRayQuery(benchmark::State& state)
{
    testing_support::RecordingDriver::CallLog log;
    auto* driver = new testing_support::RecordingDriver(log, nullptr);
    {
        const auto grid =
            testing_support::makeGridMesh(driver, 32, state.range(1) == 0 ? 0.0f : 0.25f);
        const auto selector = state.range(0) == 0
                                  ? scene::createTriangleSelector(grid, nullptr, false)
                                  : scene::createOctTreeTriangleSelector(grid, nullptr, 15, false);
        core::triangle3df out[8];
        core::u32 step = 0;
        core::s64 hits = 0;
        for (auto _ : state)
        {
            const auto x = static_cast<core::f32>(step % 97) * 0.33f + 0.1f;
            const auto z = static_cast<core::f32>(step % 89) * 0.36f + 0.1f;
            ++step;
            core::s32 count = 0;
            selector->getTriangles(out, 8, count, core::line3df(x, 5.0f, z, x, -5.0f, z), nullptr);
            hits += count;
            benchmark::DoNotOptimize(out);
        }
        state.counters["hits"] = static_cast<double>(hits);
        state.SetItemsProcessed(state.iterations());
    }
    driver->drop();
}
BENCHMARK(BM_GridRayQuery)->ArgsProduct({{0, 1}, {0, 1}});

}  // namespace
