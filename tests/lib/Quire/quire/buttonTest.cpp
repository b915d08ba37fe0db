// Buttons of a writer-made movie pressed through cursor samples: states, transitions, key
// conditions and actions run in the parent clip; damaged button and action records refused.
#include "quire/button.h"

#include "QuireTestPaths.h"
#include "support/ClipsMovie.h"
#include "support/CursorInput.h"
#include "support/MemoryLimitedChild.h"
#include "support/MovieWriter.h"
#include "support/QuireTestSupport.h"
#include "support/ShapeTestSupport.h"

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using Blocks = std::vector<std::string>;
using quire::button_character_instance;
using quire_test::LoadedClipsMovie;

/// The button "ok" inside the clip "panel" at (300, 100) pixels, 40 pixels square; its up and
/// hit records show shape 1, its down record shape 2, and it has no over record.
button_character_instance* OkButton(const LoadedClipsMovie& m)
{
    auto* panel = quire::cast_to<quire::sprite_instance>(m.Child("panel"));
    return panel != nullptr ? static_cast<button_character_instance*>(m.Child("ok", panel))
                            : nullptr;
}

TEST(button, PressDragOutAndReleaseThroughCursorSamplesRunActionsInTheParentClip)
{
    LoadedClipsMovie m;
    m.Advance();
    m.recorder.Take();
    button_character_instance* ok = OkButton(m);
    ASSERT_NE(ok, nullptr);
    quire_test::CursorInput cursor(m.movieRoot.get());

    // The hit zone (depth 60, elsewhere on the stage) hides the button below it.
    cursor.Sample(310, 110, true);
    cursor.Sample(310, 110, false);
    EXPECT_EQ(m.recorder.Take(), Blocks{});
    m.Child("hitzone")->set_visible(false);

    struct Step
    {
        float x, y;
        bool down;
        Blocks blocks;
        button_character_instance::mouse_state state;
    };
    const Step steps[] = {
        {310, 110, false, {}, button_character_instance::OVER},
        {310, 110, true, {"press@panel"}, button_character_instance::DOWN},
        // Dragged out while pressed, the button shows its over records.
        {10, 10, true, {"drag_out@panel"}, button_character_instance::OVER},
        {10, 10, false, {}, button_character_instance::UP},
        {339, 139, true, {"press@panel"}, button_character_instance::DOWN},
        {339, 139, false, {"release@panel"}, button_character_instance::OVER},
        {341, 110, false, {}, button_character_instance::UP},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i)
    {
        SCOPED_TRACE(i);
        cursor.Sample(steps[i].x, steps[i].y, steps[i].down);
        EXPECT_EQ(m.recorder.Take(), steps[i].blocks);
        EXPECT_EQ(ok->get_mouse_state_value(), steps[i].state);
    }
}

TEST(button, OverStateWithoutRecordsShowsNothingButStillHits)
{
    LoadedClipsMovie m;
    m.Child("hitzone")->set_visible(false);
    button_character_instance* ok = OkButton(m);
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->on_event(quire::event_id{quire::event_id::RELEASE, 0}));
    ASSERT_EQ(ok->get_mouse_state_value(), button_character_instance::OVER);
    quire::rect bound;
    ok->get_bound(&bound);
    EXPECT_EQ(bound.m_x_max - bound.m_x_min, 0.0f);
    EXPECT_TRUE(ok->hit_test(400.0f, 400.0f));
    EXPECT_EQ(m.Clip()->get_topmost_mouse_entity(6400.0f, 2400.0f), ok);
}

TEST(button, KeyConditionCode16AnswersThePageDownKey)
{
    LoadedClipsMovie m;
    button_character_instance* ok = OkButton(m);
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->has_keypress_event());
    const struct
    {
        int key;
        Blocks blocks;
    } cases[] = {{34, {"page_down@panel"}}, {33, {}}, {16, {}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        ok->on_event(quire::event_id{quire::event_id::KEY_PRESS, static_cast<std::uint8_t>(c.key)});
        EXPECT_EQ(m.recorder.Take(), c.blocks);
        EXPECT_EQ(ok->get_mouse_state_value(), button_character_instance::UP);
    }
}

TEST(button, ADefineButtonActionRunsOnReleaseOnlyAndARecordShowingItsButtonIsDropped)
{
    const std::vector<std::uint8_t> bytes =
        quire_test::WriteMovie("define_button_movie", R"({"version": 8, "tags": [
        {"tag": "DefineShape", "id": 1, "bounds": [0, 100, 0, 100], "fills": [{"solid": [1, 2, 3]}],
         "records": [{"style": {"move_to": [0, 0], "fill1": 1}}, {"line": [100, 0]},
         {"line": [0, 100]}, {"line": [-100, 0]}, {"line": [0, -100]}]},
        {"tag": "DefineButton", "id": 3, "records": [{"states": ["up", "hit"], "id": 1,
         "depth": 1}], "actions": ["clicked"]},
        {"tag": "DefineButton", "id": 4, "records": [{"states": ["up"], "id": 4, "depth": 1}]},
        {"tag": "PlaceObject2", "id": 3, "depth": 1, "name": "old"},
        {"tag": "PlaceObject2", "id": 4, "depth": 2, "name": "itself"}, {"tag": "ShowFrame"},
        {"tag": "End"}]})");
    ASSERT_FALSE(bytes.empty());
    quire_test::LogCapture log;
    LoadedClipsMovie m(
        (std::string(quire_test::GENERATED_MOVIES) + "/define_button_movie.swf").c_str());
    ASSERT_NE(m.movieRoot.get(), nullptr);
    // A button whose record shows the button itself shows nothing there instead of recursing.
    EXPECT_NE(m.Child("itself"), nullptr);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{
                                "quire: button 4: record 0 shows a character that contains it\n"});
    quire::character* old = m.Child("old");
    ASSERT_NE(old, nullptr);
    const quire::event_id::id_code events[] = {quire::event_id::ROLL_OVER, quire::event_id::PRESS,
                                               quire::event_id::DRAG_OUT, quire::event_id::RELEASE};
    Blocks ran;
    for (quire::event_id::id_code id : events)
    {
        old->on_event(quire::event_id{id, 0});
        for (const std::string& block : m.recorder.Take())
        {
            ran.push_back(std::to_string(id) + ":" + block);
        }
    }
    EXPECT_EQ(ran, Blocks{"2:clicked@_root"});
}

