// The GUI drawing on a real OpenGL ES 2.0 context (headless Mesa): pixel probes, no glyph
// goldens since FreeType renderings differ between versions.

#include "ferrix/gui/CGUIEnvironment.h"
#include "ferrix/gui/CGUITTFont.h"
#include "ferrix/gui/IGUIButton.h"
#include "ferrix/gui/IGUIFont.h"
#include "ferrix/gui/IGUIImage.h"
#include "ferrix/gui/IGUIListBox.h"
#include "ferrix/gui/IGUIScrollBar.h"
#include "ferrix/gui/IGUISkin.h"
#include "ferrix/gui/IGUIStaticText.h"
#include "ferrix/io/CFileSystem.h"
#include "ferrix/video/CImage.h"
#include "gui/GUIGLDevice.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

using namespace ferrix;
using namespace ferrix::gui;
using core::rect;
using core::s32;
using video::SColor;

constexpr s32 SIZE_PX = 64;

struct CGUIDrawingTest : ::testing::Test
{
    template <class Draw>
    boost::intrusive_ptr<video::CImage> frame(const Draw& draw)
    {
        return device->frame(draw);
    }
    static core::u32 red(const video::CImage& image, s32 x, s32 y)
    {
        return testing_support::GUIGLDevice::red(image, x, y);
    }
    /// The smallest rectangle (exclusive lower-right) holding every lit pixel.
    static rect<s32> inkBox(const video::CImage& image)
    {
        rect<s32> box(SIZE_PX, SIZE_PX, -1, -1);
        for (s32 y = 0; y < SIZE_PX; ++y)
        {
            for (s32 x = 0; x < SIZE_PX; ++x)
            {
                if (red(image, x, y) > 8)
                {
                    box.upperLeftCorner.x = std::min(box.upperLeftCorner.x, x);
                    box.upperLeftCorner.y = std::min(box.upperLeftCorner.y, y);
                    box.lowerRightCorner.x = std::max(box.lowerRightCorner.x, x + 1);
                    box.lowerRightCorner.y = std::max(box.lowerRightCorner.y, y + 1);
                }
            }
        }
        return box;
    }

    boost::intrusive_ptr<testing_support::GUIGLDevice> device{
        new testing_support::GUIGLDevice(SIZE_PX, SIZE_PX), false};
};

TEST_F(CGUIDrawingTest, ClassicFaceBlendsOverBlackAtItsAlpha)
{
    ASSERT_NE(device->environment, nullptr);
    const boost::intrusive_ptr<IGUISkin> classic =
        device->environment->createSkin(EGST_WINDOWS_CLASSIC);
    const auto shot = frame(
        [&] {
            classic->draw2DRectangle(nullptr, classic->getColor(EGDC_3D_FACE),
                                     rect<s32>(0, 0, 32, 32));
        });
    ASSERT_NE(shot, nullptr);
    EXPECT_NEAR(static_cast<int>(red(*shot, 16, 16)), 83, 1);
    EXPECT_EQ(red(*shot, 48, 48), 0u);
}

TEST_F(CGUIDrawingTest, TextInkStaysInsideItsBoxAndTheClip)
{
    ASSERT_NE(device->environment, nullptr);
    IGUIFont* builtIn = device->environment->getBuiltInFont();
    ASSERT_NE(builtIn, nullptr);
    const SColor white(255, 255, 255, 255);

    const core::dimension2d<s32> size = builtIn->getDimension(L"HAM");
    const auto plain = frame([&] { builtIn->draw(L"HAM", rect<s32>(4, 6, 60, 30), white); });
    ASSERT_NE(plain, nullptr);
    const rect<s32> ink = inkBox(*plain);
    ASSERT_TRUE(ink.isValid()) << "some ink was drawn";
    EXPECT_TRUE(
        rect<s32>(4, 6, 4 + size.width, 6 + size.height).isPointInside(ink.upperLeftCorner));
    EXPECT_LE(ink.lowerRightCorner.x, 4 + size.width);
    EXPECT_LE(ink.lowerRightCorner.y, 6 + size.height);

    const rect<s32> clip(8, 0, 14, 64);
    const auto clipped =
        frame([&] { builtIn->draw(L"HAM", rect<s32>(4, 6, 60, 30), white, false, false, &clip); });
    const rect<s32> clippedInk = inkBox(*clipped);
    ASSERT_TRUE(clippedInk.isValid());
    EXPECT_GE(clippedInk.upperLeftCorner.x, 8);
    EXPECT_LE(clippedInk.lowerRightCorner.x, 14);

    CGUITTFont* tt =
        device->environment->getTTFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 14);
    ASSERT_NE(tt, nullptr);
    const core::dimension2d<s32> ttSize = tt->getDimension(L"HIT");
    const auto ttShot = frame([&] { tt->draw(L"HIT", rect<s32>(3, 20, 60, 60), white); });
    const rect<s32> ttInk = inkBox(*ttShot);
    ASSERT_TRUE(ttInk.isValid());
    EXPECT_GE(ttInk.upperLeftCorner.x, 3);
    EXPECT_GE(ttInk.upperLeftCorner.y, 20);
    EXPECT_LE(ttInk.lowerRightCorner.x, 3 + ttSize.width);
    EXPECT_LE(ttInk.lowerRightCorner.y, 20 + ttSize.height);
}

