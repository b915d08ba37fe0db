#include "ferrix/video/IVideoDriver.h"

#include <gtest/gtest.h>

namespace
{

using IRect = ferrix::core::rect<ferrix::core::s32>;
using FRect = ferrix::core::rect<ferrix::core::f32>;
using ferrix::video::IVideoDriver;
using ferrix::video::SColor;

TEST(IVideoDriverClipTest, CutsMoveTextureCoordinates)
{
    struct Case
    {
        IRect clip;
        IRect dest;
        FRect tex;
    };
    const Case cases[] = {
        {IRect(50, 0, 200, 200), IRect(50, 0, 100, 100), FRect(0.5f, 0, 1, 1)},
        {IRect(-10, -10, 75, 200), IRect(0, 0, 75, 100), FRect(0, 0, 0.75f, 1)},
        {IRect(0, 0, 200, 25), IRect(0, 0, 100, 25), FRect(0, 0, 1, 0.25f)},
        {IRect(0, 20, 200, 200), IRect(0, 20, 100, 100), FRect(0, 0.2f, 1, 1)},
        // Left after right: the left cut sees the width the right cut left.
        {IRect(25, 0, 50, 100), IRect(25, 0, 50, 100), FRect(0.25f, 0, 0.5f, 1)},
        // Touching on a side is not outside.
        {IRect(100, 0, 200, 100), IRect(100, 0, 100, 100), FRect(1, 0, 1, 1)},
    };
    for (const Case& c : cases)
    {
        IRect dest(0, 0, 100, 100);
        FRect tex(0, 0, 1, 1);
        ASSERT_TRUE(IVideoDriver::clip(dest, tex, c.clip, nullptr));
        EXPECT_EQ(dest, c.dest);
        EXPECT_FLOAT_EQ(tex.upperLeftCorner.x, c.tex.upperLeftCorner.x);
        EXPECT_FLOAT_EQ(tex.upperLeftCorner.y, c.tex.upperLeftCorner.y);
        EXPECT_FLOAT_EQ(tex.lowerRightCorner.x, c.tex.lowerRightCorner.x);
        EXPECT_FLOAT_EQ(tex.lowerRightCorner.y, c.tex.lowerRightCorner.y);
    }
}

TEST(IVideoDriverClipTest, OutsideIsRejectedUnchanged)
{
    for (const IRect& clip : {IRect(101, 0, 200, 100), IRect(0, 101, 100, 200),
                              IRect(-50, 0, -1, 100), IRect(0, -50, 100, -1)})
    {
        IRect dest(0, 0, 100, 100);
        FRect tex(0, 0, 1, 1);
        SColor colors[4] = {SColor(1u), SColor(2u), SColor(3u), SColor(4u)};
        EXPECT_FALSE(IVideoDriver::clip(dest, tex, clip, colors));
        EXPECT_EQ(dest, IRect(0, 0, 100, 100));
        EXPECT_EQ(tex, FRect(0, 0, 1, 1));
        EXPECT_EQ(colors[3], SColor(4u));
    }
}

TEST(IVideoDriverClipTest, ColoursFollowTheCut)
{
    // Upper-left, lower-left, lower-right, upper-right.
    SColor colors[4] = {SColor(255, 0, 0, 0), SColor(255, 0, 0, 0), SColor(255, 200, 100, 255),
                        SColor(255, 200, 100, 255)};
    IRect dest(0, 0, 100, 100);
    FRect tex(0, 0, 1, 1);
    ASSERT_TRUE(IVideoDriver::clip(dest, tex, IRect(0, 0, 50, 100), colors));
    EXPECT_EQ(colors[3], SColor(255, 100, 50, 127)) << "halfway, truncated";
    EXPECT_EQ(colors[2], SColor(255, 100, 50, 127));
    EXPECT_EQ(colors[0], SColor(255, 0, 0, 0));

    // A top cut blends the upper corners towards the lower ones.
    SColor vertical[4] = {SColor(0, 0, 0, 0), SColor(255, 255, 255, 255),
                          SColor(255, 255, 255, 255), SColor(0, 0, 0, 0)};
    dest = IRect(0, 0, 100, 100);
    ASSERT_TRUE(IVideoDriver::clip(dest, tex, IRect(0, 75, 100, 100), vertical));
    EXPECT_EQ(vertical[0], SColor(191, 191, 191, 191));
    EXPECT_EQ(vertical[3], SColor(191, 191, 191, 191));
    EXPECT_EQ(vertical[1], SColor(255, 255, 255, 255));
}

}  // namespace
