// TrueType glyphs through the game's font mapping and the sample bundle's faces, rendered by
// FreeType into memory-backed atlases.
#include "quire/glyph_provider.h"

#include "QuireTestPaths.h"
#include "quire/bitmap_glyph_provider.h"
#include "quire/bitmap_info.h"
#include "quire/utf8.h"
#include "quire/value_types.h"
#include "support/AtlasRenderHandler.h"
#include "support/QuireTestSupport.h"

#include "Game/Menus/MenuFileSystem.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

using quire::glyph_provider;
using quire::glyph_texture_cache;

class glyph_provider_test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MenuFileSystem::SetRoot(QUIRE_BUNDLE_DIR));
        MenuFileSystem::SetLanguageSource(nullptr);
    }
    void TearDown() override { MenuFileSystem::SetLanguageSource(nullptr); }

    /// The rendered bitmap's pitch and rows of code at a pixel size.
    static std::pair<int, int> Rendered(quire::face_entity* face, char code, int size)
    {
        FT_Face ft = face->get_face();
        EXPECT_EQ(FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(size)), 0);
        EXPECT_EQ(FT_Load_Char(ft, static_cast<FT_ULong>(code), FT_LOAD_RENDER), 0);
        return {ft->glyph->bitmap.pitch, static_cast<int>(ft->glyph->bitmap.rows)};
    }

    quire_test::AtlasRenderHandler renderer;
};

TEST_F(glyph_provider_test, StyleKeysShareTheFaceOfOneFileAndMissingFontsAreLoggedOnce)
{
    glyph_provider provider(512, 512, false, 1.0f);
    ASSERT_TRUE(provider.is_ready());
    quire::face_entity* arial = provider.get_face_entity("Arial", false, false);
    ASSERT_NE(arial, nullptr);
    EXPECT_EQ(provider.get_face_entity("Arial", true, false), arial);
    quire::face_entity* sans = provider.get_face_entity("_sans", false, false);
    quire::face_entity* sansBold = provider.get_face_entity("_sans", true, false);
    ASSERT_NE(sans, nullptr);
    ASSERT_NE(sansBold, nullptr);
    EXPECT_NE(sans, sansBold);

    quire_test::LogCapture log;
    EXPECT_EQ(provider.get_face_entity("No Such Font", false, false), nullptr);
    EXPECT_EQ(provider.get_face_entity("No Such Font", false, false), nullptr);
    EXPECT_EQ(provider.get_char_image('A', "No Such Font", false, false, 12, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"can't find font file 'No Such Font'\n"});
}

TEST_F(glyph_provider_test, AFaceThatCannotBeOpenedIsRememberedAndLoggedOnce)
{
    // "Times New Roman" falls back to a system file this machine lacks: read from disk or
    // through the players' files, the face is refused once and not tried again.
    for (const bool inMemory : {false, true})
    {
        SCOPED_TRACE(inMemory);
        glyph_provider provider(512, 512, inMemory, 1.0f);
        quire_test::LogCapture log;
        EXPECT_EQ(provider.get_face_entity("Times New Roman", false, false), nullptr);
        EXPECT_EQ(provider.get_face_entity("Times New Roman", false, false), nullptr);
        EXPECT_EQ(
            provider.get_char_image('A', "Times New Roman", false, false, 12, nullptr, nullptr),
            nullptr);
        ASSERT_EQ(log.Errors().size(), 1u);
        EXPECT_NE(log.Errors()[0].find("times.ttf"), std::string::npos) << log.Errors()[0];
    }
}

TEST_F(glyph_provider_test, GlyphsLandInTheAtlasWithTheirPlacement)
{
    glyph_provider provider(512, 512, false, 1.0f);
    quire::rect bounds;
    float advance = 0.0f;
    quire::bitmap_info* image =
        provider.get_char_image('A', "_sans", false, false, 20, &bounds, &advance);
    glyph_texture_cache* atlas = provider.get_texture_cache();
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(image, atlas->get_bitmap());
    // Liberation Sans draws "A" 1366/2048 em wide: 683 units of the 1024-unit em, give or take
    // the pixel hinting rounds to (51 units at 20 pixels).
    EXPECT_NEAR(advance, 683.0f, 52.0f);
    EXPECT_GT(bounds.m_x_max, 0.5f);
    EXPECT_LE(bounds.m_x_max, 1.0f);
    EXPECT_GT(bounds.m_y_min, 0.5f);

    quire::face_entity* face = provider.get_face_entity("_sans", false, false);
    quire::rect region{-1, -1, -1, -1};
    atlas->get_glyph_region('A', face, 20, {}, region);
    const auto [pitch, rows] = Rendered(face, 'A', 20);
    int w = pitch + 1;
    int h = rows + 1;
    quire::texture_cache::get_region_size_requirement(w, h);
    EXPECT_EQ(region.m_x_max - region.m_x_min, static_cast<float>(w));
    EXPECT_EQ(region.m_y_max - region.m_y_min, static_cast<float>(h));
    const quire_test::LockableBitmap& pixels = *renderer.m_atlases.at(0);
    EXPECT_GT(pixels.inked(0, 0, w, h), 40);
    EXPECT_EQ(pixels.inked(w, 0, 512, 512), 0);
    // The second request is a hit: same rectangle, nothing new in the atlas.
    quire::rect again;
    atlas->get_glyph_region('A', face, 20, {}, again);
    EXPECT_EQ(again.m_x_min, region.m_x_min);
    EXPECT_EQ(atlas->get_used_count(), 1);
}

