// Bitmap fonts: the sample bundle's "Symbol" font, hand-made ".fnt" files and damaged ones.
#include "quire/bitmap_glyph_provider.h"

#include "QuireTestPaths.h"
#include "quire/value_types.h"
#include "support/AtlasRenderHandler.h"
#include "support/MemoryLimitedChild.h"
#include "support/QuireTestSupport.h"

#include "Game/Menus/MenuFileSystem.h"
#include "io/IoTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using quire::bitmap_glyph_data;
using quire::bitmap_glyph_metrics;
using quire::default_bitmap_font_entity;
using quire::default_bitmap_glyph_provider;
using quire::fnt_status;

void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        out[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    }
}

/// A ".fnt" file: cell w x h, the given header values and glyph records.
struct FntFile
{
    std::uint32_t cellW = 2;
    std::uint32_t cellH = 2;
    std::uint32_t yOffset = 3;
    std::uint32_t lineHeight = 10;
    std::uint32_t spacing = 1;
    std::uint32_t firstCode = 65;
    std::vector<std::vector<std::uint8_t>> records;

    std::vector<std::uint8_t> Bytes() const
    {
        const std::size_t count = records.size();
        std::vector<std::uint8_t> out(40 + 4 * (count + 1), 0);
        Put32(out, 12, static_cast<std::uint32_t>(count));
        Put32(out, 16, cellW);
        Put32(out, 20, cellH);
        Put32(out, 24, yOffset);
        Put32(out, 28, lineHeight);
        Put32(out, 32, spacing);
        Put32(out, 36, firstCode);
        std::size_t offset = out.size();
        for (std::size_t i = 0; i <= count; ++i)
        {
            Put32(out, 40 + 4 * i, static_cast<std::uint32_t>(offset));
            if (i < count)
            {
                offset += records[i].size();
            }
        }
        for (const auto& record : records)
        {
            out.insert(out.end(), record.begin(), record.end());
        }
        return out;
    }
};

/// A record with ink columns left..right and packets.
std::vector<std::uint8_t> Record(std::uint16_t left, std::uint16_t right,
                                 std::vector<std::uint8_t> packets)
{
    std::vector<std::uint8_t> out = {
        static_cast<std::uint8_t>(left >> 8), static_cast<std::uint8_t>(left),
        static_cast<std::uint8_t>(right >> 8), static_cast<std::uint8_t>(right)};
    out.insert(out.end(), packets.begin(), packets.end());
    return out;
}

/// Each test runs over a bundle folder of its own.
class bitmap_fonts : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(MenuFileSystem::SetRoot(m_dir.path)); }

    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        const std::string path = m_dir.path + "/" + name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    testing_support::TempDir m_dir;
    quire_test::AtlasRenderHandler renderer;
};

TEST_F(bitmap_fonts, DecodesPacketsAndComputesMetrics)
{
    FntFile fnt;
    fnt.records.push_back(Record(0, 1, {0x81, 1, 2, 3, 4, 0x01, 5, 6, 7, 8, 9, 9, 9, 9}));
    fnt.records.push_back({});  // "B" has no glyph
    fnt.records.push_back(Record(2, 9, {0x83, 7, 7, 7, 7}));
    for (bool inMemory : {true, false})
    {
        SCOPED_TRACE(inMemory ? "in memory" : "by path");
        default_bitmap_glyph_provider provider(0, 0, inMemory);
        default_bitmap_font_entity font(&provider, Write("font.fnt", fnt.Bytes()).c_str());
        ASSERT_EQ(font.get_status(), fnt_status::OK);
        // Every bitmap font is 51.2 high: 1024 font units.
        EXPECT_FLOAT_EQ(font.get_height() * 20.0f, 1024.0f);
        bitmap_glyph_data data;
        bitmap_glyph_metrics metrics;
        ASSERT_TRUE(font.get_char_image(&data, 'A', 16, &metrics));
        ASSERT_EQ(data.m_width, 2);
        const std::uint8_t expected[16] = {1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9, 9};
        EXPECT_EQ(std::memcmp(data.m_pixels, expected, 16), 0);
        EXPECT_FALSE(font.get_char_image(&data, 'B', 16, &metrics));
        // Code first + N - 1 decodes, first + N does not.
        ASSERT_TRUE(font.get_char_image(nullptr, 'C', 16, &metrics));
        EXPECT_FALSE(font.get_char_image(nullptr, 'D', 16, &metrics));
        EXPECT_FALSE(font.get_char_image(nullptr, '@', 16, &metrics));
        // (1 + 1 + 9 - 2) x 1024 / 320 = 28.
        EXPECT_EQ(metrics.m_advance, 28);
        EXPECT_EQ(metrics.m_x_offset, 2);
        EXPECT_EQ(metrics.m_y_offset, 3);
    }
}

