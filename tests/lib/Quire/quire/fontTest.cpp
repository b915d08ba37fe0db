// Font definitions: the writer's DefineFont2/3 from TrueType faces, haxe's embedded font, the
// glyph providers' order, hand-made tag bodies and damaged ones.
#include "quire/font.h"

#include "QuireTestPaths.h"
#include "quire/bitmap_glyph_provider.h"
#include "quire/glyph_provider.h"
#include "quire/movie_def_impl.h"
#include "quire/player.h"
#include "quire/player_context.h"
#include "quire/qu_file.h"
#include "quire/shape_character_def.h"
#include "quire/stream.h"
#include "support/AtlasRenderHandler.h"
#include "support/MemoryLimitedChild.h"
#include "support/QuireTestSupport.h"
#include "support/TagBody.h"

#include "Game/Menus/MenuFileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

using quire::font;
using quire::movie_def_impl;
using quire::smart_ptr;

smart_ptr<movie_def_impl> Load(const std::string& name, quire::player* owner, int createShapes)
{
    smart_ptr<movie_def_impl> movie(new movie_def_impl(0, createShapes));
    movie->set_player(owner);
    movie->read(quire_test::MakeMemoryFile(
                    quire_test::ReadFileBytes(std::string(QUIRE_FIXTURE_DIR) + "/" + name))
                    .release());
    return movie;
}

using quire_test::Body;
using quire_test::ReadTag;

/// A DefineFont2 body without outlines: two glyphs with codes 65 and 66, layout when asked
/// (advances 300 and 400, one kerning pair A, B of -50).
Body TwoGlyphFont(bool layout)
{
    Body b;
    b.u8(layout ? 0x80 : 0x00).u8(0).name("Plain").u16(2);
    b.u16(6).u16(6).u16(6);  // two offsets and the code table, all at the table's end
    b.u8('A').u8('B');
    if (layout)
    {
        b.u16(900).u16(200).u16(0).u16(300).u16(400);
        b.u8(0).u8(0);  // two empty RECTs (5-bit size 0)
        b.u16(1).u8('A').u8('B').u16(static_cast<std::uint16_t>(-50));
    }
    return b;
}

class font_test : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(MenuFileSystem::SetRoot(QUIRE_BUNDLE_DIR)); }

    quire_test::AtlasRenderHandler renderer;
};

TEST_F(font_test, WriterFontsCarryOutlinesCodesAndAdvancesOfTheFace)
{
    const smart_ptr<quire::player> owner(new quire::player);
    for (int createShapes : {0, 1})
    {
        SCOPED_TRACE(createShapes == 0 ? "with outlines" : "without outlines");
        quire_test::LogCapture log;
        const smart_ptr<movie_def_impl> movie = Load("fonts_movie.swf", owner.get(), createShapes);
        EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
        font* sans = movie->get_font(1);
        ASSERT_NE(sans, nullptr);
        EXPECT_EQ(sans->get_name(), quire::qu_string("_sans"));
        ASSERT_EQ(sans->get_glyph_count(), 5);
        // Codes in ascending order: A V a b Å.
        EXPECT_EQ(sans->get_glyph_index('A'), 0);
        EXPECT_EQ(sans->get_glyph_index(0xC5), 4);
        EXPECT_EQ(sans->get_glyph_index('z'), -1);
        // Liberation Sans: "A" 1366 of 2048 units, ascent 1854, descent 434.
        EXPECT_FLOAT_EQ(sans->get_advances()[0], 683.0f);
        EXPECT_FLOAT_EQ(sans->get_ascent(), 927.0f);
        EXPECT_FLOAT_EQ(sans->get_descent(), 217.0f);
        const bool outlines = createShapes == 0;
        for (int i = 0; i < 5; ++i)
        {
            EXPECT_EQ(sans->get_glyph_by_index(i) != nullptr, outlines) << i;
        }
        EXPECT_EQ(sans->get_glyph_by_index(5), nullptr);
        if (outlines)
        {
            // "A" is drawn within its em: about 0 to 683 wide, cap height above the baseline.
            quire::rect bounds{1e9f, -1e9f, 1e9f, -1e9f};
            for (const quire::path& p : sans->get_glyph_by_index(0)->get_paths())
            {
                for (const quire::edge& e : p.m_edges)
                {
                    bounds.m_x_min = std::min(bounds.m_x_min, e.m_ax);
                    bounds.m_x_max = std::max(bounds.m_x_max, e.m_ax);
                    bounds.m_y_min = std::min(bounds.m_y_min, e.m_ay);
                    bounds.m_y_max = std::max(bounds.m_y_max, e.m_ay);
                }
            }
            EXPECT_NEAR(bounds.m_x_min, 0.0f, 8.0f);
            EXPECT_NEAR(bounds.m_x_max, 683.0f, 8.0f);
            EXPECT_NEAR(bounds.m_y_min, -(1409.0f / 2.0f), 8.0f);
            EXPECT_NEAR(bounds.m_y_max, 0.0f, 1.0f);
        }
        // DefineFont3 carries a 20-times larger em.
        font* caption = movie->get_font(2);
        ASSERT_NE(caption, nullptr);
        EXPECT_TRUE(caption->is_bold());
        EXPECT_FALSE(caption->is_italic());
        ASSERT_EQ(caption->get_glyph_count(), 2);
        EXPECT_GT(caption->get_advances()[0], 10000.0f);
    }
}

