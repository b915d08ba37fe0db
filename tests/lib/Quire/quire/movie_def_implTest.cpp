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
#include "support/MemoryLimitedChild.h"
#include "support/MovieWriter.h"
#include "support/QuireTestSupport.h"

#include "Game/Menus/MenuFileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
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
        if (!QUIRE_HAVE_HAXE && std::string(name) == "haxe_movie.swf")
        {
            continue;  // haxe was not found when the build was configured
        }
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
            // Its ActionScript 3 byte code is read.
            ASSERT_NE(movie->get_abc(), nullptr);
            EXPECT_TRUE(movie->get_abc()->is_loaded());
            EXPECT_GT(movie->get_abc()->get_method_count(), 0);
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

TEST(MovieDefImplTest, DamagedMoviesAreCutOrRefusedWithTheirStatus)
{
    using status = movie_def_impl::load_status;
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
        int frames;
        status expected;
    } cases[] = {
        {"frames beyond the count", MovieBytes("overflow_frames_movie.swf"), "are dropped", 1,
         status::COMPLETE},
        {"tag ends past the data", MovieBytes("long_tag_movie.swf"), "past the end", 1,
         status::CUT},
        {"end tag before the end", MovieBytes("early_end_movie.swf"), "hit stream-end tag", 2,
         status::CUT},
        {"truncated", truncated, "cut at", 1, status::CUT},
        {"truncated compressed", truncatedCws, "cut at", 1, status::CUT},
        {"bad compressed data", badZlib, "inflater", 1, status::CUT},
        {"bad signature", badSignature, "does not start with a SWF header", 0, status::REFUSED},
        {"no header", {'F', 'W'}, "does not start with a SWF header", 0, status::REFUSED},
    };
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        quire_test::LogCapture log;
        smart_ptr<movie_def_impl> movie = LoadBytes(c.bytes);
        EXPECT_EQ(movie->get_frame_count(), c.frames);
        EXPECT_GE(CountContaining(log.Errors(), c.error), 1);
        EXPECT_EQ(movie->get_load_status(), c.expected);
        EXPECT_EQ(movie->get_load_reason().length() > 0, c.expected != status::COMPLETE);
        EXPECT_EQ(movie->get_loaded_bytes() < movie->get_file_bytes(), c.expected == status::CUT);
        EXPECT_EQ(movie->has_frames(), c.expected != status::REFUSED);
    }
}

/// A crafted movie declaring a huge size, and how reading it through the player must end.
struct HostileMovie
{
    const char* name;
    std::string description;
    const char* expected;  // "complete", "cut" or "refused"
    const char* logged;    // part of the line that says why
    int keepBytes = 0;     // when positive, the file is cut to this many bytes
    int corruptAt = -1;    // when not negative, this byte is inverted
    int randomTail = 0;    // bytes of noise appended to the file
};

/// The body of a DefineSprite holding sprites nested depth deep, as hex: from the outside in,
/// each body is an id, a frame count and the header of the next, whose body is 10 bytes
/// shorter; the innermost holds no tags.
std::string NestedSprites(int depth)
{
    constexpr std::uint8_t LONG_SPRITE_HEADER[] = {(39 << 6 | 0x3F) & 0xFF, 39 >> 2};
    std::vector<std::uint8_t> body;
    for (int level = depth; level > 1; --level)
    {
        body.insert(body.end(), {1, 0, 1, 0});
        body.insert(body.end(), std::begin(LONG_SPRITE_HEADER), std::end(LONG_SPRITE_HEADER));
        const auto innerLength = static_cast<std::uint32_t>(4 + 10 * (level - 2));
        for (int shift = 0; shift < 32; shift += 8)
        {
            body.push_back(static_cast<std::uint8_t>(innerLength >> shift));
        }
    }
    body.insert(body.end(), {1, 0, 1, 0});
    static const char DIGITS[] = "0123456789abcdef";
    std::string hex;
    for (std::uint8_t byte : body)
    {
        hex += DIGITS[byte >> 4];
        hex += DIGITS[byte & 15];
    }
    return hex;
}

/// Tags of count sprites, each declaring 65535 frames and holding none.
std::string LongSprites(int count)
{
    std::string tags;
    for (int id = 1; id <= count; ++id)
    {
        tags +=
            R"({"tag": "DefineSprite", "frame_count": 65535, "id": )" + std::to_string(id) + "},";
    }
    return tags;
}

/// Loads path through a player: "refused", "complete" or "cut", the most bytes the player
/// held meanwhile, then the log; a refused movie is asked for twice, since it is not kept.
std::string LoadThroughPlayer(const std::string& path)
{
    quire_test::LogCapture log;
    const smart_ptr<quire::player> owner(new quire::player);
    quire_test::ResetPeakBytes();
    const movie_def_impl* movie = owner->create_movie(path.c_str());
    const std::size_t peak = quire_test::PeakBytes();
    std::string text = movie == nullptr ? "refused"
                       : movie->get_load_status() == movie_def_impl::load_status::COMPLETE
                           ? "complete"
                           : "cut";
    if (movie == nullptr && owner->create_movie(path.c_str()) != nullptr)
    {
        text += " then kept";
    }
    text += "\n" + std::to_string(peak) + "\n";
    for (const std::string& line : log.Errors())
    {
        text += line;
    }
    return text;
}

quire::qu_file* OpenForReading(const char* path)
{
    return new quire::qu_file(path, "rb");
}

