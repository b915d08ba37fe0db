#include "quire/movie_def_impl.h"

#include "QuireTestPaths.h"
#include "quire/character.h"
#include "quire/execute_tag.h"
#include "quire/permanent_string.h"
#include "quire/player.h"
#include "quire/qu_file.h"
#include "quire/root.h"
#include "quire/sprite_definition.h"
#include "quire/sprite_instance.h"
#include "support/QuireTestSupport.h"

#include "Game/Menus/MenuFileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using quire::execute_tag;
using quire::movie_def_impl;
using quire::place_object_2;
using quire::smart_ptr;

std::vector<std::uint8_t> MovieBytes(const std::string& name)
{
    return quire_test::ReadFileBytes(std::string(QUIRE_FIXTURE_DIR) + "/" + name);
}

smart_ptr<movie_def_impl> LoadBytes(std::vector<std::uint8_t> bytes, quire::player* owner = nullptr)
{
    smart_ptr<movie_def_impl> movie(new movie_def_impl(0, 1));
    movie->set_player(owner);
    movie->read(quire_test::MakeMemoryFile(std::move(bytes)).release());
    return movie;
}

template <class T>
T* TagAs(const movie_def_impl& movie, int frame, int index)
{
    const quire::array<execute_tag*>& tags = movie.get_playlist(frame);
    return index < tags.size() ? dynamic_cast<T*>(tags[index]) : nullptr;
}

int CountContaining(const std::vector<std::string>& lines, const char* text)
{
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [text](const std::string& line)
                                          { return line.find(text) != std::string::npos; }));
}

