#include "Shell/Screenshot.h"

#include "ferrix/memory/allocHooks.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

/// A 2 × 3 portrait picture whose pixel (x, y) holds the value 10·y + x in every channel.
boost::intrusive_ptr<ferrix::video::CImage> numberedShot()
{
    boost::intrusive_ptr<ferrix::video::CImage> shot =
        new (ferrix::memory::EMH_DEFAULT) ferrix::video::CImage(
            ferrix::video::EPF_R8G8B8, ferrix::core::dimension2d<ferrix::core::s32>(2, 3));
    for (int y = 0; y < 3; ++y)
    {
        for (int x = 0; x < 2; ++x)
        {
            for (int channel = 0; channel < 3; ++channel)
            {
                shot->getData()[y * shot->getPitch() + x * 3 + channel] =
                    static_cast<ferrix::core::u8>(10 * y + x);
            }
        }
    }
    return shot;
}

std::vector<int> rowsOf(const ferrix::video::CImage& image)
{
    std::vector<int> values;
    for (int y = 0; y < image.getDimension().height; ++y)
    {
        for (int x = 0; x < image.getDimension().width; ++x)
        {
            values.push_back(image.getData()[y * image.getPitch() + x * 3]);
        }
    }
    return values;
}

TEST(ScreenshotTest, TheHandsetFrameIsTurnedAsTheWindowShowsIt)
{
    const auto shot = numberedShot();
    const auto upright = TurnScreenshotUpright(*shot, ferrix::video::EO_270);
    ASSERT_TRUE(upright);
    EXPECT_EQ(upright->getDimension(), (ferrix::core::dimension2d<ferrix::core::s32>(3, 2)));
    // The game's up is the frame's right edge: its top row is the frame's right column.
    EXPECT_EQ(rowsOf(*upright), (std::vector<int>{1, 11, 21, 0, 10, 20}));
    const auto left = TurnScreenshotUpright(*shot, ferrix::video::EO_90);
    EXPECT_EQ(rowsOf(*left), (std::vector<int>{20, 10, 0, 21, 11, 1}));
    const auto unturned = TurnScreenshotUpright(*shot, ferrix::video::EO_0);
    EXPECT_EQ(rowsOf(*unturned), rowsOf(*shot));
}

}  // namespace