TEST(MovieDefImplTest, HostileMoviesAreRefusedOrCutWithinALimitedChild)
{
    constexpr std::size_t CHILD_BUDGET_BYTES = 256u << 20;
    // The player's fixed working buffers (read-ahead, inflater, tables, the built-in method
    // tables and classes of the script library), then a small multiple of the file: nothing a
    // movie declares is allocated before its bytes are seen.
    constexpr std::size_t FIXED_BYTES = 40u << 10;
    constexpr std::size_t BYTES_PER_FILE_BYTE = 16;
    const std::string showEnd = R"({"tag": "ShowFrame"}, {"tag": "End"})";
    const HostileMovie cases[] = {
        {"header_length", R"({"file_length": 4294967295, "tags": [)" + showEnd + "]}", "cut",
         "before the declared end"},
        {"abc_length",
         R"({"file_length": 4294967295, "tags": [{"tag": "DoABC", "name": "a",
            "hex": "10002e00", "length": 2147483632}, )" +
             showEnd + "]}",
         "cut", "tag 82 at 21 ends at 2147483647, past the end"},
        {"abc_length_below_the_buffer_cap",
         R"({"file_length": 4294967295, "tags": [{"tag": "DoABC", "name": "a",
            "hex": "10002e00", "length": 2147418106}, )" +
             showEnd + "]}",
         "cut", "tag 82 at 21 ends at 2147418133, past the end"},
        {"abc_length_cws",
         R"({"compressed": true, "file_length": 4294967295, "tags": [{"tag": "DoABC",
            "name": "a", "hex": "10002e00", "length": 2147483632}, )" +
             showEnd + "]}",
         "cut", "past the end"},
        {"lossless_65535x8200",
         R"({"tags": [{"tag": "DefineBitsLossless", "id": 1,
            "width": 65535, "height": 8200, "format": 5, "pixels": [[1, 2, 3]]}, )" +
             showEnd + "]}",
         "complete", "bitmap 1 (format 5, 65535 x 8200) refused"},
        {"native_length",
         R"({"file_length": 4294967295, "tags": [{"tag": "NativeImage",
            "id": 1, "width": 1, "height": 1, "hex": "00", "data_size": 2147483647,
            "length": 2147483647}, )" +
             showEnd + "]}",
         "cut", "tag 200 at 21 ends at"},
        {"native_zlib_size",
         R"({"tags": [{"tag": "NativeImage", "id": 1, "width": 1,
            "height": 1, "compressed": true, "hex": "00", "data_size": 2147483647}, )" +
             showEnd + "]}",
         "complete", "image 1 (1 x 1) of 2147483647 bytes does not fit"},
        {"negative_length",
         R"({"tags": [{"tag": "Raw", "code": 82, "hex": "00000000",
            "length": -16}, )" +
             showEnd + "]}",
         "refused", "tag 82 at 21 declares a negative length"},
        {"negative_length_in_sprite",
         R"({"tags": [{"tag": "DefineSprite", "id": 1, "tags": [
            {"tag": "Raw", "code": 9, "hex": "010203", "length": -1}]}, )" +
             showEnd + "]}",
         "refused", "holds a negative tag length"},
        {"ten_bytes", R"({"tags": [)" + showEnd + "]}", "refused", "cut short", 10},
        {"bad_zlib_header", R"({"compressed": true, "tags": [)" + showEnd + "]}", "refused",
         "holds no bytes", 0, 8},
        {"noise_after_header", R"({"file_length": 100000, "tags": []})", "cut", "", 0, -1, 4096},
        {"sprites_of_65535_frames", R"({"tags": [)" + LongSprites(2000) + showEnd + "]}",
         "complete", ""},
        {"sprites_nested_20000_deep",
         R"({"tags": [{"tag": "Raw", "code": 39, "hex": ")" + NestedSprites(20000) + "\"}, " +
             showEnd + "]}",
         "complete", "add_character tag appears in sprite tags!"},
    };
    std::vector<quire_test::MovieSource> sources;
    for (const HostileMovie& c : cases)
    {
        sources.emplace_back(c.name, c.description);
    }
    std::vector<std::vector<std::uint8_t>> written = quire_test::WriteMovies(sources);
    ASSERT_TRUE(MenuFileSystem::SetRoot(QUIRE_FIXTURE_DIR));
    quire::register_file_opener_callback(OpenForReading);
    std::uint32_t noise = 12345;
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        const HostileMovie& c = cases[i];
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t>& bytes = written[i];
        ASSERT_FALSE(bytes.empty());
        if (c.keepBytes > 0)
        {
            bytes.resize(static_cast<std::size_t>(c.keepBytes));
        }
        if (c.corruptAt >= 0)
        {
            bytes[static_cast<std::size_t>(c.corruptAt)] ^= 0xFF;
        }
        for (int n = 0; n < c.randomTail; ++n)
        {
            noise = noise * 1103515245u + 12345u;
            bytes.push_back(static_cast<std::uint8_t>(noise >> 16));
        }
        const std::string path = std::string(quire_test::GENERATED_MOVIES) + "/" + c.name + ".swf";
        std::ofstream(std::string(QUIRE_FIXTURE_DIR) + "/" + path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));

        const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
            CHILD_BUDGET_BYTES, [&path] { return LoadThroughPlayer(path); });
        ASSERT_TRUE(outcome.returned) << outcome.ending;
        std::istringstream lines(outcome.text);
        std::string loaded;
        std::size_t peak = 0;
        lines >> loaded >> peak;
        EXPECT_EQ(loaded, c.expected) << outcome.text;
        EXPECT_NE(outcome.text.find(c.logged), std::string::npos) << outcome.text;
        EXPECT_LE(peak, FIXED_BYTES + BYTES_PER_FILE_BYTE * bytes.size()) << outcome.text;
    }
    quire::register_file_opener_callback(nullptr);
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
