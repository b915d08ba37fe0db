#include "ferrix/ps/IParticleSystem.h"

#include "ps/particleSystemTesting.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace ferrix;
using testing_support::set;

// One update of a first-generation system holding about N particles (N born a second, living
// one second, at most N) from a box, each with a spread of life, size, spin and speed, with
// size growth and fade: births and their birth steps, ageing, removal of the dead and every
// update step. "particles" is the mean number alive per update.
void BM_FirstGenerationUpdate(benchmark::State& state)
{
    const auto count = static_cast<core::s32>(state.range(0));
    ps::PBillboardSystem system;
    set(system, "BirthRate", static_cast<float>(count));
    set(system, "MaxParticles", count);
    set(system, "Life", 1.0f);
    set(system, "LifeVariation", 0.2f);
    set(system, "TargetSize", 2.0f);
    set(system, "SizeVariation", 0.3f);
    set(system, "SizeGrowthTime", 0.2f);
    set(system, "SizeFadeTime", 0.3f);
    set(system, "SpinTime", 2.0f);
    set(system, "SpinVariation", 0.5f);
    set(system, "SpinAxisType", 1);
    set(system, "SpinAxis", core::vector3df(0, 0, 1));
    set(system, "Direction", core::vector3df(0, 1, 0));
    set(system, "DirectionVariation", 0.3f);
    set(system, "Speed", 5.0f);
    set(system, "SpeedVariation", 0.2f);
    set(system, "Width", 10.0f);
    set(system, "Height", 1.0f);
    set(system, "RadiusLength", 10.0f);
    const core::CMatrix4<float> world;
    system.worldMatrix = &world;
    system.init();
    video::SColor colour(255, 255, 200, 50);
    float now = 0.0f;
    for (int frame = 0; frame < 120; ++frame)
    {
        now += 1.0f / 60.0f;
        system.update(now, colour);
    }
    double alive = 0.0;
    for (auto _ : state)
    {
        now += 1.0f / 60.0f;
        system.update(now, colour);
        alive += static_cast<double>(system.particles.size());
    }
    state.counters["particles"] =
        benchmark::Counter(alive / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(static_cast<std::int64_t>(alive));
}

}  // namespace

BENCHMARK(BM_FirstGenerationUpdate)->Arg(1000)->Arg(5000)->Arg(16000);
