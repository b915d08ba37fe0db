// The timeline of writer-made movies loaded by the player: queued action blocks, clip events,
// gotos and their deferred actions, with every block recorded in the order it runs.
#include "quire/as_function.h"
#include "quire/sprite_instance.h"
#include "support/ClipsMovie.h"
#include "support/MovieWriter.h"
#include "support/QuireTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using Blocks = std::vector<std::string>;
using quire_test::LoadedClipsMovie;

/// The names of the root clip's children in depth order.
std::string Children(quire::sprite_instance* clip)
{
    std::string names;
    quire::display_list& list = clip->get_display_list();
    for (int i = 0; i < list.size(); ++i)
    {
        names += (i > 0 ? " " : "") + std::string(list.get_character(i)->get_name().c_str());
    }
    return names;
}

TEST(sprite_instance_actions, FramesRunTheirActionsAfterTheFrameAndClipEventsFromTheirPlacing)
{
    LoadedClipsMovie m;
    ASSERT_NE(m.movieRoot.get(), nullptr);
    // Frame 0 ran when the root was made; its block waits for the first advance.
    EXPECT_EQ(m.recorder.Take(), Blocks{});
    m.Advance();
    EXPECT_EQ(m.Clip()->get_current_frame(), 0);
    EXPECT_EQ(m.recorder.Take(), (Blocks{"f0@_root", "load@s1"}));
    // onEnterFrame of the placing tag runs from the clip's second advance on.
    m.Advance();
    EXPECT_EQ(m.Clip()->get_current_frame(), 1);
    EXPECT_EQ(m.recorder.Take(), (Blocks{"f1@_root", "enter@s1"}));

    // An invisible clip stands still: no frame step, no actions, no onEnterFrame.
    m.Child("s1")->set_visible(false);
    m.Advance();
    EXPECT_EQ(m.recorder.Take(), (Blocks{"f2@_root"}));
    m.Clip()->set_visible(false);
    m.Advance();
    EXPECT_EQ(m.Clip()->get_current_frame(), 2);
    EXPECT_EQ(m.recorder.Take(), Blocks{});
    m.Clip()->set_visible(true);
    m.Child("s1")->set_visible(true);
    m.Advance();
    EXPECT_EQ(m.Clip()->get_current_frame(), 3);
    EXPECT_EQ(m.recorder.Take(), (Blocks{"f3@_root", "enter@s1"}));
}

TEST(sprite_instance_actions, GotosUndoOrStepFramesAndRunTheTargetActionsAtTheNextAdvance)
{
    LoadedClipsMovie m;
    for (int i = 0; i < 6; ++i)
    {
        m.Advance();
    }
    ASSERT_EQ(m.Clip()->get_current_frame(), 5);
    EXPECT_EQ(Children(m.Clip()), "s1 s2 s3 s4 s5 s6 panel hitzone");
    m.recorder.Take();

    // Back from 5 to 2: frames 5, 4 and 3 are undone in that order (their clips unload).
    EXPECT_TRUE(m.Clip()->goto_frame(2));
    EXPECT_EQ(m.recorder.Take(), (Blocks{"unload@s6", "unload@s5", "unload@s4"}));
    EXPECT_EQ(Children(m.Clip()), "s1 s2 s3 panel hitzone");
    EXPECT_EQ(m.Clip()->get_play_state(), quire::character::STOP);
    m.Advance();
    EXPECT_EQ(m.recorder.Take(), (Blocks{"f2@_root", "enter@s1"}));

    // Forward from 2 to 5: frames 3 and 4 place their clips without running their blocks.
    EXPECT_TRUE(m.Clip()->goto_frame(5));
    EXPECT_EQ(m.recorder.Take(), Blocks{});
    EXPECT_EQ(Children(m.Clip()), "s1 s2 s3 s4 s5 s6 panel hitzone");
    m.Advance();
    EXPECT_EQ(m.recorder.Take(), (Blocks{"f5@_root", "enter@s1"}));

    // To the current frame or outside the timeline: stopped, nothing else.
    m.Clip()->set_play_state(quire::character::PLAY);
    EXPECT_FALSE(m.Clip()->goto_frame(5));
    EXPECT_FALSE(m.Clip()->goto_frame(6));
    EXPECT_EQ(m.Clip()->get_play_state(), quire::character::STOP);
    m.Advance();
    EXPECT_EQ(m.recorder.Take(), (Blocks{"enter@s1"}));
}

