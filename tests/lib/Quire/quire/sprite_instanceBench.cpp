// Advancing a tree of 1,000 movie clips per frame: 10 clips under the root, each holding 99
// two-frame clips whose frames place and remove a shape, so every clip steps every frame.
#include "quire/sprite_instance.h"

#include "QuireTestPaths.h"
#include "quire/movie_def_impl.h"
#include "quire/player.h"
#include "quire/root.h"
#include "support/QuireTestSupport.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{

void BM_AdvanceThousandClips(benchmark::State& state)
{
    constexpr int GROUPS = 10;
    constexpr int CLIPS_PER_GROUP = 99;
    const quire::smart_ptr<quire::player> owner(new quire::player);
    const quire::smart_ptr<quire::movie_def_impl> movie(new quire::movie_def_impl(0, 1));
    movie->set_player(owner.get());
    movie->read(quire_test::MakeMemoryFile(
                    quire_test::ReadFileBytes(std::string(QUIRE_FIXTURE_DIR) + "/clips_movie.swf"))
                    .release());
    quire::smart_ptr<quire::root> movieRoot(movie->create_instance());
    if (!movieRoot)
    {
        state.SkipWithError("clips_movie.swf is missing or damaged");
        return;
    }
    auto* clip = static_cast<quire::sprite_instance*>(movieRoot->get_root_movie());
    // Stopped, so that looping to frame 0 never drops the groups.
    clip->set_play_state(quire::character::STOP);
    int clips = 0;
    for (int g = 0; g < GROUPS; ++g)
    {
        auto* group = static_cast<quire::sprite_instance*>(clip->add_empty_movieclip(
            quire::qu_string(("group" + std::to_string(g)).c_str()), 1000 + g));
        ++clips;
        for (int i = 0; i < CLIPS_PER_GROUP; ++i, ++clips)
        {
            if (group->attach_movie(quire::qu_string("blink"), quire::qu_string("b"), 1 + i) ==
                nullptr)
            {
                state.SkipWithError("the clips movie exports no \"blink\" sprite");
                return;
            }
        }
    }
    std::vector<quire::sprite_instance*> blinks;
    for (int g = 0; g < GROUPS; ++g)
    {
        auto* group = static_cast<quire::sprite_instance*>(
            clip->get_display_list().get_character_at_depth(1000 + g));
        for (int i = 0; i < group->get_display_list().size(); ++i)
        {
            blinks.push_back(
                static_cast<quire::sprite_instance*>(group->get_display_list().get_character(i)));
        }
    }
    for (auto _ : state)
    {
        clip->advance(1.0f / 30.0f);
        benchmark::DoNotOptimize(clip->get_current_frame());
    }
    // How many clips one more advance steps: all the two-frame ones.
    std::vector<int> frames;
    for (quire::sprite_instance* blink : blinks)
    {
        frames.push_back(blink->get_current_frame());
    }
    clip->advance(1.0f / 30.0f);
    int stepped = 0;
    for (std::size_t i = 0; i < blinks.size(); ++i)
    {
        stepped += blinks[i]->get_current_frame() != frames[i] ? 1 : 0;
    }
    state.counters["clips"] = static_cast<double>(clips);
    state.counters["stepped"] = static_cast<double>(stepped);
    movieRoot = nullptr;
    owner->clear_unused_instances();
    owner->clear_heap();
}
BENCHMARK(BM_AdvanceThousandClips)->Unit(benchmark::kMicrosecond);

}  // namespace
