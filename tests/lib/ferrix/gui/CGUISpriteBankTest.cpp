#include "gui/CGUISpriteBank.h"

#include "gui/GUITestDevice.h"

#include <gtest/gtest.h>

namespace
{

using namespace ferrix::gui;
using ferrix::core::rect;
using ferrix::core::s32;
using ferrix::core::u32;
using ferrix::video::SColor;

struct CGUISpriteBankTest : ::testing::Test
{
    CGUISpriteBankTest()
    {
        bank = device->environment->addEmptySpriteBank("bank");
        texture = device->driver().getTextureManager()->addTexture(
            {64, 64}, "sheet", ferrix::video::EPF_A8R8G8B8, false);
        bank->addTexture(texture);
        // Four frames 100 ms apart; frame f is the rectangle 10 f wide.
        SGUISprite sprite;
        sprite.frameTime = 100;
        for (u32 f = 0; f < 4; ++f)
        {
            bank->getPositions().emplace_back(0, 0, 10 * (f + 1), 10);
            sprite.Frames.push_back({0, f});
        }
        bank->getSprites().push_back(sprite);
    }
    /// The frame the last draw showed, -1 when nothing was drawn.
    s32 drawnFrame(u32 start, u32 now, bool loop)
    {
        auto& quads = device->driver().quads;
        quads.clear();
        bank->draw2DSprite(0, {0, 0}, nullptr, SColor(0xFFFFFFFFu), start, now, loop);
        return quads.empty() ? -1 : quads.back().source.getWidth() / 10 - 1;
    }

    boost::intrusive_ptr<testing_support::GUITestDevice> device{
        new testing_support::GUITestDevice(), false};
    IGUISpriteBank* bank = nullptr;
    boost::intrusive_ptr<ferrix::video::ITexture> texture;
};

TEST_F(CGUISpriteBankTest, FrameFollowsTimeLoopingOrStopping)
{
    struct Case
    {
        u32 start;
        u32 now;
        bool loop;
        s32 frame;
    };
    const Case cases[] = {{0, 250, true, 2},
                          {0, 450, true, 0},
                          {0, 450, false, 3},
                          {300, 100, false, 3},
                          {300, 100, true, static_cast<s32>(((100u - 300u) / 100u) % 4u)}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(drawnFrame(c.start, c.now, c.loop), c.frame)
            << c.start << " to " << c.now << (c.loop ? " looping" : "");
    }
}

TEST_F(CGUISpriteBankTest, CentringHalvesTheRectangleTowardZero)
{
    bank->getPositions()[0] = rect<s32>(0, 0, 9, 10);
    bank->draw2DSprite(0, {50, 50}, nullptr, SColor(0xFFFFFFFFu), 0, 0, true, true);
    ASSERT_EQ(device->driver().quads.size(), 1u);
    EXPECT_EQ(device->driver().quads[0].dest.upperLeftCorner,
              (ferrix::core::position2d<s32>(46, 45)));
}

TEST_F(CGUISpriteBankTest, MissingPiecesDrawNothing)
{
    bank->setTexture(3, nullptr);
    EXPECT_EQ(bank->getTextureCount(), 4u);
    EXPECT_EQ(bank->getTexture(0), texture);
    EXPECT_EQ(bank->getTexture(7), nullptr);

    SGUISprite onEmptyTexture;
    onEmptyTexture.Frames.push_back({2, 0});
    SGUISprite onMissingRect;
    onMissingRect.Frames.push_back({0, 99});
    bank->getSprites().push_back(onEmptyTexture);
    bank->getSprites().push_back(onMissingRect);
    bank->getSprites().push_back(SGUISprite());
    for (u32 index : {1u, 2u, 3u, 4u})
    {
        bank->draw2DSprite(index, {0, 0}, nullptr, SColor(0xFFFFFFFFu));
    }
    EXPECT_TRUE(device->driver().quads.empty());
}

}  // namespace
