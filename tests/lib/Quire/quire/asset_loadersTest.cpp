#include "QuireTestPaths.h"
#include "quire/abc_def.h"
#include "quire/font.h"
#include "quire/movie_def_impl.h"
#include "quire/player.h"
#include "quire/root.h"
#include "quire/shape_character_def.h"
#include "quire/sound_sample.h"
#include "quire/stream.h"
#include "quire/tag_loaders.h"
#include "support/BitWriter.h"
#include "support/QuireTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using quire::movie_def_impl;
using quire::qu_string;
using quire::smart_ptr;

smart_ptr<movie_def_impl> LoadFixture(const std::string& name, quire::player* owner)
{
    smart_ptr<movie_def_impl> movie(new movie_def_impl(0, 1));
    movie->set_player(owner);
    movie->read(quire_test::MakeMemoryFile(
                    quire_test::ReadFileBytes(std::string(QUIRE_FIXTURE_DIR) + "/" + name))
                    .release());
    return movie;
}

TEST(AssetLoadersTest, FontNamesByteCodeAndSoundsLoad)
{
    const smart_ptr<quire::player> owner(new quire::player);
    quire_test::LogCapture log;
    const smart_ptr<movie_def_impl> movie = LoadFixture("assets_movie.swf", owner.get());
    ASSERT_TRUE(movie->has_frames());
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();

    // DefineFontName renames the italic bold font plainly; the one naming no font does nothing.
    quire::font* named = movie->get_font(3);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->get_name(), qu_string("Caption Sans"));
    EXPECT_FALSE(named->is_italic() || named->is_bold());
    EXPECT_EQ(movie->get_exported_resource(qu_string("caption")), named);

    // The last block is kept under its name; an empty block has no classes.
    ASSERT_NE(movie->get_abc(), nullptr);
    EXPECT_EQ(movie->get_abc_name(), qu_string("frame1"));
    EXPECT_TRUE(movie->get_abc()->is_loaded());
    EXPECT_EQ(movie->get_abc()->get_class_constructor(qu_string("Main")), nullptr);

    // Without a sound handler a defined sound makes no sample.
    EXPECT_EQ(movie->get_sound_sample(4), nullptr);
    EXPECT_EQ(quire::get_sample_rate(2), 22050);
}

TEST(AssetLoadersTest, AHaxeMoviesEmbeddedSoundIsSkippedSilently)
{
    if (!QUIRE_HAVE_HAXE)
    {
        GTEST_SKIP() << "haxe was not found when the build was configured";
    }
    const smart_ptr<quire::player> owner(new quire::player);
    quire_test::LogCapture log;
    const smart_ptr<movie_def_impl> movie = LoadFixture("haxe_sound_movie.swf", owner.get());
    ASSERT_TRUE(movie->has_frames());
    // The sound's data (a few kilobytes) are stepped over: every byte of the file is read and
    // the byte code after the sound is kept.
    EXPECT_EQ(movie->get_loaded_bytes(), movie->get_file_bytes());
    ASSERT_NE(movie->get_abc(), nullptr);
    for (int id = 0; id < 16; ++id)
    {
        EXPECT_EQ(movie->get_sound_sample(id), nullptr) << id;
    }
    const smart_ptr<quire::root> movieRoot(movie->create_instance());
    ASSERT_NE(movieRoot.get(), nullptr);
    movieRoot->get_root_movie()->advance(0.1f);
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

/// An ExportAssets tag of (id, name) entries, header included.
std::vector<std::uint8_t> ExportTag(const std::vector<std::pair<int, std::string>>& entries)
{
    std::vector<std::uint8_t> body = {static_cast<std::uint8_t>(entries.size()), 0};
    for (const auto& [id, name] : entries)
    {
        body.push_back(static_cast<std::uint8_t>(id));
        body.push_back(0);
        body.insert(body.end(), name.begin(), name.end());
        body.push_back(0);
    }
    constexpr int EXPORT_ASSETS = 56;
    const int header = (EXPORT_ASSETS << 6) | static_cast<int>(body.size());
    std::vector<std::uint8_t> tag = {static_cast<std::uint8_t>(header & 0xFF),
                                     static_cast<std::uint8_t>(header >> 8)};
    tag.insert(tag.end(), body.begin(), body.end());
    return tag;
}

TEST(AssetLoadersTest, ExportsPreferFontsThenCharactersThenSounds)
{
    const smart_ptr<quire::player> owner(new quire::player);
    const smart_ptr<movie_def_impl> movie(new movie_def_impl(0, 1));
    const smart_ptr<quire::font> font(new quire::font(owner.get()));
    const smart_ptr<quire::shape_character_def> shape(new quire::shape_character_def);
    const smart_ptr<quire::sound_sample> sound(new quire::sound_sample(7));
    movie->add_font(1, font.get());
    movie->add_character(1, shape.get());
    movie->add_sound_sample(4, sound.get());

    quire::ensure_loaders_registered();
    quire::loader_function loader = nullptr;
    ASSERT_TRUE(quire::get_tag_loader(56, &loader));
    const std::unique_ptr<quire::qu_file> file =
        quire_test::MakeMemoryFile(ExportTag({{1, "Both"}, {4, "Click"}, {9, "Nothing"}}));
    quire::stream in(file.get());
    const int type = in.open_tag();
    quire_test::LogCapture log;
    loader(&in, type, movie.get());
    in.close_tag();

    EXPECT_EQ(movie->get_exported_resource(qu_string("Both")), font.get());
    EXPECT_EQ(movie->get_exported_resource(qu_string("Click")), sound.get());
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("don't know how to export resource 'Nothing'"),
              std::string::npos);
}

TEST(AssetLoadersTest, VariableLengthByteCodeNumbers)
{
    struct Case
    {
        std::vector<std::uint8_t> bytes;
        std::uint32_t value;
        int used;
    };
    const Case cases[] = {
        {{0x05}, 5, 1},
        {{0x81, 0x01}, 129, 2},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFFFFFFu, 5},  // the fifth byte gives 4 bits
        {{0x80, 0x80, 0x80, 0x80, 0x7F, 0x00}, 0xF0000000u, 5},
        {{0x80, 0x80}, 0, 0},  // runs past the bytes given
        {{}, 0, 0},
    };
    for (const Case& c : cases)
    {
        std::uint32_t value = 99;
        EXPECT_EQ(quire::read_vu30(&value, c.bytes.data(), static_cast<int>(c.bytes.size())),
                  c.used);
        EXPECT_EQ(value, c.value);
    }
}

}  // namespace
