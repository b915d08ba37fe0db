// A running movie: frame pacing against the engine's injected clock, garbage collection, the
// scale modes mapping touches to stage points, the first frame, the mouse and the drag, and
// movies of the sample bundle loaded into clips. The movies are writer-made and loaded by the
// player through the game's file callbacks; an ActionRecorder records the blocks they run.
#include "quire/root.h"

#include "QuireTestPaths.h"
#include "quire/as_environment.h"
#include "quire/edit_text_character.h"
#include "quire/movie_def_impl.h"
#include "quire/sprite_instance.h"
#include "support/ClipsMovie.h"
#include "support/MemoryLimitedChild.h"
#include "support/MovieWriter.h"
#include "support/QuireTestSupport.h"
#include "support/RecordingRenderHandler.h"

#include "Game/Menus/MenuFileSystem.h"
#include "ferrix/os/IRealTimeClock.h"
#include "ferrix/os/Timer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using Blocks = std::vector<std::string>;
using quire::as_value;
using quire::qu_stringi;
using quire_test::LoadedClipsMovie;

struct ManualClock : ferrix::os::IRealTimeClock
{
    ferrix::core::u64 getMicroSeconds() const override { return nowMs * 1000u; }
    ferrix::core::u64 nowMs = 100000;
};

/// The root clip's frame blocks ("fN@_root") among blocks.
int FrameBlocks(const Blocks& blocks)
{
    return static_cast<int>(std::count_if(
        blocks.begin(), blocks.end(),
        [](const std::string& b)
        { return b.size() > 6 && b.compare(b.size() - 6, 6, "@_root") == 0 && b[0] == 'f'; }));
}

TEST(root, AWriterMovieAdvancesAtItsThirtyFramesASecondAgainstTheInjectedClock)
{
    LoadedClipsMovie m;
    ASSERT_NE(m.movieRoot.get(), nullptr);
    ASSERT_EQ(m.movieRoot->get_frame_rate(), 30.0f);
    ManualClock clock;
    ferrix::os::Timer::setRealTimeClock(&clock);
    ferrix::core::u32 last = ferrix::os::Timer::getRealTime();
    std::vector<int> frameCalls;
    for (int call = 0; call < 100; ++call)
    {
        clock.nowMs += 10;
        const ferrix::core::u32 now = ferrix::os::Timer::getRealTime();
        m.movieRoot->advance(static_cast<float>(now - last) / 1000.0f);
        last = now;
        const int frames = FrameBlocks(m.recorder.Take());
        ASSERT_LE(frames, 1) << call;  // no catching up: at most one frame a call
        if (frames == 1)
        {
            frameCalls.push_back(call);
        }
    }
    ferrix::os::Timer::setRealTimeClock(nullptr);
    // The first call runs the first frame; then a frame every third or fourth 10 ms call.
    ASSERT_FALSE(frameCalls.empty());
    EXPECT_EQ(frameCalls[0], 0);
    EXPECT_GE(frameCalls.size(), 30u);
    EXPECT_LE(frameCalls.size(), 31u);
    for (std::size_t i = 1; i < frameCalls.size(); ++i)
    {
        const int gap = frameCalls[i] - frameCalls[i - 1];
        EXPECT_TRUE(gap == 3 || gap == 4) << "gap " << gap << " before call " << frameCalls[i];
    }

    // Catching up runs one frame for each whole frame time of the call: about three for
    // 100 ms, and never more than the time holds over ten calls.
    int caughtUp = 0;
    for (int call = 0; call < 10; ++call)
    {
        m.movieRoot->advance(0.1f, true);
        const int frames = FrameBlocks(m.recorder.Take());
        EXPECT_TRUE(frames == 3 || frames == 4) << frames;
        caughtUp += frames;
    }
    EXPECT_GE(caughtUp, 29);
    EXPECT_LE(caughtUp, 31);
}

TEST(root, AFirstCallThatCatchesUpRunsOnlyTheFirstFrame)
{
    LoadedClipsMovie m;
    ASSERT_NE(m.movieRoot.get(), nullptr);
    m.movieRoot->advance(0.01f, true);
    EXPECT_EQ(FrameBlocks(m.recorder.Take()), 1);
    EXPECT_EQ(m.Clip()->get_current_frame(), 0);
}

