#include "ferrix/core/meshQuantization.h"

#include "ferrix/initSteps.h"
#include "ferrix/scene/geometryCreator.h"
#include "ferrix/video/IVideoDriver.h"
#include "support/video/RecordingDriver.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace ferrix;
using namespace ferrix::video;
using testing_support::RecordingDriver;

// Quantising a sphere of position, texture coordinates and normal (about 16000 vertices).
void BM_QuantizeMeshBuffer(benchmark::State& state)
{
    ferrix::init();
    {
        RecordingDriver::CallLog log;
        const boost::intrusive_ptr<RecordingDriver> driver(new RecordingDriver(log, nullptr),
                                                           false);
        boost::intrusive_ptr<scene::IMesh> sphere = scene::createSphereMesh(
            (1u << EVA_TEXCOORD0) | (1u << EVA_NORMAL), driver.get(), 1.0f, 127, 127);
        const boost::intrusive_ptr<const scene::CMeshBuffer> buffer = sphere->getMeshBuffer(0);
        const core::u32 vertices = buffer->Streams->getVertexCount();
        for (auto _ : state)
        {
            boost::intrusive_ptr<scene::CMeshBuffer> q =
                core::createQuantizedBuffer(buffer, false, true, driver.get());
            benchmark::DoNotOptimize(q.get());
        }
        state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * vertices);
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * vertices * 32);
    }
    ferrix::exit();
}
BENCHMARK(BM_QuantizeMeshBuffer);

}  // namespace
