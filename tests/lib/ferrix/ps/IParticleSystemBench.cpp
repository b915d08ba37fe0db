#include "ferrix/ps/IParticleSystem.h"

#include "ps/FirstGenerationSystem.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace ferrix;

// One update of a first-generation system holding about N particles (N born a second, living
// one second, at most N) from a box, each with a spread of life, size, spin and speed, with
// size growth and fade: births and their birth steps, ageing, removal of the dead and every
// update step. "particles" is the mean number alive per update.
void BM_FirstGenerationUpdate(benchmark::State& state)
{
    const auto count = static_cast<core::s32>(state.range(0));
    testing_support::FirstGenerationSystem system;
    system.set("BirthRate", static_cast<float>(count));
    system.set("MaxParticles", count);
    system.set("Life", 1.0f);
    system.set("LifeVariation", 0.2f);
    system.set("TargetSize", 2.0f);
    system.set("SizeVariation", 0.3f);
    system.set("SizeGrowthTime", 0.2f);
    system.set("SizeFadeTime", 0.3f);
    system.set("SpinTime", 2.0f);
    system.set("SpinVariation", 0.5f);
    system.set("SpinAxisType", 1);
    system.set("SpinAxis", core::vector3df(0, 0, 1));
    system.set("Direction", core::vector3df(0, 1, 0));
    system.set("DirectionVariation", 0.3f);
    system.set("Speed", 5.0f);
    system.set("SpeedVariation", 0.2f);
    system.set("Width", 10.0f);
    system.set("Height", 1.0f);
    system.set("RadiusLength", 10.0f);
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
