#include "ferrix/video/IRenderTarget.h"

#include "support/video/RecordingDriver.h"
#include "video/CVideoModeList.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using namespace ferrix::video;
using ferrix::core::rect;
using ferrix::core::s32;

/// A driver that records the viewports it is given.
class ViewportDriver : public testing_support::RecordingDriver
{
public:
    explicit ViewportDriver(CallLog& log) : RecordingDriver(log, nullptr, EDT_NULL, {480, 320}) {}
    void setViewportImpl(const rect<s32>& viewport) override { viewports.push_back(viewport); }
    std::vector<rect<s32>> viewports;
};

struct DriverDeleter
{
    void operator()(IVideoDriver* driver) const { driver->drop(); }
};

TEST(IRenderTargetTest, ViewportsAreClippedToTheTarget)
{
    ViewportDriver::CallLog log;
    std::unique_ptr<ViewportDriver, DriverDeleter> driver(new ViewportDriver(log));
    const auto screen = driver->getCurrentRenderTarget();
    const struct
    {
        rect<s32> requested;
        rect<s32> result;
    } cases[] = {
        {{-10, -10, 2000, 2000}, {0, 0, 480, 320}},
        {{100, 50, 20, 10}, {20, 10, 20, 10}},
        {{-50, -40, -20, -30}, {-20, -30, -20, -30}},
        {{10, 20, 30, 40}, {10, 20, 30, 40}},
    };
    for (const auto& c : cases)
    {
        screen->setViewport(c.requested);
        EXPECT_EQ(screen->getViewport(), c.result);
        EXPECT_EQ(driver->viewports.back(), c.result);
    }
}

TEST(IRenderTargetTest, OnlyTheCurrentTargetReachesTheDriver)
{
    ViewportDriver::CallLog log;
    std::unique_ptr<ViewportDriver, DriverDeleter> driver(new ViewportDriver(log));
    const boost::intrusive_ptr<IRenderTarget> offscreen(
        new CNullDriver::CFramebuffer(driver.get(), {64, 64}));
    offscreen->setViewport(rect<s32>(0, 0, 32, 32));
    EXPECT_TRUE(driver->viewports.empty());

    driver->pushRenderTarget(offscreen);
    offscreen->setViewport(rect<s32>(0, 0, 16, 100));
    EXPECT_EQ(driver->viewports, std::vector<rect<s32>>{rect<s32>(0, 0, 16, 64)});
    EXPECT_EQ(driver->popRenderTarget(), offscreen);
    EXPECT_EQ(driver->getRenderTargetStack().size(), 1u);
    EXPECT_EQ(offscreen->getReferenceCount(), 1);
}

TEST(IRenderTargetTest, EmptyVideoModeListAnswersZeros)
{
    CVideoModeList modes;
    EXPECT_EQ(modes.getVideoModeCount(), 0);
    EXPECT_EQ(modes.getVideoModeResolution(-1), ferrix::core::dimension2d<s32>(0, 0));
    EXPECT_EQ(modes.getVideoModeDepth(0), 0);
    EXPECT_EQ(modes.getDesktopResolution(), ferrix::core::dimension2d<s32>(0, 0));
    modes.addMode({640, 480}, 32);
    EXPECT_EQ(modes.getVideoModeResolution(0), ferrix::core::dimension2d<s32>(640, 480));
    EXPECT_EQ(modes.getVideoModeResolution(1), ferrix::core::dimension2d<s32>(0, 0));
    EXPECT_EQ(modes.getVideoModeDepth(0), 32);
}

}  // namespace
