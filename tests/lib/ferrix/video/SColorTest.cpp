#include "ferrix/video/SColor.h"

#include "ferrix/video/SColorf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{

using ferrix::core::f32;
using ferrix::core::u32;
using ferrix::core::u8;
using ferrix::video::SColor;
using ferrix::video::SColorf;

TEST(SColorTest, ChannelsSitInMemoryAsRedGreenBlueAlpha)
{
    const SColor c(0x44, 0x11, 0x22, 0x33);  // alpha, red, green, blue
    EXPECT_EQ(c.color, 0x44332211u);
    u8 bytes[4];
    std::memcpy(bytes, &c, sizeof(c));
    EXPECT_EQ(bytes[0], 0x11);
    EXPECT_EQ(bytes[1], 0x22);
    EXPECT_EQ(bytes[2], 0x33);
    EXPECT_EQ(bytes[3], 0x44);
    EXPECT_EQ(c.getRed(), 0x11u);
    EXPECT_EQ(c.getGreen(), 0x22u);
    EXPECT_EQ(c.getBlue(), 0x33u);
    EXPECT_EQ(c.getAlpha(), 0x44u);
    EXPECT_EQ(SColor(0x44332211u), c);
}

TEST(SColorTest, SettersChangeOnlyTheirChannel)
{
    SColor c(255, 10, 20, 30);
    c.setRed(0x1ff);
    c.setBlue(40);
    EXPECT_EQ(c, SColor(255, 0xff, 20, 40));
    c.setAlpha(0);
    c.setGreen(7);
    EXPECT_EQ(c, SColor(0, 0xff, 7, 40));
}

TEST(SColorTest, InterpolationRunsFromTheOtherColourToThisOne)
{
    const SColor white(255, 255, 255, 255);
    const SColor black(255, 0, 0, 0);
    EXPECT_EQ(white.getInterpolated(black, 0.0f), black);
    EXPECT_EQ(white.getInterpolated(black, 1.0f), white);
    EXPECT_EQ(white.getInterpolated(black, 0.5f), SColor(255, 128, 128, 128));
    EXPECT_EQ(white.getInterpolated(black, 2.0f), white);
}

TEST(SColorTest, FloatColourConversionRoundTripsEveryChannelValue)
{
    for (u32 v = 0; v < 256; ++v)
    {
        const SColor c(v, v, 255 - v, (v * 7) % 256);
        const SColorf f(c);
        EXPECT_EQ(f.a, static_cast<f32>(v) * (1.0f / 255.0f));
        EXPECT_EQ(f.toSColor(), c) << "value " << v;
    }
    EXPECT_EQ(SColorf(SColor(255, 255, 0, 0)), SColorf(1, 0, 0, 1));
}

TEST(SColorTest, FloatToByteClampsAndTruncates)
{
    struct Case
    {
        f32 in;
        u32 byte;
    };
    const std::vector<Case> cases = {
        {0.0f, 0},     {1.0f, 255}, {0.5f, 127},
        {1.2f, 255},   {-0.5f, 0},  {std::numeric_limits<f32>::quiet_NaN(), 0},
        {0.999f, 254},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.in));
        const SColor out = SColorf(c.in, c.in, c.in, c.in).toSColor();
        EXPECT_EQ(out, SColor(c.byte, c.byte, c.byte, c.byte));
    }
}

}  // namespace