TEST(root, FrameRatesOutsideOneToHundredTwentyAreIgnored)
{
    LoadedClipsMovie m;
    ASSERT_NE(m.movieRoot.get(), nullptr);
    for (const float rate : {0.5f, 121.0f, 0.0f, -30.0f})
    {
        m.movieRoot->set_frame_rate(rate);
        EXPECT_FLOAT_EQ(m.movieRoot->get_frame_time(), 1.0f / 30.0f) << rate;
    }
    m.Clip()->set_fps(60.0f);
    EXPECT_FLOAT_EQ(m.movieRoot->get_frame_time(), 1.0f / 60.0f);
    EXPECT_EQ(m.movieRoot->get_movie_fps(), 60.0f);
}

TEST(root, DisplayBeforeAnyAdvanceRunsTheFirstFrameWithTheFlashVariables)
{
    LoadedClipsMovie m;
    ASSERT_NE(m.movieRoot.get(), nullptr);
    m.owner->set_flash_vars("a=1,b=two,c,d=4");
    m.movieRoot->display();
    EXPECT_EQ(m.recorder.Take(), (Blocks{"f0@_root", "load@s1"}));
    as_value value;
    ASSERT_TRUE(m.Clip()->get_member(qu_stringi("a"), &value));
    EXPECT_STREQ(value.to_tu_string().c_str(), "1");
    ASSERT_TRUE(m.Clip()->get_member(qu_stringi("b"), &value));
    EXPECT_STREQ(value.to_tu_string().c_str(), "two");
    // Parsing stops at the pair without '='.
    EXPECT_FALSE(m.Clip()->get_member(qu_stringi("d"), &value));
    // The first frame ran once: the next display draws without advancing.
    m.movieRoot->display();
    EXPECT_EQ(m.recorder.Take(), Blocks{});
}

TEST(root, GarbageCollectionFreesAClipNobodyReferencesOnceTwoSecondsHavePassed)
{
    LoadedClipsMovie m;
    ASSERT_NE(m.movieRoot.get(), nullptr);
    // Everything the movie shows is marked alive, hidden button states included, so the
    // collection of the first frame keeps the whole heap.
    const int heap = m.owner->get_heap_size();
    m.movieRoot->advance(1.0f / 30.0f);
    EXPECT_EQ(m.owner->get_heap_size(), heap);

    quire::as_object* global = m.owner->get_global();
    quire::weak_ptr<quire::character> dropped;
    quire::weak_ptr<quire::character> kept;
    {
        quire::smart_ptr<quire::character> temp(
            m.Clip()->add_empty_movieclip(quire::qu_string("temp"), 500));
        quire::smart_ptr<quire::character> saved(
            m.Clip()->add_empty_movieclip(quire::qu_string("saved"), 501));
        // The temporary clip holds itself, so counting references alone never frees it.
        ASSERT_TRUE(temp->set_member(qu_stringi("self"), as_value(temp.get())));
        ASSERT_TRUE(global->set_member(qu_stringi("keep"), as_value(saved.get())));
        m.Clip()->remove_display_object(temp.get());
        m.Clip()->remove_display_object(saved.get());
        dropped = temp.get();
        kept = saved.get();
    }
    ASSERT_NE(dropped.get(), nullptr);
    // 1.9 s of 10 ms steps: no collection yet.
    for (int step = 0; step < 190; ++step)
    {
        m.movieRoot->advance(0.01f);
    }
    EXPECT_NE(dropped.get(), nullptr);
    for (int step = 0; step < 15; ++step)
    {
        m.movieRoot->advance(0.01f);
    }
    EXPECT_EQ(dropped.get(), nullptr);
    EXPECT_NE(kept.get(), nullptr);  // _global still refers to it
    EXPECT_NE(m.Child("s1"), nullptr);
}