TEST(MovieDefImplTest, TimelineOfPlaceRemoveAndLabels)
{
    ASSERT_TRUE(MenuFileSystem::SetRoot(QUIRE_FIXTURE_DIR));
    quire_test::LogCapture log;
    smart_ptr<movie_def_impl> movie(new movie_def_impl(0, 1));
    // Opened by name, the way the player opens movies.
    movie->read(new quire::qu_file("timeline_movie.swf", "rb"));

    EXPECT_EQ(movie->get_version(), 8);
    EXPECT_EQ(movie->get_frame_rate(), 12.5f);
    EXPECT_EQ(movie->get_frame_count(), 3);
    EXPECT_EQ(movie->get_width_pixels(), 241);
    EXPECT_EQ(movie->get_height_pixels(), 320);
    EXPECT_EQ(movie->get_loaded_bytes(), movie->get_file_bytes());
    EXPECT_TRUE(movie->is(quire::CLASS_MOVIE_DEFINITION) && movie->is(quire::CLASS_CHARACTER_DEF));

    // Frame 0: background, PlaceObject without colour transform, PlaceObject2 with everything.
    ASSERT_EQ(movie->get_playlist(0).size(), 3);
    auto* background = TagAs<quire::set_background_color>(*movie, 0, 0);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->m_color.m_b, 3);
    auto* first = TagAs<place_object_2>(*movie, 0, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_placeType, place_object_2::PLACE);
    EXPECT_EQ(first->m_matrix.m_[1][2], 40.0f);
    EXPECT_TRUE(first->m_hasCxform);
    EXPECT_EQ(first->m_cxform.m_[3][0], 1.0f);
    EXPECT_EQ(first->get_depth_id_of_replace_or_add_tag(), (1 << 16) | 1);
    auto* named = TagAs<place_object_2>(*movie, 0, 2);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->m_name, quire::s_static_strings.get("btn_play"));
    EXPECT_EQ(named->m_ratio, 65535);
    EXPECT_EQ(named->m_clipDepth, 5);
    EXPECT_EQ(named->m_cxform.m_[3][0], 0.5f);
    EXPECT_EQ(named->get_depth_id_of_replace_or_add_tag(), (2 << 16) | 0xFFFF);
    ASSERT_EQ(named->m_events.size(), 3);
    EXPECT_EQ(named->m_events[0].m_event.m_id, quire::event_id::PRESS);
    EXPECT_EQ(named->m_events[1].m_event.m_id, quire::event_id::RELEASE);
    EXPECT_EQ(named->m_events[0].m_actions, named->m_events[1].m_actions);
    EXPECT_EQ(named->m_events[2].m_event.m_id, quire::event_id::KEY_PRESS);
    EXPECT_EQ(named->m_events[2].m_event.m_key_code, 13);
    EXPECT_EQ(named->m_events[2].m_actions->get_length(), 2);

    // Frame 1: a move, a replace and a PlaceObject3, each pointing at what the depth had.
    auto* move = TagAs<place_object_2>(*movie, 1, 0);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->m_placeType, place_object_2::MOVE);
    EXPECT_EQ(move->m_previousMatrix, &first->m_matrix);
    EXPECT_EQ(move->get_depth_id_of_replace_or_add_tag(), -1);
    auto* replace = TagAs<place_object_2>(*movie, 1, 1);
    ASSERT_NE(replace, nullptr);
    EXPECT_EQ(replace->m_placeType, place_object_2::REPLACE);
    EXPECT_EQ(replace->m_previousCxform, &named->m_cxform);
    auto* third = TagAs<place_object_2>(*movie, 1, 2);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->m_tagType, 70);
    EXPECT_EQ(third->m_effect.m_blend_mode, 2);
    int frame = -1;
    EXPECT_TRUE(movie->get_labeled_frame(quire::qu_stringi("INTRO"), &frame));
    EXPECT_EQ(frame, 1);  // the later of two equal labels

    // Frame 2: removals, then the dictionary.
    auto* remove = TagAs<quire::remove_object_2>(*movie, 2, 0);
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->m_characterId, 1);
    auto* remove2 = TagAs<quire::remove_object_2>(*movie, 2, 1);
    ASSERT_NE(remove2, nullptr);
    EXPECT_EQ(remove2->m_depth, 3);
    EXPECT_EQ(remove2->m_characterId, -1);

    auto* sprite = quire::cast_to<quire::sprite_definition>(movie->get_character_def(3));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->get_frame_count(), 2);
    EXPECT_EQ(sprite->get_playlist(0).size(), 1);
    EXPECT_TRUE(sprite->get_playlist(1)[0]->is_remove_tag());
    EXPECT_TRUE(sprite->get_labeled_frame(quire::qu_stringi("Spin"), &frame));
    EXPECT_EQ(frame, 1);
    EXPECT_EQ(sprite->get_character_def(3), sprite);  // asks the movie
    EXPECT_EQ(movie->get_character_def(9), nullptr);  // defined inside a sprite: refused
    auto* empty = quire::cast_to<quire::sprite_definition>(movie->get_character_def(4));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->get_frame_count(), 1);
    EXPECT_EQ(quire::cast_to<quire::sprite_definition>(movie.get()), nullptr);

    EXPECT_EQ(movie->get_exported_resource("spinner"), sprite);
    EXPECT_EQ(movie->get_exported_resource("missing"), nullptr);
    ASSERT_NE(movie->get_symbol_class(3), nullptr);
    EXPECT_TRUE(*movie->get_symbol_class(0) == "Main");
    ASSERT_NE(movie->get_scene(0), nullptr);
    EXPECT_TRUE(*movie->get_scene(0) == "Scene 1");
    EXPECT_TRUE(*movie->get_frame_label(1) == "intro");

    EXPECT_EQ(CountContaining(log.Errors(), "add_character tag appears in sprite tags!"), 1);
    EXPECT_EQ(CountContaining(log.Errors(), "don't know how to export resource 'missing'"), 1);
    EXPECT_EQ(CountContaining(log.Messages(), "no tag loader for type 1000"), 1);
    EXPECT_EQ(CountContaining(log.Messages(), "frame name already assigned"), 1);
}