std::string LoadInChild(const std::string& name)
{
    quire_test::LogCapture log;
    quire::smart_ptr<quire::movie_def_impl> movie = quire_test::LoadMovieBytes(
        quire_test::ReadFileBytes(std::string(QUIRE_FIXTURE_DIR) + "/" +
                                  quire_test::GENERATED_MOVIES + "/" + name + ".swf"));
    auto* button = quire::cast_to<quire::button_character_definition>(movie->get_character_def(1));
    std::string text =
        button != nullptr ? "button with " + std::to_string(button->get_sounds().size()) + " sounds"
                          : "no button";
    text += " " + std::to_string(movie->get_playlist(0).size()) + " tags";
    for (const std::string& line : log.Errors())
    {
        text += "\n" + line;
    }
    return text;
}

TEST(button, DamagedButtonAndActionRecordsAreRefusedWithOneLogLine)
{
    struct Hostile
    {
        const char* name;
        std::string description;
        const char* expected;
        const char* logged;
    };
    // A DefineButton2 of button 1: one up record of character 1, then condition entries.
    const std::string records =
        "0100"
        "00"
        "0a00"
        "0101000100000000";
    const std::string pushA = "96030000610000";
    const Hostile cases[] = {
        {"whole_button",
         R"({"tags": [{"tag": "Raw", "code": 34, "hex": ")" + records +
             "0000"
             "0400" +
             pushA + R"("}, {"tag": "ShowFrame"}]})",
         "button with 0 sounds 0 tags", ""},
        {"button_sounds",
         R"({"tags": [{"tag": "Raw", "code": 34, "hex": ")" + records +
             "0000"
             "0400" +
             pushA +
             R"("}, {"tag": "Raw", "code": 17, "hex": "0100000000000500040300)"
             "0000"
             R"("},
             {"tag": "ShowFrame"}]})",
         "button with 4 sounds 0 tags", ""},
        {"button_sound_past_tag_end",
         R"({"tags": [{"tag": "Raw", "code": 34, "hex": ")" + records +
             "0000"
             "0400" +
             pushA +
             R"("}, {"tag": "Raw", "code": 17, "hex": "010000000000050009)"
             "01000000"
             R"("},
             {"tag": "ShowFrame"}]})",
         "button with 0 sounds 0 tags", "quire: button 1: sound 2 runs past its tag end"},
        {"button_records_past_tag_end",
         R"({"tags": [{"tag": "Raw", "code": 34, "hex": "010000000001010001"},
            {"tag": "ShowFrame"}]})",
         "no button 0 tags", "quire: button 1: records run past their tag end"},
        {"button_entry_size_short_of_its_actions",
         R"({"tags": [{"tag": "Raw", "code": 34, "hex": ")" + records +
             "0200"
             "0400" +
             pushA +
             "0000"
             "0800"
             "00"
             R"("}, {"tag": "ShowFrame"}]})",
         "no button 0 tags", "quire: button 1: action entry at 36 declares 2 bytes but holds more"},
        {"button_offset_past_tag_end",
         R"({"tags": [{"tag": "Raw", "code": 34, "hex": "010000ff000101000100000000"},
            {"tag": "ShowFrame"}]})",
         "no button 0 tags", "action entry at 281 lies outside its tag (36)"},
        {"button_actions_without_end",
         R"({"tags": [{"tag": "Raw", "code": 7, "hex": "010001010001000000960300006100"},
            {"tag": "ShowFrame"}]})",
         "no button 0 tags", "run past their tag end"},
        {"action_block_with_lying_length",
         R"({"tags": [{"tag": "Raw", "code": 12, "hex": "96ff00000000"}, {"tag": "ShowFrame"}]})",
         "no button 0 tags", "quire: action_buffer: action 0x96 of 255 bytes runs past its tag"},
    };
    std::vector<quire_test::MovieSource> sources;
    for (const Hostile& c : cases)
    {
        sources.emplace_back(c.name, c.description);
    }
    const std::vector<std::vector<std::uint8_t>> written = quire_test::WriteMovies(sources);
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        const Hostile& c = cases[i];
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(written[i].empty());
        const testing_support::ChildOutcome outcome =
            testing_support::RunWithMemoryLimit(256u << 20, [&c] { return LoadInChild(c.name); });
        ASSERT_TRUE(outcome.returned) << outcome.ending;
        std::istringstream lines(outcome.text);
        std::string first;
        std::getline(lines, first);
        EXPECT_EQ(first, c.expected) << outcome.text;
        EXPECT_NE(outcome.text.find(c.logged), std::string::npos) << outcome.text;
        int logLines = 0;
        for (std::string line; std::getline(lines, line);)
        {
            logLines += line.empty() ? 0 : 1;
        }
        EXPECT_EQ(logLines, *c.logged == '\0' ? 0 : 1) << outcome.text;
    }
}

}  // namespace
