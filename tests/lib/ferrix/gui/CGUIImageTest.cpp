#include "gui/CGUIImage.h"

#include "ferrix/gui/IGUISkin.h"
#include "gui/GUITestDevice.h"
#include "io/CAttributes.h"

#include <gtest/gtest.h>

namespace
{

using namespace ferrix;
using namespace ferrix::gui;
using core::rect;
using core::s32;

struct CGUIImageTest : ::testing::Test
{
    /// A 2D texture of width x height (powers of two, not square).
    boost::intrusive_ptr<video::ITexture> texture(s32 width, s32 height)
    {
        video::STextureDesc desc;
        desc.Type = video::ETT_2D;
        desc.PixelFormat = video::EPF_A8R8G8B8;
        desc.Layout = video::ETL_LINEAR;
        desc.Width = width;
        desc.Height = height;
        desc.Depth = 1;
        device->driver().setFeatures(video::EDF_TEXTURE_2D | video::EDF_NON_SQUARE_TEXTURE);
        return device->driver().createTexture("picture", desc);
    }
    /// The 2D calls of one frame of the GUI.
    void drawFrame()
    {
        device->log.clear();
        device->driver().quads.clear();
        device->environment->drawAll();
    }

    boost::intrusive_ptr<testing_support::GUITestDevice> device{
        new testing_support::GUITestDevice(), false};
};

TEST_F(CGUIImageTest, TextureDrawsAtItsSizeOrStretchedAndNothingFillsDarkShadow)
{
    const boost::intrusive_ptr<video::ITexture> picture = texture(64, 32);
    ASSERT_NE(picture, nullptr);
    IGUIImage* image = device->environment->addImage(rect<s32>(10, 10, 110, 110));
    drawFrame();
    EXPECT_EQ(device->log, (std::vector<std::string>{
                               "draw2DRectangle " +
                               std::to_string(video::SColor(101, 50, 50, 50).color) + " 100x100"}));

    image->setImage(picture);
    drawFrame();
    auto& quads = device->driver().quads;
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].dest, rect<s32>(10, 10, 74, 42));
    EXPECT_EQ(quads[0].source, rect<s32>(0, 0, 64, 32));

    image->setScaleImage(true);
    image->setColor(video::SColor(128, 255, 0, 0));
    drawFrame();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].dest, rect<s32>(10, 10, 110, 110));
    EXPECT_EQ(quads[0].colors[3], video::SColor(128, 255, 0, 0));

    image->setVisible(false);
    drawFrame();
    EXPECT_TRUE(quads.empty());
}

TEST_F(CGUIImageTest, AddedAtAPositionTakesTheTextureSizeAndAttributesRoundTrip)
{
    const boost::intrusive_ptr<video::ITexture> icon = texture(16, 8);
    ASSERT_NE(icon, nullptr);
    IGUIImage* image = device->environment->addImage(icon, {5, 6});
    EXPECT_EQ(image->getRelativePosition(), rect<s32>(5, 6, 21, 14));
    EXPECT_TRUE(image->isAlphaChannelUsed());
    image->setScaleImage(true);
    image->setColor(video::SColor(100, 1, 2, 3));

    const boost::intrusive_ptr<io::CAttributes> attributes{
        new io::CAttributes(device->getVideoDriver()), false};
    image->serializeAttributes(attributes.get());
    auto* copy = static_cast<CGUIImage*>(device->environment->addImage(rect<s32>(0, 0, 1, 1)));
    copy->deserializeAttributes(attributes.get());
    EXPECT_NE(copy->getImage(), nullptr);
    EXPECT_EQ(copy->getColor(), video::SColor(100, 1, 2, 3));
    EXPECT_TRUE(copy->isImageScaled());
    EXPECT_TRUE(copy->isAlphaChannelUsed());
}

}  // namespace