TEST(MovieDefImplTest, ClipEventFlagsFollowTheVersion)
{
    smart_ptr<movie_def_impl> movie = LoadBytes(MovieBytes("events_v5_movie.swf"));
    auto* place = TagAs<place_object_2>(*movie, 0, 0);
    ASSERT_NE(place, nullptr);
    ASSERT_EQ(place->m_events.size(), 1);
    EXPECT_EQ(place->m_events[0].m_event.m_id, quire::event_id::LOAD);
}

TEST(MovieDefImplTest, WriterAndHaxeMoviesLoad)
{
    for (const char* name : {"writer_movie.swf", "writer_movie_cws.swf", "haxe_movie.swf"})
    {
        SCOPED_TRACE(name);
        quire_test::LogCapture log;
        const smart_ptr<quire::player> owner(new quire::player);
        smart_ptr<movie_def_impl> movie = LoadBytes(MovieBytes(name), owner.get());
        EXPECT_EQ(movie->get_frame_count(), 1);
        EXPECT_EQ(movie->get_loaded_bytes(), movie->get_file_bytes());
        EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
        // Each plays: its root clip runs frame 0 and advances.
        const smart_ptr<quire::root> movieRoot(movie->create_instance());
        ASSERT_NE(movieRoot.get(), nullptr);
        movieRoot->get_root_movie()->advance(0.1f);
        EXPECT_EQ(movieRoot->get_root_movie()->get_current_frame(), 0);
        if (std::string(name) == "haxe_movie.swf")
        {
            EXPECT_NE(movie->get_symbol_class(0), nullptr);
            EXPECT_NE(movie->get_scene(0), nullptr);
            // Its ActionScript 3 byte code is kept for the interpreter.
            ASSERT_NE(movie->get_abc(), nullptr);
            EXPECT_GT(movie->get_abc()->get_code().size(), 0);
            EXPECT_EQ(CountContaining(log.Messages(), "no tag loader"), 0);
            EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
            continue;
        }
        auto* place = TagAs<place_object_2>(*movie, 0, 1);
        ASSERT_NE(place, nullptr);
        EXPECT_EQ(place->m_events.size(), 3);
        auto* sprite = quire::cast_to<quire::sprite_definition>(movie->get_character_def(2));
        ASSERT_NE(sprite, nullptr);
        int frame = -1;
        EXPECT_TRUE(sprite->get_labeled_frame(quire::qu_stringi("show"), &frame));
    }
}

TEST(MovieDefImplTest, ShapesDebugIdsVersionAndTagsWithoutADisplayAreReadInTheirTags)
{
    quire_test::LogCapture log;
    const smart_ptr<quire::player> owner(new quire::player);
    smart_ptr<movie_def_impl> movie = LoadBytes(MovieBytes("media_tags_movie.swf"), owner.get());
    EXPECT_EQ(movie->get_loaded_bytes(), movie->get_file_bytes());
    EXPECT_EQ(CountContaining(log.Messages(), "no tag loader"), 0);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{
                                "define_csm_textsetting_loader: can't find text w/ id 77\n"});
    const movie_def_impl::debug_id expectedId = {0, 1, 2,  3,  4,  5,  6,  7,
                                                 8, 9, 10, 11, 12, 13, 14, 15};
    EXPECT_EQ(movie->get_debug_id(), expectedId);
    int frame = -1;
    EXPECT_TRUE(movie->get_labeled_frame(quire::qu_stringi("after"), &frame));

    // The shape is defined with its bounds, and its placed instance reports them.
    quire::character_def* shape = movie->get_character_def(1);
    ASSERT_NE(shape, nullptr);
    quire::rect bound;
    shape->get_bound(&bound);
    EXPECT_EQ(bound.m_x_max - bound.m_x_min, 400.0f);
    EXPECT_EQ(bound.m_y_max - bound.m_y_min, 200.0f);
    const smart_ptr<quire::root> movieRoot(movie->create_instance());
    ASSERT_NE(movieRoot.get(), nullptr);
    auto* clip = quire::cast_to<quire::sprite_instance>(movieRoot->get_root_movie());
    ASSERT_NE(clip, nullptr);
    quire::as_value version;
    EXPECT_TRUE(clip->get_member(quire::qu_stringi("$version"), &version));
    EXPECT_STREQ(version.to_tu_string().c_str(), "LINUX");
    quire::character* placed = clip->get_display_list().get_character_at_depth(1);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->get_character_def(), shape);
    EXPECT_EQ(placed->get_width(), 400.0f);
    EXPECT_TRUE(log.Errors().size() == 1) << log.Errors().back();
}

