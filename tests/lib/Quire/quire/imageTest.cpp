#include "quire/image.h"

#include "support/QuireTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

TEST(ImageTest, PitchAndPixelLayoutByKind)
{
    struct Case
    {
        int width;
        int rgbPitch;
    } cases[] = {{4, 12}, {5, 16}, {1, 4}};
    for (const Case& c : cases)
    {
        std::unique_ptr<quire::image_rgb> rgb(quire::create_rgb(c.width, 2));
        ASSERT_NE(rgb, nullptr);
        EXPECT_EQ(rgb->m_pitch, c.rgbPitch) << c.width;
        EXPECT_EQ(rgb->m_type, quire::image_base::RGB);
        EXPECT_EQ(quire::scanline(rgb.get(), 1) - rgb->m_data, c.rgbPitch);
    }
    std::unique_ptr<quire::image_rgba> rgba(quire::create_rgba(3, 2));
    EXPECT_EQ(rgba->m_pitch, 12);
    rgba->set_pixel(2, 1, 1, 2, 3, 4);
    const std::uint8_t* pixel = quire::scanline(rgba.get(), 1) + 8;
    EXPECT_EQ(pixel[0], 1);
    EXPECT_EQ(pixel[3], 4);
    std::unique_ptr<quire::image_alpha> alpha(quire::create_alpha(7, 1));
    EXPECT_EQ(alpha->m_pitch, 7);
}

TEST(ImageTest, RefusesSizesThatDoNotFit)
{
    quire_test::LogCapture log;
    EXPECT_EQ(quire::create_rgba(-1, 4), nullptr);
    EXPECT_EQ(quire::create_rgba(65536, 65536), nullptr);
    EXPECT_EQ(log.Errors().size(), 2u);
}

}  // namespace
