#include "ferrix/video/C2DDriver.h"

#include "ferrix/IDevice.h"
#include "ferrix/video/CMaterialRendererManager.h"
#include "support/video/RecordingDriver.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using namespace ferrix::video;
using ferrix::core::rect;
using ferrix::core::s32;
using testing_support::RecordingDriver;

struct DriverDeleter
{
    void operator()(IVideoDriver* driver) const { driver->drop(); }
};

class C2DDriverTest : public ::testing::Test
{
protected:
    boost::intrusive_ptr<ITexture> texture(s32 width, s32 height)
    {
        STextureDesc desc;
        desc.Width = width;
        desc.Height = height;
        return new CNullDriver::CTexture("t", m_driver.get(), desc);
    }
    CMaterial* current() const { return m_driver->getCurrentMaterial(); }
    const char* currentName() const { return current()->getRenderer()->getName().c_str(); }

    RecordingDriver::CallLog m_log;
    std::unique_ptr<RecordingDriver, DriverDeleter> m_driver{new RecordingDriver(m_log, nullptr)};
    boost::intrusive_ptr<C2DDriver> m_2d{new C2DDriver(m_driver.get()), false};
};

TEST_F(C2DDriverTest, ImageAtAPositionTakesThePositiveSourceSize)
{
    m_2d->draw2DImage(texture(64, 32), {10, 20}, rect<s32>(50, 40, 10, 30), nullptr,
                      SColor(0xFF00FF00u), false);
    ASSERT_EQ(m_driver->quads.size(), 1u);
    EXPECT_EQ(m_driver->quads[0].dest, rect<s32>(10, 20, 50, 30));
    EXPECT_EQ(m_driver->quads[0].source, rect<s32>(50, 40, 10, 30));
    EXPECT_EQ(m_driver->quads[0].colors[3].color, 0xFF00FF00u);

    m_2d->draw2DImage(texture(64, 32), {1, 2});
    EXPECT_EQ(m_driver->quads[1].dest, rect<s32>(1, 2, 65, 34));
    EXPECT_EQ(m_driver->quads[1].colors[0].color, 0xFFFFFFFFu);
    EXPECT_STREQ(currentName(), "Unlit Textured Blend No Depth");
}

TEST_F(C2DDriverTest, MaterialChoiceFollowsTextureAndAlphaFlag)
{
    EXPECT_FALSE(m_2d->set2DTexture(nullptr, true)->getRenderer()->getParameterCount());
    EXPECT_STREQ(currentName(), "Unlit Non Textured Blend No Depth");

    const auto first = texture(4, 4);
    const auto second = texture(8, 8);
    const auto alpha = m_2d->set2DTexture(first, true);
    EXPECT_STREQ(currentName(), "Unlit Textured Blend Texture Alpha No Culling No Depth");
    EXPECT_EQ(m_2d->set2DTexture(second, true), alpha);
    boost::intrusive_ptr<ITexture> bound;
    ASSERT_TRUE(alpha->getParameter(0, 0, bound));
    EXPECT_EQ(bound, second);

    m_2d->freeTextures();
    ASSERT_TRUE(alpha->getParameter(0, 0, bound));
    EXPECT_FALSE(bound);
    EXPECT_EQ(second->getReferenceCount(), 1);
}

TEST_F(C2DDriverTest, CornerColoursLandWhereTheCallerNamedThem)
{
    const SColor red(255, 255, 0, 0), green(255, 0, 255, 0), blue(255, 0, 0, 255),
        white(0xFFFFFFFFu);
    m_2d->draw2DRectangle(rect<s32>(0, 0, 4, 4), red, green, blue, white);
    const SColor array[4] = {red, green, blue, white};
    m_2d->draw2DImage(texture(4, 4), rect<s32>(0, 0, 4, 4), rect<s32>(0, 0, 4, 4), nullptr, array,
                      false);
    // The driver's corners: upper-left, lower-left, lower-right, upper-right.
    ASSERT_EQ(m_driver->quads.size(), 2u);
    const auto& rectangle = m_driver->quads[0].colors;
    EXPECT_EQ(rectangle[0], red);
    EXPECT_EQ(rectangle[1], green);
    EXPECT_EQ(rectangle[2], white);
    EXPECT_EQ(rectangle[3], blue);
    const auto& image = m_driver->quads[1].colors;
    EXPECT_EQ(image[2], blue);
    EXPECT_EQ(image[3], white);
    EXPECT_EQ(m_driver->quads[0].source, rect<s32>(0, 0, 0, 0));
}

TEST_F(C2DDriverTest, StaticFormsDoNothingWithoutADevice)
{
    C2DDriver::draw2DRectangle(m_driver.get(), SColor(0xFFFFFFFFu), rect<s32>(0, 0, 2, 2));
    C2DDriver::draw2DRectangle(nullptr, SColor(0xFFFFFFFFu), rect<s32>(0, 0, 2, 2));
    EXPECT_TRUE(m_driver->quads.empty());
}

}  // namespace
