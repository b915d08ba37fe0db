// Load time of a menu-sized movie: 40 labelled button clips, 52 shapes, 12 lossless bitmaps, 2
// native images and a 30-frame main timeline, compressed; no renderer, so bitmaps are decoded
// and dropped. Then the time to instance it and play its 30 frames, and the time to tessellate
// all its shapes as drawn at scale 1.
#include "quire/movie_def_impl.h"

#include "QuireTestPaths.h"
#include "quire/character.h"
#include "quire/log.h"
#include "quire/player.h"
#include "quire/root.h"
#include "quire/shape_character_def.h"
#include "support/QuireTestSupport.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{

/// Log lines of the timed loads, counted instead of printed so the loop stays quiet.
int s_logLines = 0;

void CountLogLine(bool, const char*)
{
    ++s_logLines;
}

void BM_LoadMenuMovie(benchmark::State& state)
{
    const std::vector<std::uint8_t> bytes =
        quire_test::ReadFileBytes(std::string(QUIRE_FIXTURE_DIR) + "/menu_movie.swf");
    if (bytes.empty())
    {
        state.SkipWithError("menu_movie.swf is missing");
        return;
    }
    s_logLines = 0;
    quire::register_log_callback(CountLogLine);
    for (auto _ : state)
    {
        quire::smart_ptr<quire::movie_def_impl> movie(new quire::movie_def_impl(0, 1));
        movie->read(quire_test::MakeMemoryFile(bytes).release());
        benchmark::DoNotOptimize(movie->get_frame_count());
    }
    quire::register_log_callback(quire::standard_logger);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
    state.counters["log_lines_per_load"] =
        static_cast<double>(s_logLines) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LoadMenuMovie)->Unit(benchmark::kMillisecond);

void BM_PlayMenuMovie(benchmark::State& state)
{
    constexpr int FRAMES = 30;
    const quire::smart_ptr<quire::player> owner(new quire::player);
    const quire::smart_ptr<quire::movie_def_impl> movie(new quire::movie_def_impl(0, 1));
    movie->set_player(owner.get());
    movie->read(quire_test::MakeMemoryFile(
                    quire_test::ReadFileBytes(std::string(QUIRE_FIXTURE_DIR) + "/menu_movie.swf"))
                    .release());
    if (movie->get_frame_count() != FRAMES)
    {
        state.SkipWithError("menu_movie.swf is missing or damaged");
        return;
    }
    for (auto _ : state)
    {
        const quire::smart_ptr<quire::root> movieRoot(movie->create_instance());
        for (int frame = 0; frame < FRAMES; ++frame)
        {
            movieRoot->get_root_movie()->advance(1.0f / FRAMES);
        }
        benchmark::DoNotOptimize(movieRoot->get_root_movie()->get_current_frame());
    }
    owner->clear_unused_instances();
    owner->clear_heap();
}
BENCHMARK(BM_PlayMenuMovie)->Unit(benchmark::kMillisecond);

void BM_TessellateMenuShapes(benchmark::State& state)
{
    const quire::smart_ptr<quire::movie_def_impl> movie(new quire::movie_def_impl(0, 1));
    movie->read(quire_test::MakeMemoryFile(
                    quire_test::ReadFileBytes(std::string(QUIRE_FIXTURE_DIR) + "/menu_movie.swf"))
                    .release());
    // The icons (400 on) and the button backgrounds (500 on).
    std::vector<quire::shape_character_def*> shapes;
    for (int id = 400; id < 540; ++id)
    {
        if (auto* shape = dynamic_cast<quire::shape_character_def*>(movie->get_character_def(id)))
        {
            shapes.push_back(shape);
        }
    }
    if (shapes.size() != 52)
    {
        state.SkipWithError("the menu movie's 52 shapes are missing");
        return;
    }
    // The tolerance a set is made with when drawn at scale 1: 0.75 of 20 twips.
    constexpr float TOLERANCE = 15.0f;
    std::size_t triangles = 0;
    for (auto _ : state)
    {
        triangles = 0;
        for (quire::shape_character_def* shape : shapes)
        {
            const quire::mesh_set set(shape, TOLERANCE);
            for (const quire::mesh_set::layer& layer : set.get_layers())
            {
                for (const auto& mesh : layer.m_meshes)
                {
                    triangles += mesh ? mesh->m_triangle_indices.size() / 3 : 0;
                }
            }
        }
        benchmark::DoNotOptimize(triangles);
    }
    state.counters["shapes"] = static_cast<double>(shapes.size());
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_TessellateMenuShapes)->Unit(benchmark::kMillisecond);

}  // namespace
