// The first use of the built-in materials on the real OpenGL ES 2.0 driver (Mesa, headless):
// every built-in type and the lit renderer built on a fresh driver, which compiles and links
// the engine's GLSL programs.
#include "ferrix/video/CMaterialRendererManager.h"

#include "support/video/ES2DriverFixture.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace ferrix;
using namespace ferrix::video;

void BM_BuildAllBuiltInsOnFirstUse(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        {
            // A fresh context and driver: nothing built, no program compiled.
            testing_support::ES2DriverFixture gl(16, 16);
            if (!gl.ready())
            {
                state.SkipWithError("no OpenGL ES 2.0 context");
                break;
            }
            state.ResumeTiming();
            CMaterialRendererManager& manager = *gl.driver->getMaterialRendererManager();
            for (int type = 0; type < EMT_COUNT; ++type)
            {
                benchmark::DoNotOptimize(
                    manager.createMaterialRenderer(static_cast<E_MATERIAL_TYPE>(type)));
            }
            benchmark::DoNotOptimize(manager.createLitMaterialRenderer());
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildAllBuiltInsOnFirstUse)->Unit(benchmark::kMillisecond);

}  // namespace