TEST(root, EachScaleModeMapsATouchToItsStagePoint)
{
    // The 640 x 480 clips movie on the handset's 960 x 640 screen.
    LoadedClipsMovie m;
    ASSERT_NE(m.movieRoot.get(), nullptr);
    m.movieRoot->set_display_viewport(0, 0, 960, 640);
    const struct
    {
        quire::scale_mode mode;
        int bounds[4];
        float touchX, touchY;
        float stageX, stageY;
    } cases[] = {
        {quire::SCALE_STRETCH, {0, 0, 960, 640}, 480, 320, 320, 240},
        {quire::SCALE_STRETCH, {0, 0, 960, 640}, 960, 0, 640, 0},
        {quire::SCALE_FIT, {53, 0, 853, 640}, 53, 0, 0, 0},
        {quire::SCALE_FIT, {53, 0, 853, 640}, 906, 640, 640, 480},
        {quire::SCALE_FIT, {53, 0, 853, 640}, 0, 320, -39.77f, 240},
        {quire::SCALE_COVER, {0, -40, 960, 720}, 480, 320, 320, 240},
        {quire::SCALE_COVER, {0, -40, 960, 720}, 0, 0, 0, 26.67f},
    };
    for (const auto& c : cases)
    {
        m.movieRoot->set_display_bounds(0, 0, 960, 640, c.mode);
        int bounds[4] = {};
        m.movieRoot->get_display_bounds(&bounds[0], &bounds[1], &bounds[2], &bounds[3]);
        EXPECT_EQ(std::vector<int>(bounds, bounds + 4), std::vector<int>(c.bounds, c.bounds + 4))
            << "mode " << c.mode;
        quire::point touch{c.touchX, c.touchY};
        m.movieRoot->screen_to_logical(&touch);
        EXPECT_NEAR(touch.m_x, c.stageX, 0.05f) << "mode " << c.mode << " x " << c.touchX;
        EXPECT_NEAR(touch.m_y, c.stageY, 0.05f) << "mode " << c.mode << " y " << c.touchY;
    }
    // The visible movie area reaches scripts as _global.Viewport (the last mode: cover).
    as_value viewport;
    ASSERT_TRUE(m.owner->get_global()->get_member(qu_stringi("Viewport"), &viewport));
    as_value edge;
    ASSERT_TRUE(viewport.to_object()->get_member(qu_stringi("yMin"), &edge));
    EXPECT_NEAR(edge.to_number(), 26.67, 0.01);
    ASSERT_TRUE(viewport.to_object()->get_member(qu_stringi("xMax"), &edge));
    EXPECT_NEAR(edge.to_number(), 640.0, 0.01);
}

/// Keeps what each frame is begun with.
struct FrameRecordingRenderHandler : quire_test::RecordingRenderHandler
{
    void begin_display(quire::rgba background, int x, int y, int width, int height, float x0,
                       float x1, float y0, float y1) override
    {
        RecordingRenderHandler::begin_display(background, x, y, width, height, x0, x1, y0, y1);
        viewport = {x, y, width, height};
        frame = {x0, x1, y0, y1};
        alpha = background.m_a;
    }
    std::vector<int> viewport;
    std::vector<float> frame;
    int alpha = 0;
};

TEST(root, TheRendererIsGivenTheFrameThatPutsTheMovieOnItsDisplayRectangle)
{
    LoadedClipsMovie m;
    ASSERT_NE(m.movieRoot.get(), nullptr);
    FrameRecordingRenderHandler renderer;
    m.movieRoot->set_display_viewport(0, 0, 960, 640);
    m.movieRoot->set_display_bounds(0, 0, 960, 640, quire::SCALE_FIT);
    m.Clip()->set_background_color(quire::rgba{10, 20, 30, 128});
    m.movieRoot->display();
    ASSERT_FALSE(renderer.m_calls.empty());
    EXPECT_EQ(renderer.m_calls.front(), "set_blend_mode 0");
    EXPECT_EQ(renderer.m_calls.back(), "end_display");
    EXPECT_EQ(renderer.viewport, (std::vector<int>{0, 0, 960, 640}));
    EXPECT_EQ(renderer.alpha, 128);
    EXPECT_FLOAT_EQ(m.Clip()->get_background_alpha(), 128.0f / 255.0f);
    // The viewport shows the frame range given; the movie's edges (0 and 640 x 480 pixels in
    // twips) land on the display rectangle 53, 0, 853 x 640.
    ASSERT_EQ(renderer.frame.size(), 4u);
    const auto toScreen = [](float twips, float low, float high, float side)
    { return (twips - low) / (high - low) * side; };
    EXPECT_NEAR(toScreen(0.0f, renderer.frame[0], renderer.frame[1], 960.0f), 53.0f, 0.01f);
    EXPECT_NEAR(toScreen(12800.0f, renderer.frame[0], renderer.frame[1], 960.0f), 906.0f, 0.01f);
    EXPECT_NEAR(toScreen(0.0f, renderer.frame[2], renderer.frame[3], 640.0f), 0.0f, 0.01f);
    EXPECT_NEAR(toScreen(9600.0f, renderer.frame[2], renderer.frame[3], 640.0f), 640.0f, 0.01f);
}

