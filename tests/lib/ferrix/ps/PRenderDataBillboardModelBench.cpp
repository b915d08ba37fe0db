#include "ferrix/ps/PRenderDataBillboardModel.h"

#include "ferrix/core/matrixBuilders.h"

#include "ps/renderDataTesting.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace ferrix;

constexpr core::s32 PARTICLES = 16000;

/// A started system of PARTICLES spinning, moving particles spread over a cube, with vertex
/// memory for all of them and a camera off to the side.
template <class System>
struct SBakeSetup
{
    SBakeSetup()
    {
        system.worldMatrix = &world;
        fixture.prepare(system, PARTICLES);
        system.viewMatrix = core::buildCameraLookAtMatrix({40, 10, -60}, {0, 0, 0}, {0, 1, 0});
        ps::PSRandom random;
        for (core::s32 i = 0; i < PARTICLES; ++i)
        {
            ps::SParticle p = testing_support::particleAt<ps::SParticle>(
                {random.frand() * 20.0f, random.frand() * 20.0f, random.frand() * 20.0f},
                1.0f + random.frand(), {random.frand() - 0.5f, 1.0f, random.frand() - 0.5f});
            p.angle = random.frand() * 6.0f;
            p.spinAxis = core::vector3df(random.frand() - 0.5f, 1.0f, 0.0f).normalize();
            system.particles.push_back(p);
        }
    }

    testing_support::SParticleRenderFixture fixture;
    System system;
    core::matrix4 world;
};

// The update step of the render data: box, sort keys and the back-to-front sort of 16,000
// particles (re-shuffled by their keys' change each iteration: the camera alternates sides).
void BM_RenderDataSort(benchmark::State& state)
{
    SBakeSetup<ps::PBillboardSystem> setup;
    auto& system = setup.system;
    float side = 1.0f;
    for (auto _ : state)
    {
        side = -side;
        system.viewMatrix.setTranslation(core::vector3df(40.0f * side, 10.0f, -60.0f));
        system.applyPRenderData(system.particles.begin(), system.particles.end());
        benchmark::DoNotOptimize(system.particles.data());
    }
    state.SetItemsProcessed(state.iterations() * PARTICLES);
}

// Baking 16,000 particles into camera-facing quads: the mesh block copied per particle, then
// colours, normals, corners and texture coordinates written.
void BM_BillboardBake(benchmark::State& state)
{
    SBakeSetup<ps::PBillboardSystem> setup;
    for (auto _ : state)
    {
        const ps::SParticleRenderData data = setup.system.getRenderData(0);
        benchmark::DoNotOptimize(data.primitiveStream->Count);
    }
    state.SetItemsProcessed(state.iterations() * PARTICLES);
}

// Baking 16,000 particles as copies of a four-vertex mesh turned by the world, their spin and
// their motion.
void BM_MeshBake(benchmark::State& state)
{
    SBakeSetup<ps::PMeshSystem> setup;
    for (auto _ : state)
    {
        const ps::SParticleRenderData data = setup.system.getRenderData(0);
        benchmark::DoNotOptimize(data.primitiveStream->Count);
    }
    state.SetItemsProcessed(state.iterations() * PARTICLES);
}

}  // namespace

BENCHMARK(BM_RenderDataSort);
BENCHMARK(BM_BillboardBake);
BENCHMARK(BM_MeshBake);