TEST_F(font_test, AHaxeMadeMovieEmbedsItsFont)
{
    const std::string path = std::string(QUIRE_FIXTURE_DIR) + "/haxe_font_movie.swf";
    if (!std::filesystem::exists(path))
    {
        GTEST_SKIP() << "haxe is not installed: no haxe-made font movie";
    }
    const smart_ptr<quire::player> owner(new quire::player);
    quire_test::LogCapture log;
    const smart_ptr<movie_def_impl> movie = Load("haxe_font_movie.swf", owner.get(), 0);
    font* caption = nullptr;
    for (int id = 1; id < 10 && caption == nullptr; ++id)
    {
        caption = movie->get_font(id);
    }
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->get_name(), quire::qu_string("Liberation Sans"));
    EXPECT_GE(caption->get_glyph_count(), 52);
    for (char c : std::string("AZaz"))
    {
        const int index = caption->get_glyph_index(static_cast<std::uint16_t>(c));
        ASSERT_GE(index, 0) << c;
        EXPECT_NE(caption->get_glyph_by_index(index), nullptr) << c;
    }
    quire::glyph g;
    EXPECT_TRUE(caption->get_glyph(&g, 'A', 12));
    EXPECT_NEAR(g.m_advance, 683.0f * 20.0f, 20.0f * 8.0f);
}

TEST_F(font_test, GlyphsComeFromTheBitmapFontThenTrueTypeThenTheTables)
{
    smart_ptr<quire::player_context> context(new quire::player_context);
    context->create_glyph_providers(512, 512, 256, 256);
    const smart_ptr<quire::player> owner(new quire::player(context.get()));
    // The player watches both atlases' generations.
    EXPECT_NE(owner->get_glyph_cache_generations(0), nullptr);
    EXPECT_NE(owner->get_glyph_cache_generations(1), nullptr);
    struct Case
    {
        const char* name;
        char code;
        quire::bitmap_info* image;
        int unitsPerEm;
        float height;
    } cases[] = {
        {"Symbol", '"', context->get_bitmap_glyph_provider()->get_texture_cache()->get_bitmap(),
         1024, 1024.0f},
        {"_sans", 'B', context->get_glyph_provider()->get_texture_cache()->get_bitmap(), 2048,
         2288.0f},
        {"Plain", 'B', nullptr, 1, 0.0f},
    };
    quire_test::LogCapture log;  // "Plain" has no file
    for (const Case& c : cases)
    {
        smart_ptr<font> f(new font(owner.get()));
        ReadTag(48, TwoGlyphFont(true), [&](quire::stream* in) { f->read(in, 48, nullptr); });
        f->set_plain_name(quire::qu_string(c.name));
        quire::glyph g;
        ASSERT_TRUE(f->get_glyph(&g, static_cast<std::uint16_t>(c.code), 16)) << c.name;
        EXPECT_EQ(g.m_bitmap.get(), c.image) << c.name;
        EXPECT_EQ(g.m_glyph_index, c.image == nullptr ? 1 : -1) << c.name;
        if (c.image == nullptr)
        {
            EXPECT_FLOAT_EQ(g.m_advance, 400.0f);
            EXPECT_FALSE(f->get_glyph(&g, 'C', 16));
        }
        EXPECT_EQ(f->get_units_per_em(), c.unitsPerEm) << c.name;
        EXPECT_FLOAT_EQ(f->get_height(), c.height) << c.name;
    }
}