TEST(root, FittingAFourToThreeMovieIntoAWiderRectangleCentresIt)
{
    const std::vector<std::uint8_t> bytes = quire_test::WriteMovie(
        "root_480x360", R"({"version": 8, "frame_size": [0, 9600, 0, 7200], "frame_rate": 24,
                            "tags": [{"tag": "ShowFrame"}, {"tag": "End"}]})");
    ASSERT_FALSE(bytes.empty());
    const quire::smart_ptr<quire::player> owner(new quire::player);
    const quire::smart_ptr<quire::movie_def_impl> movie(new quire::movie_def_impl(0, 1));
    movie->set_player(owner.get());
    movie->read(quire_test::MakeMemoryFile(bytes).release());
    const quire::smart_ptr<quire::root> movieRoot(movie->create_instance());
    ASSERT_NE(movieRoot.get(), nullptr);
    movieRoot->set_display_bounds(0, 0, 480, 320, quire::SCALE_FIT);
    int x = 0, y = 0, w = 0, h = 0;
    movieRoot->get_display_bounds(&x, &y, &w, &h);
    EXPECT_EQ(std::vector<int>({x, y, w, h}), std::vector<int>({27, 0, 426, 320}));
    EXPECT_FLOAT_EQ(movieRoot->get_pixel_scale(), 320.0f / 360.0f);  // the larger axis
}

TEST(root, AClipAskedAsAnyObjectNamesItsOwnRootWhileThePlayerRunsALaterOne)
{
    const std::vector<std::uint8_t> bytes = quire_test::WriteMovie(
        "root_two_instances", R"({"version": 8, "frame_size": [0, 2000, 0, 2000], "frame_rate": 24,
                                  "tags": [{"tag": "ShowFrame"}, {"tag": "End"}]})");
    ASSERT_FALSE(bytes.empty());
    const quire::smart_ptr<quire::player> owner(new quire::player);
    const quire::smart_ptr<quire::movie_def_impl> movie(new quire::movie_def_impl(0, 1));
    movie->set_player(owner.get());
    movie->read(quire_test::MakeMemoryFile(bytes).release());
    const quire::smart_ptr<quire::root> first(movie->create_instance());
    const quire::smart_ptr<quire::root> second(movie->create_instance());
    ASSERT_NE(first.get(), nullptr);
    ASSERT_NE(second.get(), nullptr);
    ASSERT_EQ(owner->get_root(), second.get());
    quire::as_object& clip = *first->get_root_movie();
    EXPECT_EQ(clip.get_root(), first.get());
}

