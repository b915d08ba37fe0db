#include "ferrix/gui/CGUITTFont.h"

#include "gui/GUITestDevice.h"

#include <gtest/gtest.h>

namespace
{

using namespace ferrix::gui;
using ferrix::core::dimension2d;
using ferrix::core::rect;
using ferrix::core::s32;
using ferrix::core::u32;
using ferrix::video::SColor;

constexpr const char* FONT_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct CGUITTFontTest : ::testing::Test
{
    CGUITTFont& font() { return *device->environment->getTTFont(FONT_FILE, 14); }

    boost::intrusive_ptr<testing_support::GUITestDevice> device{
        new testing_support::GUITestDevice(), false};
};

TEST_F(CGUITTFontTest, AdvancesFollowGlyphsSpaceWidthAndSize)
{
    ASSERT_NE(device->environment->getTTFont(FONT_FILE, 14), nullptr);
    EXPECT_EQ(font().getType(), EGFT_CUSTOM);
    EXPECT_EQ(font().getAdvance(L' '), 7);
    EXPECT_EQ(font().getAdvance(0xE000), 14) << "no glyph at or above 0x2000";
    EXPECT_EQ(font().getAdvance(1), 0);
    EXPECT_EQ(font().getDimension(L""), (dimension2d<s32>(0, 14)));
    font().setSpaceWidth(5);
    EXPECT_EQ(font().getAdvance(L' '), 5);
    font().setTracking(-3);
    EXPECT_EQ(font().getTracking(), 0);
    font().setTracking(2);
    EXPECT_EQ(font().getDimension(L"  "), (dimension2d<s32>(10, 14))) << "no tracking on top";
    EXPECT_EQ(font().getCharacterFromPos(L"  ", 0), 0);
    EXPECT_EQ(font().getCharacterFromPos(L"  ", 8), 1);
    EXPECT_EQ(font().getCharacterFromPos(L"  ", 15), -1);
}

TEST_F(CGUITTFontTest, GlyphImagesAreSquarePowersOfTwoAboveTheBitmap)
{
    for (const wchar_t c : {L'W', L'i', L'g', L'.'})
    {
        const CGUITTGlyph* glyph = font().getGlyph(font().getGlyphByValue(c));
        ASSERT_NE(glyph, nullptr);
        ASSERT_TRUE(glyph->cached);
        const s32 side = glyph->imageSideX;
        EXPECT_EQ(side, glyph->imageSideY);
        EXPECT_GT(side, glyph->bitmapWidth);
        EXPECT_GT(side, glyph->bitmapRows);
        EXPECT_EQ(side & (side - 1), 0);
        EXPECT_TRUE(side / 2 <= glyph->bitmapWidth || side / 2 <= glyph->bitmapRows)
            << static_cast<int>(c);
        EXPECT_EQ(glyph->texture->getWidth(), side);
    }
}

TEST_F(CGUITTFontTest, NarrowTextIsUTF8)
{
    EXPECT_EQ(decodeUTF8("\xC3\xA9"), (std::vector<u32>{0xE9}));
    EXPECT_EQ(decodeUTF8("a\x80"
                         "b"),
              (std::vector<u32>{'a', 0, 'b'}));
    EXPECT_EQ(decodeUTF8("\xE2\x82\xAC"), (std::vector<u32>{0x20AC}));
    EXPECT_EQ(decodeUTF8("\xE2\x82"), (std::vector<u32>{0x02 << 6 | 0x02}));
    EXPECT_EQ(font().getDimension("\xC3\xA9"), font().getDimension(L"\xE9"));
    EXPECT_EQ(font().getDimension("\x80"), (dimension2d<s32>(0, 14)));
    EXPECT_EQ(font().getCharacterFromPos("\xC3\xA9"
                                         "a",
                                         font().getAdvance(0xE9) + 1),
              1);
}

TEST_F(CGUITTFontTest, DrawingIsOpaqueUnlessTransparencyIsAsked)
{
    auto& quads = device->driver().quads;
    font().draw(L"A B", rect<s32>(0, 0, 100, 20), SColor(100, 255, 0, 0));
    ASSERT_EQ(quads.size(), 3u) << "the space's empty glyph is a quad too";
    EXPECT_EQ(quads[0].colors[0], SColor(255, 255, 0, 0));
    quads.clear();
    font().setTransparency(true);
    font().draw("A", rect<s32>(0, 0, 100, 20), SColor(100, 255, 0, 0));
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].colors[0], SColor(100, 255, 0, 0));
}

TEST_F(CGUITTFontTest, RegistrySharesFacesBetweenSizes)
{
    CGUIEnvironment& env = *device->environment;
    CGUITTFont* small = env.getTTFont(FONT_FILE, 10);
    CGUITTFont* large = env.getTTFont(FONT_FILE, 20);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    EXPECT_NE(small, large);
    EXPECT_EQ(env.getTTFont(FONT_FILE, 10), small);
    EXPECT_FALSE(env.removeTTFontFace(FONT_FILE)) << "fonts still use it";
    EXPECT_TRUE(env.removeTTFont(FONT_FILE, 10));
    EXPECT_FALSE(env.removeTTFont(FONT_FILE, 10));
    EXPECT_TRUE(env.removeTTFont(FONT_FILE, 20));
    EXPECT_FALSE(env.removeTTFontFace(FONT_FILE)) << "the last font took the face with it";
    EXPECT_EQ(env.getTTFont("/nonexistent/font.ttf", 14), nullptr);

    EXPECT_NE(env.addEmptySpriteBank("Icons"), nullptr);
    EXPECT_EQ(env.addEmptySpriteBank("Icons"), nullptr);
    EXPECT_EQ(env.getSpriteBank("Icons"), nullptr);
}

}  // namespace