TEST_F(font_test, TablesWithoutLayoutKerningInfoAndZones)
{
    const smart_ptr<quire::player> owner(new quire::player);
    smart_ptr<font> laidOut(new font(owner.get()));
    ReadTag(48, TwoGlyphFont(true), [&](quire::stream* in) { laidOut->read(in, 48, nullptr); });
    EXPECT_FLOAT_EQ(laidOut->get_kerning_adjustment('A', 'B'), -50.0f);
    EXPECT_FLOAT_EQ(laidOut->get_kerning_adjustment('B', 'A'), 0.0f);
    EXPECT_FLOAT_EQ(laidOut->get_ascent(), 900.0f);

    // Without layout every glyph advances 512, and 20 times that once zones are read.
    smart_ptr<font> bare(new font(owner.get()));
    ReadTag(48, TwoGlyphFont(false), [&](quire::stream* in) { bare->read(in, 48, nullptr); });
    quire::glyph g;
    ASSERT_TRUE(bare->get_glyph(&g, 'A', 12));
    EXPECT_FLOAT_EQ(g.m_advance, 512.0f);
    Body zones;
    zones.u8(0x40);  // hint 1
    zones.u8(1).u16(0x3C00).u16(0x4000).u8(3);
    zones.u8(0).u8(0);
    ReadTag(73, zones, [&](quire::stream* in) { bare->read_font_alignzones(in, 73); });
    EXPECT_EQ(bare->get_csm_hint(), 1);
    ASSERT_EQ(bare->get_zone_records().size(), 2u);
    EXPECT_EQ(bare->get_zone_records()[0].m_zones.size(), 1u);
    ASSERT_TRUE(bare->get_glyph(&g, 'B', 12));
    EXPECT_FLOAT_EQ(g.m_advance, 10240.0f);

    // Font info renames and restyles; on a font of 0 glyphs it reads no codes.
    Body info;
    info.name("Info Sans").u8(0x04 | 0x02 | 0x01).u16('Q').u16('R');
    ReadTag(13, info, [&](quire::stream* in) { bare->read_font_info(in, 13); });
    EXPECT_EQ(bare->get_name(), quire::qu_string("Info Sans"));
    EXPECT_TRUE(bare->is_italic() && bare->is_bold() && bare->has_wide_codes());
    EXPECT_EQ(bare->get_glyph_index('R'), 1);
    smart_ptr<font> empty(new font(owner.get()));
    ReadTag(62, Body(info).u8(0), [&](quire::stream* in) { empty->read_font_info(in, 62); });
    EXPECT_EQ(empty->get_glyph_index('Q'), -1);

    // copy_from takes name, style and metrics, not the tables.
    smart_ptr<font> copy(new font(owner.get()));
    copy->copy_from(laidOut.get());
    EXPECT_EQ(copy->get_name(), quire::qu_string("Plain"));
    EXPECT_FLOAT_EQ(copy->get_ascent(), 900.0f);
    EXPECT_EQ(copy->get_glyph_count(), 0);
}

TEST_F(font_test, DamagedFontTagsAreRefusedWithOneLine)
{
    struct Case
    {
        const char* name;
        int tagType;
        Body body;
        int errors;
    };
    std::vector<Case> cases;
    cases.push_back({"DefineFont count past its tag", 10, Body().u16(0xFFFE), 1});
    cases.push_back(
        {"DefineFont2 count past its tag", 48, Body().u8(0).u8(0).name("x").u16(0xFFFF).u16(0), 1});
    cases.push_back({"wide offsets past its tag", 48,
                     Body().u8(0x88).u8(0).name("x").u16(1).u32(0x7FFFFFF0).u32(0x7FFFFFF0), 0});
    cases.push_back({"code table past its tag", 48,
                     Body().u8(0x04).u8(0).name("x").u16(3).u16(8).u16(8).u16(8).u16(8).u16('A'),
                     1});
    cases.push_back({"kerning count past its tag", 48,
                     Body()
                         .u8(0x80)
                         .u8(0)
                         .name("k")
                         .u16(1)
                         .u16(4)
                         .u16(4)
                         .u8('A')
                         .u16(0)
                         .u16(0)
                         .u16(0)
                         .u16(100)
                         .u8(0)
                         .u16(0xFFFF),
                     0});
    for (const Case& c : cases)
    {
        const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
            256u << 20,
            [&]
            {
                const smart_ptr<quire::player> owner(new quire::player);
                quire_test::LogCapture log;
                smart_ptr<font> f(new font(owner.get()));
                ReadTag(c.tagType, c.body,
                        [&](quire::stream* in) { f->read(in, c.tagType, nullptr); });
                return std::to_string(log.Errors().size()) + " " +
                       (log.Errors().empty() ? "" : log.Errors().front());
            });
        ASSERT_TRUE(outcome.returned) << c.name << ": " << outcome.ending;
        EXPECT_EQ(outcome.text.substr(0, outcome.text.find(' ')), std::to_string(c.errors))
            << c.name << ": " << outcome.text;
    }
}

}  // namespace