TEST(sprite_instance_actions, TwelveChainedGotosRunInOneAdvanceAndTheThirteenthWaits)
{
    quire_test::LogCapture log;
    LoadedClipsMovie m("goto_chain_movie.swf");
    ASSERT_NE(m.movieRoot.get(), nullptr);
    m.Advance();
    EXPECT_EQ(m.recorder.Take(), (Blocks{"goto 1@_root"}));
    m.Advance();
    Blocks chain;
    for (int frame = 2; frame <= 13; ++frame)
    {
        chain.push_back("goto " + std::to_string(frame) + "@_root");
    }
    EXPECT_EQ(m.recorder.Take(), chain);
    EXPECT_EQ(m.Clip()->get_current_frame(), 13);
    const std::string cut = "stop recursive loop gotoAndPlay/gotoAndStop (more than 10)\n";
    EXPECT_EQ(std::count(log.Errors().begin(), log.Errors().end(), cut), 1);
    m.Advance();
    EXPECT_EQ(m.recorder.Take(), (Blocks{"end@_root"}));
    EXPECT_EQ(std::count(log.Errors().begin(), log.Errors().end(), cut), 1);
}

TEST(sprite_instance_actions, FrameNumbersOutsideTheDefinitionAreRefusedWithALogLine)
{
    quire_test::LogCapture log;
    LoadedClipsMovie m;
    m.Clip()->execute_frame_tags(6, false);
    m.Clip()->execute_frame_tags_reverse(-1);
    EXPECT_EQ(Children(m.Clip()), "s1 panel hitzone");
    EXPECT_EQ(log.Errors(),
              (std::vector<std::string>{
                  "sprite_instance::execute_frame_tags(): frame 6 outside 0..5\n",
                  "sprite_instance::execute_frame_tags_reverse(): frame -1 outside 0..5\n"}));
}

TEST(sprite_instance_actions, InitActionsAreCollectedOncePerFrameAndRunWhenAsked)
{
    const std::vector<std::uint8_t> bytes =
        quire_test::WriteMovie("init_actions_movie", R"({"version": 8, "tags": [
        {"tag": "DefineSprite", "id": 10, "tags": [{"tag": "ShowFrame"}]},
        {"tag": "DoAction", "actions": ["f0"]},
        {"tag": "DoInitAction", "sprite": 10, "actions": ["init0"]}, {"tag": "ShowFrame"},
        {"tag": "DoInitAction", "sprite": 10, "actions": ["init1"]},
        {"tag": "DoAction", "actions": ["f1"]}, {"tag": "ShowFrame"}, {"tag": "End"}]})");
    ASSERT_FALSE(bytes.empty());
    LoadedClipsMovie m(
        (std::string(quire_test::GENERATED_MOVIES) + "/init_actions_movie.swf").c_str());
    ASSERT_NE(m.movieRoot.get(), nullptr);
    // Frame 0's init block left the queue for the record; its own block stays queued.
    m.Clip()->do_init_actions();
    EXPECT_EQ(m.recorder.Take(), (Blocks{"init0@_root"}));
    m.Advance();
    m.Advance();
    EXPECT_EQ(m.recorder.Take(), (Blocks{"f0@_root", "f1@_root"}));
    // Frames run again collect nothing more.
    EXPECT_TRUE(m.Clip()->goto_frame(0));
    EXPECT_TRUE(m.Clip()->goto_frame(1));
    m.Clip()->do_init_actions();
    EXPECT_EQ(m.recorder.Take(), (Blocks{"init1@_root"}));
}

/// A frame script that notes each call among the recorded blocks.
struct NotingScript : quire::as_function
{
    explicit NotingScript(Blocks* blocks) : quire::as_function(nullptr), m_blocks(blocks) {}
    void operator()(const quire::fn_call&) override { m_blocks->push_back("script"); }
    Blocks* m_blocks;
};

TEST(sprite_instance_actions, CalledFrameActionsRunAtOnceAndFrameScriptsAfterTheirFrame)
{
    quire_test::LogCapture log;
    LoadedClipsMovie m;
    m.Advance();
    m.recorder.Take();
    m.Clip()->call_frame_actions(quire::as_value("3"));
    m.Clip()->call_frame_actions(quire::as_value(2.0));
    m.Clip()->call_frame_actions(quire::as_value(7.0));
    EXPECT_EQ(m.recorder.Take(), (Blocks{"f3@_root", "f1@_root"}));
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"error: call_frame('7') -- unknown frame\n"});

    const quire::smart_ptr<NotingScript> script(new NotingScript(&m.recorder.blocks));
    m.Clip()->add_script(2, script.get());
    m.Clip()->add_script(9, script.get());
    m.Advance();
    EXPECT_EQ(m.recorder.Take(), (Blocks{"f1@_root", "enter@s1"}));
    m.Advance();
    EXPECT_EQ(m.recorder.Take(), (Blocks{"f2@_root", "script", "enter@s1"}));
    m.Advance();
    EXPECT_EQ(m.recorder.Take(), (Blocks{"f3@_root", "enter@s1"}));
}

}  // namespace
