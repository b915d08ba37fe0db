#include "ferrix/gui/IGUIInOutFader.h"
#include "ferrix/io/IAttributes.h"
#include "ferrix/os/Timer.h"
#include "gui/GUITestDevice.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{

using namespace ferrix;
using namespace ferrix::gui;
using core::u32;
using video::SColor;

struct CGUIInOutFaderTest : ::testing::Test
{
    CGUIInOutFaderTest()
    {
        os::Timer::setTime(START_MS);
        fader = device->environment->addInOutFader();
    }
    /// The fill colour of a draw at elapsed ms after the start; none when nothing was drawn.
    std::optional<u32> drawnAt(u32 elapsedMs)
    {
        os::Timer::setTime(START_MS + elapsedMs);
        device->driver().quads.clear();
        fader->draw();
        if (device->driver().quads.empty())
            return std::nullopt;
        return device->driver().quads.back().colors[0].color;
    }

    static constexpr u32 START_MS = 2000;
    boost::intrusive_ptr<testing_support::GUITestDevice> device{
        new testing_support::GUITestDevice(), false};
    IGUIInOutFader* fader = nullptr;
};

TEST_F(CGUIInOutFaderTest, FadesMoveTheAlphaOverTheDuration)
{
    EXPECT_EQ(drawnAt(0), std::nullopt) << "no fade draws nothing";
    fader->fadeOut(1000);
    struct Case
    {
        u32 elapsedMs;
        u32 alpha;
    };
    for (const Case c : {Case{0, 0}, Case{500, 127}, Case{1000, 255}, Case{3000, 255}})
        EXPECT_EQ(drawnAt(c.elapsedMs), SColor(c.alpha, 0, 0, 0).color) << c.elapsedMs;
    EXPECT_TRUE(fader->isReady());

    os::Timer::setTime(START_MS);
    fader->fadeIn(1000);
    EXPECT_FALSE(fader->isReady());
    for (const Case c : {Case{0, 255}, Case{250, 191}, Case{1000, 0}})
        EXPECT_EQ(drawnAt(c.elapsedMs), SColor(c.alpha, 0, 0, 0).color) << c.elapsedMs;
    EXPECT_EQ(drawnAt(1001), std::nullopt) << "a finished fade-in leaves nothing";
    EXPECT_EQ(drawnAt(500), std::nullopt) << "and stays ended";

    os::Timer::setTime(START_MS);
    fader->fadeOut(0);
    EXPECT_EQ(drawnAt(0), SColor(0, 0, 0, 0).color) << "the start millisecond";
    EXPECT_EQ(drawnAt(1), SColor(255, 0, 0, 0).color);
}

TEST_F(CGUIInOutFaderTest, OneColourKeepsItsChannelsAndSwapsAlpha)
{
    fader->setColor(SColor(9, 10, 20, 30));
    EXPECT_EQ(fader->getColor().color, SColor(0, 10, 20, 30).color);
    fader->fadeIn(100);
    EXPECT_EQ(drawnAt(0), SColor(255, 10, 20, 30).color);
    // Attributes read while fading take effect at once.
    const boost::intrusive_ptr<io::IAttributes> attributes =
        device->getFileSystem()->createEmptyAttributes(nullptr);
    fader->serializeAttributes(attributes.get());
    attributes->setAttribute("FullColor", SColor(255, 1, 2, 3));
    attributes->setAttribute("TransColor", SColor(255, 1, 2, 3));
    fader->deserializeAttributes(attributes.get());
    EXPECT_EQ(drawnAt(50), SColor(255, 1, 2, 3).color);
}

}  // namespace
