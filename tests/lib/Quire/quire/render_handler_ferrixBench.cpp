// The engine renderer on llvmpipe (a headless OpenGL ES 2.0 context): one frame of the
// menu-sized movie (fixtures/make_menu_movie.py) advanced and drawn, with the driver draws it
// takes; and a nested mask drawn into the stencil inside the mask around it, by triangle count.
#include "quire/render_handler_ferrix.h"

#include "QuireTestPaths.h"
#include "quire/movie_def_impl.h"
#include "quire/player.h"
#include "quire/root.h"
#include "support/QuireTestSupport.h"
#include "support/video/RecordingES2Driver.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

constexpr int SCREEN_WIDTH_PX = 960;
constexpr int SCREEN_HEIGHT_PX = 640;
constexpr float TWIPS = 20.0f;
constexpr float PI = 3.14159265f;

/// The renderer finds its effects file beside the GL tests.
bool enterEffectsFolder(benchmark::State& state)
{
    std::error_code error;
    std::filesystem::current_path(QUIRE_GL_TESTS_DIR, error);
    if (error)
    {
        state.SkipWithError("the GL tests' folder with quire_effects.bdae is missing");
    }
    return !error;
}

void BM_DrawMenuMovieOnLlvmpipe(benchmark::State& state)
{
    if (!enterEffectsFolder(state))
    {
        return;
    }
    testing_support::RecordingES2OnContext gl(SCREEN_WIDTH_PX, SCREEN_HEIGHT_PX);
    if (!gl.driver)
    {
        state.SkipWithError("no OpenGL ES 2.0 context");
        return;
    }
    quire::render_handler_ferrix renderer(gl.driver.get());
    quire::set_render_handler(&renderer);
    const quire::smart_ptr<quire::player> owner(new quire::player);
    {
        const quire::smart_ptr<quire::movie_def_impl> movie(new quire::movie_def_impl(0, 1));
        movie->set_player(owner.get());
        movie->read(
            quire_test::MakeMemoryFile(
                quire_test::ReadFileBytes(std::string(QUIRE_FIXTURE_DIR) + "/menu_movie.swf"))
                .release());
        quire::smart_ptr<quire::root> movieRoot(movie->create_instance());
        if (!movieRoot)
        {
            state.SkipWithError("menu_movie.swf is missing or damaged");
            quire::set_render_handler(nullptr);
            return;
        }
        movieRoot->set_display_viewport(0, 0, SCREEN_WIDTH_PX, SCREEN_HEIGHT_PX);
        const float frameTime = movieRoot->get_frame_time();
        long frames = 0;
        std::size_t draws = 0;
        for (auto _ : state)
        {
            gl.driver->draws.clear();
            gl.driver->clearBuffers(ferrix::video::ECB_COLOR | ferrix::video::ECB_DEPTH);
            (void)gl.driver->beginScene();
            movieRoot->advance(frameTime);
            movieRoot->display();
            (void)gl.driver->endScene();
            glFinish();
            draws += gl.driver->draws.size();
            ++frames;
        }
        state.counters["draws_per_frame"] =
            frames > 0 ? static_cast<double>(draws) / static_cast<double>(frames) : 0.0;
        movieRoot = nullptr;
    }
    owner->clear_unused_instances();
    owner->clear_heap();
    quire::set_render_handler(nullptr);
}
BENCHMARK(BM_DrawMenuMovieOnLlvmpipe)->Unit(benchmark::kMillisecond);

/// A disc of n triangles around (cx, cy) pixels as a plain triangle list, in twips.
std::vector<float> disc(int n, float cx, float cy, float radius)
{
    std::vector<float> coords;
    for (int i = 0; i < n; ++i)
    {
        const float a0 = 2.0f * PI * static_cast<float>(i) / static_cast<float>(n);
        const float a1 = 2.0f * PI * static_cast<float>(i + 1) / static_cast<float>(n);
        for (const float angle : {-1.0f, a0, a1})
        {
            const float r = angle < 0.0f ? 0.0f : radius;
            const float a = angle < 0.0f ? 0.0f : angle;
            coords.push_back((cx + r * std::cos(a)) * TWIPS);
            coords.push_back((cy + r * std::sin(a)) * TWIPS);
        }
    }
    return coords;
}

void BM_NestedMask(benchmark::State& state)
{
    if (!enterEffectsFolder(state))
    {
        return;
    }
    testing_support::RecordingES2OnContext gl(SCREEN_WIDTH_PX, SCREEN_HEIGHT_PX);
    if (!gl.driver)
    {
        state.SkipWithError("no OpenGL ES 2.0 context");
        return;
    }
    quire::render_handler_ferrix renderer(gl.driver.get());
    const int triangles = static_cast<int>(state.range(0));
    const std::vector<float> outer = disc(triangles, 300.0f, 300.0f, 200.0f);
    const std::vector<float> inner = disc(triangles, 400.0f, 350.0f, 200.0f);
    (void)gl.driver->beginScene();
    renderer.begin_display(quire::rgba{}, 0, 0, SCREEN_WIDTH_PX, SCREEN_HEIGHT_PX, 0.0f,
                           SCREEN_WIDTH_PX * TWIPS, 0.0f, SCREEN_HEIGHT_PX * TWIPS);
    renderer.fill_style_color(0, quire::rgba{255, 255, 255, 255});
    renderer.begin_submit_mask();
    renderer.draw_triangle_list(outer.data(), triangles * 3, nullptr, 0);
    renderer.end_submit_mask();
    for (auto _ : state)
    {
        // The inner disc into the stencil where the outer one is, and out again.
        renderer.begin_submit_mask();
        renderer.draw_triangle_list(inner.data(), triangles * 3, nullptr, 0);
        renderer.end_submit_mask();
        renderer.disable_mask();
        glFinish();
    }
    renderer.disable_mask();
    renderer.end_display();
    (void)gl.driver->endScene();
    state.counters["triangles"] = benchmark::Counter(
        static_cast<double>(triangles),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// In the CPU time of the whole process: the rasterizer's threads fill the stencil.
BENCHMARK(BM_NestedMask)
    ->Arg(16)
    ->Arg(64)
    ->Arg(256)
    ->Arg(1024)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