TEST_F(bitmap_fonts, RunPacketOf255RepeatsOnePixel128Times)
{
    FntFile fnt;
    fnt.cellW = 16;
    fnt.cellH = 8;
    fnt.records.push_back(Record(0, 15, {0xFF, 1, 2, 3, 4}));
    default_bitmap_glyph_provider provider(0, 0, true);
    default_bitmap_font_entity font(&provider, Write("run.fnt", fnt.Bytes()).c_str());
    bitmap_glyph_data data;
    ASSERT_TRUE(font.get_char_image(&data, 'A', 12, nullptr));
    for (int i = 0; i < 128; ++i)
    {
        EXPECT_EQ(data.m_pixels[i], data.m_pixels[0]);
    }
}

TEST_F(bitmap_fonts, SymbolOfTheBundleNeedsAnAtlasToDraw)
{
    ASSERT_TRUE(MenuFileSystem::SetRoot(QUIRE_BUNDLE_DIR));
    default_bitmap_glyph_provider provider(0, 0, true);
    quire::bitmap_font_entity* symbol = provider.get_font_entity("Symbol", false, false);
    ASSERT_NE(symbol, nullptr);
    // Names differing in letter case share the key; another style shares the file's entity.
    EXPECT_EQ(provider.get_font_entity("SYMBOL", false, false), symbol);
    EXPECT_EQ(provider.get_font_entity("Symbol", true, true), symbol);
    EXPECT_EQ(provider.get_font_entity("_sans", false, false), nullptr);  // not a ".fnt"
    quire_test::LogCapture log;
    quire::rect bounds;
    float advance = 0.0f;
    // Every later glyph, every frame, fails as quietly: the missing atlas is told once.
    EXPECT_EQ(symbol->get_char_image('!', 16, &bounds, &advance), nullptr);
    EXPECT_EQ(symbol->get_char_image('!', 16, &bounds, &advance), nullptr);
    EXPECT_EQ(symbol->get_char_image('"', 24, &bounds, &advance), nullptr);
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"bitmap texture cache not initialized\n"}));
}

TEST_F(bitmap_fonts, GlyphsGoIntoTheColourAtlas)
{
    ASSERT_TRUE(MenuFileSystem::SetRoot(QUIRE_BUNDLE_DIR));
    default_bitmap_glyph_provider provider(256, 256, true);
    quire::bitmap_font_entity* symbol = provider.get_font_entity("Symbol", false, false);
    ASSERT_NE(symbol, nullptr);
    quire::rect bounds;
    float advance = 0.0f;
    ASSERT_EQ(symbol->get_char_image('"', 16, &bounds, &advance),
              provider.get_texture_cache()->get_bitmap());
    EXPECT_GT(advance, 0.0f);
    EXPECT_GT(bounds.m_x_max, 0.5f);
    quire::rect region{-1, -1, -1, -1};
    provider.get_texture_cache()->get_glyph_region('"', symbol, 16, region);
    EXPECT_EQ(region.m_x_max - region.m_x_min, 16.0f);  // a 12 x 12 cell plus one
    const quire_test::LockableBitmap& atlas = *renderer.m_atlases.at(0);
    EXPECT_GT(atlas.inked(0, 0, 16, 16, 3), 40);
    EXPECT_EQ(atlas.at(2, 1, 0), 120);  // the heart's dark red rim, copied as stored
}