TEST_F(glyph_provider_test, OutlinesAndBlursAreSeparateWiderGlyphs)
{
    glyph_provider provider(512, 512, false, 1.0f);
    quire::face_entity* face = provider.get_face_entity("_sans", false, false);
    ASSERT_NE(face, nullptr);
    glyph_texture_cache* atlas = provider.get_texture_cache();
    const auto [pitch, rows] = Rendered(face, 'o', 16);
    struct Case
    {
        glyph_texture_cache::filter_info filter;
        int padX;
        int padY;
    } cases[] = {{{0, 0, 0}, 0, 0}, {{3, 0, 0}, 6, 6}, {{0, 4, 2}, 8, 4}, {{2, 4, 2}, 4, 4}};
    int plainInk = 0;
    for (const Case& c : cases)
    {
        quire::rect region;
        atlas->get_glyph_region('o', face, 16, c.filter, region);
        int w = pitch + 1 + c.padX;
        int h = rows + 1 + c.padY;
        quire::texture_cache::get_region_size_requirement(w, h);
        EXPECT_EQ(region.m_x_max - region.m_x_min, static_cast<float>(w))
            << int(c.filter.m_outline);
        EXPECT_EQ(region.m_y_max - region.m_y_min, static_cast<float>(h));
        const int ink = renderer.m_atlases.at(0)->inked(
            static_cast<int>(region.m_x_min), static_cast<int>(region.m_y_min),
            static_cast<int>(region.m_x_max), static_cast<int>(region.m_y_max));
        if (c.padX == 0)
        {
            plainInk = ink;
        }
        else
        {
            EXPECT_GT(ink, plainInk) << "a filtered glyph covers more pixels";
        }
    }
    EXPECT_EQ(atlas->get_used_count(), 4);
}

TEST_F(glyph_provider_test, AFullAtlasFlushesThenEvictsTheOldestThenResets)
{
    glyph_provider provider(64, 64, false, 1.0f);  // 16 blocks
    quire::face_entity* face = provider.get_face_entity("_sans", false, false);
    glyph_texture_cache* atlas = provider.get_texture_cache();
    for (char code = 'A'; code < 'A' + 16; ++code)
    {
        quire::rect region;
        atlas->get_glyph_region(static_cast<std::uint16_t>(code), face, 10, {}, region);
    }
    ASSERT_EQ(atlas->get_used_count(), 16);
    EXPECT_EQ(renderer.Flushes(), 0);
    const std::uint64_t generation = atlas->get_generation();
    quire::rect first;
    atlas->get_glyph_region('A', face, 10, {}, first);  // a hit renews nothing

    quire::rect region;
    atlas->get_glyph_region('z', face, 10, {}, region);
    EXPECT_EQ(renderer.Flushes(), 1);
    EXPECT_NE(atlas->get_generation(), generation);
    EXPECT_EQ(region.m_x_min, first.m_x_min);
    EXPECT_EQ(region.m_y_min, first.m_y_min);
    EXPECT_EQ(atlas->find_key(glyph_texture_cache::make_key('A', face, 10, {})), nullptr);

    // A glyph larger than the atlas: the atlas is emptied and the rectangle left as it was.
    quire::rect untouched{-1, -1, -1, -1};
    atlas->get_glyph_region('W', face, 120, {}, untouched);
    EXPECT_EQ(untouched.m_x_min, -1.0f);
    EXPECT_EQ(atlas->get_used_count(), 0);
}

