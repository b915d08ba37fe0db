// Building the navigation world of a 10,000-triangle floor, and path searches on it.
#include "Modules/PathFinding/PFWorld.h"

#include "Modules/PathFinding/PFObject.h"
#include "support/NavigationScene.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

/// 50 x 100 cells of 100 units: 10,000 triangles.
const std::vector<testing_support::FloorRect> FLOOR = {{0, 0, 5000, 10000, 0, 100}};

void BM_PFWorldBuild(benchmark::State& state)
{
    testing_support::NavigationScene scene;
    ferrix::scene::ISceneNode* model = scene.Model();
    scene.AddFloor(model, "floor_big", FLOOR);
    PFWorld& world = Singleton<PFWorld>::s_inst;
    for (auto _ : state)
    {
        world.Flush();
        benchmark::DoNotOptimize(world.LoadRoom(model, 0, "big"));
        world.PostLoad();
    }
    state.counters["triangles"] = 10000;
}
BENCHMARK(BM_PFWorldBuild)->Unit(benchmark::kMillisecond);

/// FindPath between 997 fixed pairs of points spread over the floor, with the step limit of
/// the argument; items per second are calls per second.
void BM_PFWorldFindPath(benchmark::State& state)
{
    testing_support::NavigationScene scene;
    (void)scene.Room("big", {{"floor_big", FLOOR}});
    PFWorld& world = Singleton<PFWorld>::s_inst;
    world.PostLoad();
    std::vector<std::pair<Point3D<float>, Point3D<float>>> pairs;
    for (int i = 0; i < 997; ++i)
    {
        pairs.push_back({{30.0f + static_cast<float>(i * 37 % 50) * 100,
                          30.0f + static_cast<float>(i * 53 % 100) * 100, 0},
                         {70.0f + static_cast<float>(i * 11 % 50) * 100,
                          70.0f + static_cast<float>(i * 71 % 100) * 100, 0}});
    }
    PFObject agent;
    std::size_t call = 0;
    long found = 0;
    for (auto _ : state)
    {
        const auto& [from, to] = pairs[call++ % pairs.size()];
        world.InitObject(agent, false, from, 10, nullptr);
        found += world.FindPath(agent, to, static_cast<unsigned long>(state.range(0))) ? 1 : 0;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["found%"] =
        100.0 * static_cast<double>(found) /
        static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
}
BENCHMARK(BM_PFWorldFindPath)->Arg(30)->Arg(1000)->Arg(100000);

}  // namespace
