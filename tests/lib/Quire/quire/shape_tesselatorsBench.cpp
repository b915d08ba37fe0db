// Tessellating every shape of the menu-sized movie at a curve tolerance of 2 twips: the GLU path
// the player draws with, against the ear-clip and the trapezoid tesselators.
#include "quire/shape_tesselators.h"

#include "QuireTestPaths.h"
#include "quire/mesh.h"
#include "quire/morph2_character_def.h"
#include "quire/movie_def_impl.h"
#include "quire/shape_character_def.h"
#include "support/QuireTestSupport.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{

constexpr float TOLERANCE = 2.0f;

/// The menu movie's plain shapes (morphs left out); the movie keeps them alive.
struct MenuShapes
{
    MenuShapes()
    {
        movie = new quire::movie_def_impl(0, 1);
        movie->read(
            quire_test::MakeMemoryFile(
                quire_test::ReadFileBytes(std::string(QUIRE_FIXTURE_DIR) + "/menu_movie.swf"))
                .release());
        for (int id = 0; id < 1024; ++id)
        {
            auto* shape = dynamic_cast<quire::shape_character_def*>(movie->get_character_def(id));
            if (shape != nullptr && dynamic_cast<quire::morph2_character_def*>(shape) == nullptr)
            {
                shapes.push_back(shape);
            }
        }
    }
    quire::smart_ptr<quire::movie_def_impl> movie;
    std::vector<quire::shape_character_def*> shapes;
};

struct CountingMeshes : quire::tesselate_new::mesh_accepter
{
    void on_begin_triangles(int, int count) override { triangles += count; }
    void on_triangles(const float*, int) override {}
    void on_end_triangles() override {}
    void on_line_strip(int, const quire::point*, int) override {}
    void on_shape_end() override {}
    long triangles = 0;
};

struct CountingTrapezoids : quire::tesselate::trapezoid_accepter
{
    void on_trapezoid(int, const quire::tesselate::trapezoid&) override { ++trapezoids; }
    void on_line_strip(int, const quire::point*, int) override {}
    long trapezoids = 0;
};

template <class Run>
void TessellateAll(benchmark::State& state, const Run& run)
{
    const MenuShapes menu;
    if (menu.shapes.empty())
    {
        state.SkipWithError("menu_movie.swf has no shapes");
        return;
    }
    for (auto _ : state)
    {
        for (quire::shape_character_def* shape : menu.shapes)
        {
            run(*shape);
        }
    }
    state.counters["shapes"] = static_cast<double>(menu.shapes.size());
}

void BM_GluPath(benchmark::State& state)
{
    TessellateAll(state,
                  [](const quire::shape_character_def& shape)
                  {
                      const quire::mesh_set set(&shape, TOLERANCE);
                      benchmark::DoNotOptimize(set.get_layers().size());
                  });
}
BENCHMARK(BM_GluPath)->Unit(benchmark::kMillisecond);

void BM_EarClip(benchmark::State& state)
{
    TessellateAll(state,
                  [](const quire::shape_character_def& shape)
                  {
                      CountingMeshes meshes;
                      quire::tesselate_new::tesselate_shape(shape, TOLERANCE, &meshes);
                      benchmark::DoNotOptimize(meshes.triangles);
                  });
}
BENCHMARK(BM_EarClip)->Unit(benchmark::kMillisecond);

void BM_Trapezoids(benchmark::State& state)
{
    TessellateAll(state,
                  [](const quire::shape_character_def& shape)
                  {
                      CountingTrapezoids trapezoids;
                      quire::tesselate::tesselate_shape(shape, TOLERANCE, &trapezoids);
                      benchmark::DoNotOptimize(trapezoids.trapezoids);
                  });
}
BENCHMARK(BM_Trapezoids)->Unit(benchmark::kMillisecond);

}  // namespace