TEST(root, ADragFollowsTheMouseAndQueriesWithoutACharacterOrAnOutputAreRefused)
{
    LoadedClipsMovie m;
    ASSERT_NE(m.movieRoot.get(), nullptr);
    m.Advance();
    quire::character* s1 = m.Child("s1");
    ASSERT_NE(s1, nullptr);
    quire::rect bound;
    bound.m_x_max = 300.0f;
    bound.m_y_max = 200.0f;
    ASSERT_TRUE(m.movieRoot->start_drag(s1, true, true, bound));
    m.movieRoot->notify_mouse_state(250, 260, 1);
    int x = 0, y = 0, buttons = 0;
    m.Clip()->get_mouse_state(&x, &y, &buttons);
    EXPECT_EQ(std::vector<int>({x, y, buttons}), std::vector<int>({250, 260, 1}));
    m.Advance();
    // Centred on the mouse, held inside the bound (pixels, twips in the matrix).
    EXPECT_FLOAT_EQ(s1->get_matrix().m_[0][2], 250.0f * 20.0f);
    EXPECT_FLOAT_EQ(s1->get_matrix().m_[1][2], 200.0f * 20.0f);
    m.Clip()->stop_drag();
    m.movieRoot->notify_mouse_state(10, 10, 0);
    m.Advance();
    EXPECT_FLOAT_EQ(s1->get_matrix().m_[0][2], 250.0f * 20.0f);

    quire_test::LogCapture log;
    EXPECT_FALSE(m.movieRoot->start_drag(nullptr, false, false, bound));
    EXPECT_FALSE(m.movieRoot->get_mouse_state(&x, nullptr, &buttons));
    EXPECT_EQ(m.movieRoot->get_drag_state().m_character, nullptr);
    EXPECT_EQ(log.Errors(),
              (std::vector<std::string>{"quire: startDrag without a character to drag\n",
                                        "quire: mouse state asked without y\n"}));
    // stop_drag belongs to the root clip; a child asking is logged and changes nothing.
    ASSERT_TRUE(m.movieRoot->start_drag(s1, false, false, bound));
    quire::cast_to<quire::sprite_instance>(s1)->stop_drag();
    EXPECT_EQ(m.movieRoot->get_drag_state().m_character, s1);
}

TEST(root, BufferedTextFieldsAreDrawnOnceAfterTheDisplayPass)
{
    LoadedClipsMovie m;
    ASSERT_NE(m.movieRoot.get(), nullptr);
    auto* field = static_cast<quire::edit_text_character*>(
        m.Clip()->create_text_field(quire::qu_string("title"), 70, 0, 0, 100, 20));
    m.movieRoot->set_text_buffering(true);
    m.movieRoot->display();
    EXPECT_EQ(field->get_draw_count(), 1);  // queued by the pass, drawn by the flush
    m.movieRoot->set_text_buffering(false);
    m.movieRoot->display();
    EXPECT_EQ(field->get_draw_count(), 2);
}

TEST(root, AMovieOfTheBundleLoadedIntoAClipPlaysThere)
{
    LoadedClipsMovie m;
    ASSERT_NE(m.movieRoot.get(), nullptr);
    m.Advance();
    m.recorder.Take();
    quire::character* slot = m.Child("s1");
    ASSERT_NE(slot, nullptr);
    const int depth = slot->get_depth();

    // Scripts name files relative to the movie's folder, which is inside the bundle.
    ASSERT_TRUE(MenuFileSystem::SetRoot(QUIRE_BUNDLE_DIR));
    m.owner->set_workdir("data/flash/");
    quire::as_environment* env = m.Clip()->get_environment();
    const quire::smart_ptr<quire::character> badge(
        env->load_file(quire::qu_string("badge.swf"), as_value("s1")));
    ASSERT_NE(badge.get(), nullptr);
    EXPECT_EQ(m.Child("s1"), badge.get());
    EXPECT_EQ(badge->get_depth(), depth);
    EXPECT_EQ(badge->get_frame_count(), 3);

    // It plays its own frames in its place, its blocks running with its name.
    Blocks seen;
    for (int frame = 0; frame < 4; ++frame)
    {
        m.Advance();
        for (const std::string& block : m.recorder.Take())
        {
            if (block.rfind("badge", 0) == 0)
            {
                seen.push_back(block);
            }
        }
    }
    EXPECT_EQ(seen, (Blocks{"badge0@s1", "badge1@s1", "badge2@s1", "badge0@s1"}));
    auto* clip = quire::cast_to<quire::sprite_instance>(badge.get());
    ASSERT_NE(clip, nullptr);
    EXPECT_NE(clip->get_display_list().get_character_by_name(quire::qu_string("plate")), nullptr);

    // Outside the folder nothing is opened.
    quire_test::LogCapture log;
    for (const char* url :
         {"../badge.swf", "/etc/badge.swf", "data/../../x.swf", "c:badge.swf", "file://badge.swf"})
    {
        EXPECT_EQ(env->load_file(quire::qu_string(url), as_value("s1")), nullptr) << url;
    }
    EXPECT_EQ(log.Errors().size(), 5u);
    EXPECT_EQ(m.Child("s1"), badge.get());
}

