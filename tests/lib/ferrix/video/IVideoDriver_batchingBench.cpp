#include "ferrix/core/meshQuantization.h"
#include "ferrix/initSteps.h"
#include "ferrix/scene/geometryCreator.h"
#include "ferrix/video/IVideoDriver.h"
#include "support/video/PositionBaker.h"
#include "support/video/RecordingDriver.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{

using namespace ferrix;
using namespace ferrix::video;
using testing_support::RecordingDriver;

struct Dropper
{
    void operator()(IReferenceCounted* object) const { object->drop(); }
};

// 1000 draws of a small mesh (24 vertices, 12 triangles) per frame, batched or not; the
// counter "drawCalls" is the number of drawImpl calls per frame.
void BM_ThousandSmallDraws(benchmark::State& state)
{
    ferrix::init();
    const bool batching = state.range(0) != 0;
    {
        RecordingDriver::CallLog log;
        std::unique_ptr<RecordingDriver, Dropper> driver{new RecordingDriver(log, nullptr)};
        driver->initBatchingData(65536 * 12, 65536 * 6);
        driver->setOption(EDO_DYNAMIC_BATCHING, batching);
        boost::intrusive_ptr<testing_support::BakingShader> shader =
            new testing_support::BakingShader();
        boost::intrusive_ptr<CMaterial> material = testing_support::makeBakingMaterial(shader);
        boost::intrusive_ptr<scene::IMesh> cube = scene::createCubeMesh(0, driver.get());
        const boost::intrusive_ptr<scene::CMeshBuffer> buffer = cube->getMeshBuffer(0);
        driver->setMaterial(material, 0, nullptr);
        for (auto _ : state)
        {
            driver->draws.clear();
            for (int i = 0; i < 1000; ++i)
            {
                driver->setMaterial(material, 0, nullptr);
                driver->draw(buffer->Streams, buffer->Primitives, nullptr, buffer.get());
            }
            driver->flush();
            benchmark::DoNotOptimize(driver->draws.data());
        }
        state.counters["drawCalls"] = static_cast<double>(driver->draws.size());
    }
    ferrix::exit();
}
BENCHMARK(BM_ThousandSmallDraws)->Arg(0)->Arg(1);

// Quantising a sphere of position, texture coordinates and normal (about 16000 vertices).
void BM_QuantizeMeshBuffer(benchmark::State& state)
{
    ferrix::init();
    {
        RecordingDriver::CallLog log;
        std::unique_ptr<RecordingDriver, Dropper> driver{new RecordingDriver(log, nullptr)};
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
