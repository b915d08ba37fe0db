// Dynamic batching on the real OpenGL ES 2.0 driver (Mesa, headless): 1000 draws of a small mesh
// per frame with the engine's unlit material, batched against drawn one by one, alternately in
// one run. The frame ends with glFinish, so the GL work is in the figures. On a surface of
// 256 x 256 the rasterizer's pixel filling, the same either way, is most of a frame; on one of
// 1 x 1 there are next to no pixels, and the figure is the CPU side that batching saves: our
// draw calls, the driver's per-draw work and its vertex processing.
#include "ferrix/initSteps.h"
#include "ferrix/scene/geometryCreator.h"
#include "ferrix/video/CMaterialRendererManager.h"
#include "support/PeerComparison.h"
#include "support/video/ES2DriverFixture.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <string>

namespace
{

using namespace ferrix;
using namespace ferrix::video;

constexpr int DRAWS_PER_FRAME = 1000;

void BM_ThousandSmallDrawsES2(benchmark::State& state)
{
    if (!ferrix::init())
    {
        state.SkipWithError("the engine did not start");
        return;
    }
    {
        const auto side = static_cast<int>(state.range(0));
        testing_support::ES2DriverFixture gl(side, side);
        if (!gl.ready())
        {
            state.SkipWithError("no OpenGL ES 2.0 context");
            ferrix::exit();
            return;
        }
        COpenGLES2Driver& driver = *gl.driver;
        driver.initBatchingData(65536 * 12, 65536 * 6);
        const boost::intrusive_ptr<CMaterial> material =
            driver.getMaterialRendererManager()->createMaterialInstance(EMT_UNLIT_NON_TEXTURED);
        const boost::intrusive_ptr<scene::IMesh> cube = scene::createCubeMesh(0, &driver);
        const boost::intrusive_ptr<scene::CMeshBuffer> buffer = cube->getMeshBuffer(0);
        auto frame = [&](bool batching)
        {
            driver.setOption(EDO_DYNAMIC_BATCHING, batching);
            if (!driver.beginScene())
            {
                return false;
            }
            for (int i = 0; i < DRAWS_PER_FRAME; ++i)
            {
                driver.setMaterial(material, 0, nullptr);
                driver.draw(buffer->Streams, buffer->Primitives, nullptr, buffer.get());
            }
            const bool ended = driver.endScene();
            glFinish();
            return ended;
        };
        testing_support::PeerComparison comparison;
        for (auto _ : state)
        {
            if (!comparison.round([&] { return frame(true); }, [&] { return frame(false); }))
            {
                state.SkipWithError("a frame failed");
                break;
            }
        }
        const std::string what = "1000 small draws per frame on ES 2.0 at " + std::to_string(side) +
                                 "x" + std::to_string(side) + ", batching on (ours) against off";
        comparison.report(state, what.c_str(), "unbatched");
        // What batching achieved: the draw calls of one frame each way.
        (void)frame(true);
        state.counters["batchedDrawCalls"] = static_cast<double>(driver.getDrawCallCount());
        (void)frame(false);
        state.counters["unbatchedDrawCalls"] = static_cast<double>(driver.getDrawCallCount());
    }
    ferrix::exit();
}
BENCHMARK(BM_ThousandSmallDrawsES2)->Arg(256)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