/// Runs the movie in bytes as the game would (loaded, placed on the 960 x 640 screen in each
/// scale mode, touched, advanced with catching up, drawn) and reports its frame time, whether
/// every mapped point stayed finite, and the player's log.
std::string RunHostileMovie(const std::vector<std::uint8_t>& bytes)
{
    quire_test::LogCapture log;
    const quire::smart_ptr<quire::player> owner(new quire::player);
    const quire::smart_ptr<quire::movie_def_impl> movie(new quire::movie_def_impl(0, 1));
    movie->set_player(owner.get());
    movie->read(quire_test::MakeMemoryFile(bytes).release());
    quire::smart_ptr<quire::root> movieRoot(movie->create_instance());
    if (!movieRoot)
    {
        return "no root";
    }
    bool finite = true;
    movieRoot->set_display_viewport(0, 0, 960, 640);
    for (const quire::scale_mode mode :
         {quire::SCALE_STRETCH, quire::SCALE_COVER, quire::SCALE_FIT})
    {
        movieRoot->set_display_bounds(0, 0, 960, 640, mode);
        quire::point touch{480.0f, 320.0f};
        movieRoot->screen_to_logical(&touch);
        quire::point corner{100.0f, 100.0f};
        movieRoot->logical_to_screen(&corner);
        finite = finite && std::isfinite(touch.m_x) && std::isfinite(touch.m_y) &&
                 std::isfinite(corner.m_x) && std::isfinite(corner.m_y);
    }
    for (int call = 0; call < 5; ++call)
    {
        movieRoot->advance(0.5f, true);
        movieRoot->display();
    }
    std::ostringstream text;
    text << movieRoot->get_frame_time() << " " << (finite ? "finite" : "not-finite");
    for (const std::string& line : log.Errors())
    {
        text << " | " << line;
    }
    movieRoot = nullptr;
    owner->clear_unused_instances();
    owner->clear_heap();
    return text.str();
}

TEST(root, HostileFrameRatesAndSizesArePacedAndMappedWithinBounds)
{
    constexpr std::size_t CHILD_BUDGET_BYTES = 256u << 20;
    const struct
    {
        const char* name;
        const char* header;
        const char* frameTime;
        const char* logged;
    } cases[] = {
        {"rate_zero", R"("frame_size": [0, 9600, 0, 7200], "frame_rate": 0)", "1",
         "frame rate 0 of the movie is paced at 1"},
        {"rate_max", R"("frame_size": [0, 9600, 0, 7200], "frame_rate": 255.99)", "0.00833333",
         "frame rate 255.988 of the movie is paced at 120"},
        {"size_zero", R"("frame_size": [0, 0, 0, 0], "frame_rate": 30)", "0.0333333", ""},
        {"size_negative", R"("frame_size": [9600, 0, 7200, 0], "frame_rate": 30)", "0.0333333", ""},
        {"size_thin", R"("frame_size": [0, 20, 0, 1073741823], "frame_rate": 30)", "0.0333333", ""},
        {"size_huge", R"("frame_size": [-1073741824, 1073741823, -1073741824, 1073741823],
                         "frame_rate": 30)",
         "0.0333333", ""},
    };
    std::vector<quire_test::MovieSource> sources;
    for (const auto& c : cases)
    {
        sources.push_back({std::string("root_hostile_") + c.name,
                           std::string(R"({"version": 8, )") + c.header +
                               R"(, "tags": [{"tag": "ShowFrame"}, {"tag": "End"}]})"});
    }
    const std::vector<std::vector<std::uint8_t>> movies = quire_test::WriteMovies(sources);
    ASSERT_EQ(movies.size(), std::size(cases));
    for (std::size_t i = 0; i < movies.size(); ++i)
    {
        ASSERT_FALSE(movies[i].empty()) << cases[i].name;
        const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
            CHILD_BUDGET_BYTES, [&movies, i] { return RunHostileMovie(movies[i]); });
        ASSERT_TRUE(outcome.returned) << cases[i].name << ": " << outcome.ending;
        EXPECT_EQ(outcome.text.rfind(std::string(cases[i].frameTime) + " finite", 0), 0u)
            << cases[i].name << ": " << outcome.text;
        EXPECT_NE(outcome.text.find(cases[i].logged), std::string::npos)
            << cases[i].name << ": " << outcome.text;
    }
}

}  // namespace
