#include "ferrix/video/CFPSCounter.h"

#include <gtest/gtest.h>

namespace
{

using ferrix::video::CFPSCounter;

/// Registers frames − 1 frames at startMs and the last one at endMs.
void feed(CFPSCounter& counter, ferrix::core::u32 frames, ferrix::core::u32 endMs,
          ferrix::core::u32 primitives, ferrix::core::u32 startMs = 1)
{
    for (ferrix::core::u32 i = 1; i < frames; ++i)
    {
        counter.registerFrame(startMs, primitives, 2, 1, 3);
    }
    counter.registerFrame(endMs, primitives, 2, 1, 3);
}

TEST(CFPSCounterTest, RatesChangeOnlyWhenAWindowOf1500MsCloses)
{
    struct Case
    {
        ferrix::core::u32 frames;
        ferrix::core::u32 endMs;
        ferrix::core::u32 primitives;
        ferrix::core::u32 fps;
        ferrix::core::u32 primitiveAverage;
    };
    const Case cases[] = {
        {45, 1499, 3000, 60, 0},
        {45, 1500, 3000, 30, 90000},
        {60, 2000, 0, 31, 0},
    };
    for (const Case& c : cases)
    {
        CFPSCounter counter;
        feed(counter, c.frames, c.endMs, c.primitives);
        EXPECT_EQ(counter.getFPS(), c.fps) << c.frames << " frames at " << c.endMs;
        EXPECT_EQ(counter.getPrimitiveAverage(), c.primitiveAverage);
        EXPECT_EQ(counter.getPrimitive(), c.primitives);
        EXPECT_EQ(counter.getPrimitiveTotal(), c.frames * c.primitives);
        EXPECT_EQ(counter.getDrawCalls(), 2u);
        EXPECT_EQ(counter.getDrawCalls2D(), 1u);
        EXPECT_EQ(counter.getTextureBindings(), 3u);
    }
}

TEST(CFPSCounterTest, ANewWindowStartsAtTheClosingFrame)
{
    CFPSCounter counter;
    counter.registerFrame(1500, 0, 0, 0, 0);
    EXPECT_EQ(counter.getFPS(), 1u);
    feed(counter, 10, 2999, 0, 1600);
    EXPECT_EQ(counter.getFPS(), 1u);
    counter.registerFrame(3000, 0, 0, 0, 0);
    EXPECT_EQ(counter.getFPS(), 8u);
}

}  // namespace