TEST_F(glyph_provider_test, SizesDifferingBy256HaveKeysOfTheirOwn)
{
    const glyph_texture_cache::filter_info plain{};
    EXPECT_FALSE(glyph_texture_cache::make_key('a', nullptr, 12, plain) ==
                 glyph_texture_cache::make_key('a', nullptr, 268, plain));
    EXPECT_FALSE(quire::bitmap_glyph_texture_cache::make_key('a', nullptr, 12) ==
                 quire::bitmap_glyph_texture_cache::make_key('a', nullptr, 268));
    EXPECT_FALSE(glyph_texture_cache::make_key('a', nullptr, 12, plain) ==
                 glyph_texture_cache::make_key('a', nullptr, 12, {1, 0, 0}));
}

TEST_F(glyph_provider_test, WithoutAnAtlasEachGlyphHasItsOwnTexture)
{
    glyph_provider provider(0, 0, false, 1.0f);
    EXPECT_EQ(provider.get_texture_cache(), nullptr);
    quire::rect bounds;
    float advance = 0.0f;
    quire::bitmap_info* image =
        provider.get_char_image('g', "_serif", false, true, 18, &bounds, &advance);
    ASSERT_NE(image, nullptr);
    const int w = image->get_width();
    const int h = image->get_height();
    EXPECT_GE(w, 4);
    EXPECT_EQ(w & (w - 1), 0);
    EXPECT_EQ(h & (h - 1), 0);
    EXPECT_GT(bounds.m_x_max, 0.0f);
    EXPECT_LE(bounds.m_x_max, 1.0f);
    EXPECT_GT(advance, 0.0f);
    // Font sizes that give no pixel size draw nothing.
    EXPECT_EQ(provider.get_char_image('g', "_serif", false, true, 0, &bounds, &advance), nullptr);
}

TEST_F(glyph_provider_test, InMemoryFacesReadThroughThePlayersFiles)
{
    glyph_provider provider(128, 128, true, 1.0f);
    quire::rect region;
    ASSERT_NE(provider.get_char_image('K', "_typewriter", true, false, 14, &region, nullptr),
              nullptr);
}

/// The texts of a sheet of the bundle: a 16-bit count, then 16-bit lengths and UTF-8 bytes.
std::vector<std::string> ReadSheet(const std::filesystem::path& path)
{
    const std::vector<std::uint8_t> bytes = quire_test::ReadFileBytes(path.string());
    std::vector<std::string> texts;
    std::size_t at = 2;
    while (at + 2 <= bytes.size())
    {
        const std::size_t length = bytes[at] | (bytes[at + 1] << 8);
        at += 2;
        if (at + length > bytes.size())
        {
            break;
        }
        texts.emplace_back(reinterpret_cast<const char*>(bytes.data() + at), length);
        at += length;
    }
    return texts;
}

TEST_F(glyph_provider_test, EveryLanguageOfTheSampleTextsFindsItsGlyphs)
{
    struct Language
    {
        const char* folder;
        std::int32_t index;
        const char* fontName;  ///< what the language's movies draw with
    } languages[] = {{"en", 0, "_sans"},   {"fr", 1, "_sans"},   {"de", 2, "_sans"},
                     {"it", 3, "_sans"},   {"ja", 4, "Caption"}, {"ko", 5, "Caption"},
                     {"zh", 6, "Caption"}, {"es", 7, "_sans"}};
    std::int32_t current = 0;
    MenuFileSystem::SetLanguageSource([&current] { return current; });
    for (const Language& language : languages)
    {
        current = language.index;
        glyph_provider provider(512, 512, false, 1.0f);
        quire::face_entity* face = provider.get_face_entity(language.fontName, false, false);
        // The language menu names every language in its own script, drawn in "Arial".
        quire::face_entity* names = provider.get_face_entity("Arial", false, false);
        ASSERT_NE(face, nullptr) << language.folder;
        ASSERT_NE(names, nullptr);
        int checked = 0;
        const std::filesystem::path folder =
            std::filesystem::path(QUIRE_BUNDLE_DIR) / "text" / language.folder;
        for (const auto& sheet : std::filesystem::directory_iterator(folder))
        {
            for (const std::string& text : ReadSheet(sheet.path()))
            {
                const char* at = text.c_str();
                while (std::uint32_t code = quire::decode_next_unicode_character(&at))
                {
                    if (code < 0x20 || code > 0xFFFF)
                    {
                        continue;
                    }
                    ++checked;
                    const bool inNames = sheet.path().filename() == "save.txt" &&
                                         FT_Get_Char_Index(names->get_face(), code) != 0;
                    EXPECT_TRUE(FT_Get_Char_Index(face->get_face(), code) != 0 || inNames)
                        << language.folder << " " << sheet.path().filename() << " U+" << std::hex
                        << code;
                }
            }
        }
        EXPECT_GT(checked, 100) << language.folder;
    }
}

}  // namespace