TEST(MovieDefImplTest, DamagedMoviesAreCutWithALogLine)
{
    std::vector<std::uint8_t> truncated = MovieBytes("writer_movie.swf");
    truncated.resize(truncated.size() / 2);
    std::vector<std::uint8_t> truncatedCws = MovieBytes("writer_movie_cws.swf");
    truncatedCws.resize(truncatedCws.size() / 2);
    std::vector<std::uint8_t> badZlib = MovieBytes("writer_movie_cws.swf");
    for (size_t i = 30; i < badZlib.size(); ++i)
    {
        badZlib[i] = static_cast<std::uint8_t>(i * 37);
    }
    std::vector<std::uint8_t> badSignature = MovieBytes("writer_movie.swf");
    badSignature[0] = 'X';
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* error;
        int errorCount;
        int frames;
        bool cut;  // loading stops before the declared end
    } cases[] = {
        {"frames beyond the count", MovieBytes("overflow_frames_movie.swf"), "are dropped", 2, 1,
         false},
        {"tag ends past the data", MovieBytes("long_tag_movie.swf"), "past the end", 2, 1, true},
        {"end tag before the end", MovieBytes("early_end_movie.swf"), "hit stream-end tag", 1, 2,
         true},
        {"truncated", truncated, "", 1, 1, true},
        {"truncated compressed", truncatedCws, "", 1, 1, true},
        {"bad compressed data", badZlib, "inflater", 1, 1, true},
        {"bad signature", badSignature, "does not start with a SWF header", 1, 0, false},
        {"no header", {'F', 'W'}, "does not start with a SWF header", 1, 0, false},
    };
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        quire_test::LogCapture log;
        smart_ptr<movie_def_impl> movie = LoadBytes(c.bytes);
        EXPECT_EQ(movie->get_frame_count(), c.frames);
        EXPECT_GE(CountContaining(log.Errors(), c.error), c.errorCount);
        EXPECT_FALSE(log.Errors().empty());
        EXPECT_EQ(movie->get_loaded_bytes() < movie->get_file_bytes(), c.cut);
    }
}

TEST(MovieDefImplTest, OverflowingFramesKeepTheDeclaredOnes)
{
    quire_test::LogCapture log;
    smart_ptr<movie_def_impl> movie = LoadBytes(MovieBytes("overflow_frames_movie.swf"));
    EXPECT_EQ(movie->get_playlist(0).size(), 1);
    EXPECT_EQ(movie->get_playlist(1).size(), 0);
    auto* sprite = quire::cast_to<quire::sprite_definition>(movie->get_character_def(2));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->get_frame_count(), 1);
    EXPECT_EQ(sprite->get_playlist(0).size(), 0);
}

TEST(MovieDefImplTest, LongTagKeepsWhatCameBefore)
{
    quire_test::LogCapture log;
    smart_ptr<movie_def_impl> movie = LoadBytes(MovieBytes("long_tag_movie.swf"));
    EXPECT_NE(TagAs<quire::set_background_color>(*movie, 0, 0), nullptr);
    EXPECT_NE(movie->get_character_def(2), nullptr);
}

}  // namespace