TEST_F(CGUIDrawingTest, StaticTextFillsItsBackgroundAndInksItsText)
{
    ASSERT_NE(device->environment, nullptr);
    IGUIStaticText* text =
        device->environment->addStaticText(L"HI", rect<s32>(0, 0, 40, 32), false, false);
    text->setBackgroundColor(SColor(255, 100, 0, 0));
    text->setOverrideColor(SColor(255, 255, 255, 255));
    const auto shot = frame([&] { device->environment->drawAll(); });
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(red(*shot, 38, 30), 100u) << "background";
    EXPECT_EQ(red(*shot, 50, 50), 0u) << "outside";
    bool inked = false;
    for (s32 y = 0; y < 16; ++y)
        for (s32 x = 0; x < 20; ++x)
            inked = inked || red(*shot, x, y) > 200;
    EXPECT_TRUE(inked) << "text at the upper left";
}

TEST_F(CGUIDrawingTest, ButtonDrawsItsPaneInsideItsRectangle)
{
    ASSERT_NE(device->environment, nullptr);
    IGUIButton* button = device->environment->addButton(rect<s32>(8, 8, 40, 32));
    const auto released = frame([&] { device->environment->drawAll(); });
    ASSERT_NE(released, nullptr);
    EXPECT_GT(red(*released, 24, 20), 8u) << "pane";
    EXPECT_EQ(red(*released, 50, 50), 0u) << "outside";

    button->setDrawBorder(false);
    const auto bare = frame([&] { device->environment->drawAll(); });
    EXPECT_EQ(red(*bare, 24, 20), 0u) << "no pane without a border";
}

TEST_F(CGUIDrawingTest, ImageWithoutTextureShowsTheDarkShadow)
{
    ASSERT_NE(device->environment, nullptr);
    device->environment->addImage(rect<s32>(0, 0, 32, 32));
    const auto shot = frame([&] { device->environment->drawAll(); });
    ASSERT_NE(shot, nullptr);
    // 50 at alpha 101 over black.
    EXPECT_NEAR(static_cast<int>(red(*shot, 16, 16)), 20, 1);
    EXPECT_EQ(red(*shot, 48, 48), 0u);
}

TEST_F(CGUIDrawingTest, ScrollBarDrawsItsTrayAndThumbAtThePosition)
{
    ASSERT_NE(device->environment, nullptr);
    IGUISkin* skin = device->environment->getSkin();
    skin->setColor(EGDC_SCROLLBAR, SColor(255, 200, 0, 0));
    // 16 thick, 64 long: the thumb travels the 16 px between 16 and 48.
    IGUIScrollBar* bar = device->environment->addScrollBar(false, rect<s32>(0, 0, 16, 64));
    const auto top = frame([&] { device->environment->drawAll(); });
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(red(*top, 8, 40), 200u) << "tray below the thumb";
    EXPECT_NE(red(*top, 8, 24), 200u) << "thumb";
    EXPECT_EQ(red(*top, 40, 40), 0u) << "outside";

    bar->setPos(100);
    const auto end = frame([&] { device->environment->drawAll(); });
    EXPECT_EQ(red(*end, 8, 24), 200u) << "tray above the thumb";
    EXPECT_NE(red(*end, 8, 40), 200u) << "thumb at the end";
}

TEST_F(CGUIDrawingTest, ListBoxHighlightsTheSelectedRowOverItsBackground)
{
    ASSERT_NE(device->environment, nullptr);
    IGUISkin* skin = device->environment->getSkin();
    skin->setColor(EGDC_HIGH_LIGHT, SColor(255, 150, 0, 0));
    skin->setColor(EGDC_3D_HIGH_LIGHT, SColor(255, 40, 0, 0));
    IGUIListBox* box = device->environment->addListBox(rect<s32>(0, 0, 64, 64), nullptr, -1, true);
    box->addItem(L"I");
    box->addItem(L"I");
    box->setSelected(1);
    const s32 rowHeight = skin->getFont()->getDimension(L"A").height + 4;
    const auto shot = frame([&] { device->environment->drawAll(); });
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(red(*shot, 60, 1 + rowHeight + rowHeight / 2), 150u) << "selected row";
    EXPECT_EQ(red(*shot, 60, 1 + rowHeight / 2), 40u) << "background";
    EXPECT_EQ(red(*shot, 60, 60), 40u) << "below the items";
}

}  // namespace
