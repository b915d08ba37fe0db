#include "gui/CGUIFont.h"

#include "gui/GUITestDevice.h"
#include "support/CapturingLogger.h"

#include <gtest/gtest.h>

namespace
{

using namespace ferrix::gui;
using ferrix::core::dimension2d;
using ferrix::core::rect;
using ferrix::core::s32;
using ferrix::core::u32;
using ferrix::video::SColor;

struct CGUIFontTest : ::testing::Test
{
    CGUIFont& font() { return *static_cast<CGUIFont*>(device->environment->getBuiltInFont()); }
    s32 advance(wchar_t c)
    {
        const CGUIFont::SFontArea& a = font().getAreas()[font().getAreaFromCharacter(c)];
        return a.underhang + a.width + a.overhang + font().getKerningWidth();
    }

    boost::intrusive_ptr<testing_support::GUITestDevice> device{
        new testing_support::GUITestDevice(), false};
};

TEST_F(CGUIFontTest, BuiltInFontHoldsEveryCharacterAndTheIcons)
{
    ASSERT_NE(device->environment->getBuiltInFont(), nullptr);
    EXPECT_EQ(font().getType(), EGFT_BITMAP);
    EXPECT_EQ(font().getSpriteBank()->getSprites().size(), 247u);
    EXPECT_EQ(font().getAreas().size(), 247u);
    EXPECT_EQ(font().getLineHeight(), 10);
    EXPECT_EQ(font().getFallbackArea(), 0u);
    for (u32 c = 32; c <= 278; ++c)
    {
        ASSERT_EQ(font().getAreaFromCharacter(static_cast<wchar_t>(c)), c - 32) << c;
    }
    // The skin's icons are sprites of the same bank.
    IGUISkin* skin = device->environment->getSkin();
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->getSpriteBank(), font().getSpriteBank());
    EXPECT_EQ(skin->getFont(), &font());
}

TEST_F(CGUIFontTest, DimensionsSumTheAreasLineByLine)
{
    font().setKerningWidth(1);
    const s32 ab = advance(L'A') + advance(L'B');
    struct Case
    {
        const wchar_t* text;
        dimension2d<s32> size;
    };
    const Case cases[] = {{L"AB", {ab, 10}},
                          {L"A\nB", {std::max(advance(L'A'), advance(L'B')), 20}},
                          {L"A\r\nB", {std::max(advance(L'A'), advance(L'B')), 20}},
                          {L"", {0, 10}},
                          {L"\x270F", {advance(L' '), 10}}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(font().getDimension(c.text), c.size) << static_cast<int>(c.text[0]);
    }
    EXPECT_EQ(font().getDimension("AB"), (dimension2d<s32>(0, 0)));
    EXPECT_EQ(font().getCharacterFromPos(L"AB", 0), 0);
    EXPECT_EQ(font().getCharacterFromPos(L"AB", ab + 5), -1);
    EXPECT_EQ(font().getCharacterFromPos(L"", 0), -1);
}

TEST_F(CGUIFontTest, DrawingPlacesOneSpritePerCharacterAlongThePen)
{
    auto& quads = device->driver().quads;
    font().draw(L"AB", rect<s32>(10, 20, 110, 60), SColor(0xFFFFFFFFu), true, true);
    ASSERT_EQ(quads.size(), 2u);
    const dimension2d<s32> d = font().getDimension(L"AB");
    EXPECT_EQ(quads[0].dest.upperLeftCorner.x, 10 + ((100 - d.width) >> 1));
    EXPECT_EQ(quads[0].dest.upperLeftCorner.y, 20 + ((40 - 10) >> 1));
    EXPECT_EQ(quads[1].dest.upperLeftCorner.x, quads[0].dest.upperLeftCorner.x + advance(L'A'));

    quads.clear();
    font().draw("AB", rect<s32>(0, 0, 10, 10), SColor(0xFFFFFFFFu));
    EXPECT_TRUE(quads.empty());
}

TEST_F(CGUIFontTest, MoreLowerRightThanUpperLeftMarkersLoadsNothing)
{
    testing_support::CapturingLogger logger;
    const boost::intrusive_ptr<ferrix::video::CImage> image =
        new ferrix::video::CImage(ferrix::video::EPF_A8R8G8B8, dimension2d<s32>(8, 2));
    image->fill(SColor(255, 0, 255, 0));
    auto* pixels = reinterpret_cast<u32*>(image->getData());
    pixels[0] = 0x11111111u;  // upper-left marker
    pixels[1] = 0x22222222u;  // lower-right marker colour
    pixels[8 + 3] = 0x22222222u;
    pixels[8 + 5] = 0x22222222u;
    CGUIFont marked(device->environment.get(), "marked");
    EXPECT_FALSE(marked.loadTexture(image, "marked"));
    EXPECT_NE(logger.text().find("Either no upper or lower corner pixels"), std::string::npos);
}

}  // namespace