TEST_F(bitmap_fonts, AFullColourAtlasFlushesAndStartsAgain)
{
    ASSERT_TRUE(MenuFileSystem::SetRoot(QUIRE_BUNDLE_DIR));
    default_bitmap_glyph_provider provider(32, 32, true);  // room for four 12 x 12 cells
    quire::bitmap_font_entity* symbol = provider.get_font_entity("Symbol", false, false);
    ASSERT_NE(symbol, nullptr);
    quire::bitmap_glyph_texture_cache* atlas = provider.get_texture_cache();
    quire::rect region;
    for (std::uint16_t code : {'!', '"', '#', '%'})
    {
        atlas->get_glyph_region(code, symbol, 16, region);
    }
    ASSERT_EQ(atlas->get_used_count(), 4);
    const std::uint64_t generation = atlas->get_generation();
    atlas->get_glyph_region('!', symbol, 20, region);  // another size: another key
    EXPECT_EQ(renderer.Flushes(), 1);
    EXPECT_NE(atlas->get_generation(), generation);
    EXPECT_EQ(atlas->get_used_count(), 1);
    EXPECT_EQ(region.m_x_min, 0.0f);
    // A code without a glyph leaves the rectangle as it was.
    quire::rect untouched{-1, -1, -1, -1};
    atlas->get_glyph_region('$', symbol, 16, untouched);
    EXPECT_EQ(untouched.m_x_min, -1.0f);
}

TEST_F(bitmap_fonts, DamagedFilesAreRefusedWithOneLine)
{
    const FntFile good = []
    {
        FntFile f;
        f.records.push_back(Record(0, 1, {0x83, 1, 2, 3, 4}));
        return f;
    }();
    std::vector<std::uint8_t> base = good.Bytes();
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        fnt_status status;  ///< OK: opens, but the glyph is refused
    };
    auto with = [&](std::size_t at, std::uint32_t value)
    {
        std::vector<std::uint8_t> bytes = base;
        Put32(bytes, at, value);
        return bytes;
    };
    std::vector<std::uint8_t> cutRecord = base;
    cutRecord.pop_back();
    Put32(cutRecord, 44, static_cast<std::uint32_t>(cutRecord.size()));
    const Case cases[] = {
        {"short header", std::vector<std::uint8_t>(base.begin(), base.begin() + 30),
         fnt_status::TRUNCATED_HEADER},
        {"huge count", with(12, 0xFFFFFFFF), fnt_status::BAD_COUNT},
        {"count past the table", with(12, 40), fnt_status::BAD_COUNT},
        {"huge cell", with(16, 0x10000), fnt_status::BAD_CELL},
        {"empty cell", with(20, 0), fnt_status::BAD_CELL},
        {"zero line height", with(28, 0), fnt_status::ZERO_LINE_HEIGHT},
        {"offset past the file", with(44, 0x7FFFFFF0), fnt_status::BAD_OFFSETS},
        {"offset into the table", with(40, 8), fnt_status::BAD_OFFSETS},
        {"falling offsets", with(44, 40), fnt_status::BAD_OFFSETS},
        {"runs end before the cell", cutRecord, fnt_status::OK},
    };
    for (const Case& c : cases)
    {
        const std::string path = Write("damaged.fnt", c.bytes);
        const testing_support::ChildOutcome outcome = testing_support::RunWithMemoryLimit(
            256u << 20,
            [&]
            {
                quire_test::LogCapture log;
                default_bitmap_glyph_provider provider(0, 0, true);
                default_bitmap_font_entity font(&provider, path.c_str());
                bitmap_glyph_data data;
                const bool decoded = font.get_char_image(&data, 'A', 12, nullptr);
                return std::to_string(static_cast<int>(font.get_status())) + " " +
                       (decoded ? "decoded" : "refused") + " " +
                       std::to_string(log.Errors().size()) + " " +
                       (log.Errors().empty() ? "" : log.Errors().front());
            });
        ASSERT_TRUE(outcome.returned) << c.name << ": " << outcome.ending;
        EXPECT_EQ(outcome.text.substr(0, outcome.text.find(' ')),
                  std::to_string(static_cast<int>(c.status)))
            << c.name << ": " << outcome.text;
        EXPECT_NE(outcome.text.find("refused 1 bitmap font '" + path + "'"), std::string::npos)
            << c.name << ": " << outcome.text;
    }
}

}  // namespace
