#include "debugger/PacketReader.h"
#include "ferrix/debugger/CDebugger.h"
#include "ferrix/video/CImage.h"
#include "support/video/ES2Device.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace ferrix;

/// Sends request 22 with the given draw mode and every other option off.
void setDrawMode(debugger::CDebugger& debugger, core::u32 mode)
{
    std::vector<core::u8> bytes;
    for (const core::u32 value : {mode, 0u, 0u, 0u, 0u, 1000000u, 0u, 0u})
    {
        for (int i = 0; i < 4; ++i)
        {
            bytes.push_back(static_cast<core::u8>(value >> (8 * i)));
        }
    }
    debugger::PacketReader reader{bytes.data(), bytes.data() + bytes.size()};
    debugger.parsePacket(22, reader);
}

TEST(CDebuggerDrawModeTest, VisualisationModesStartEachFrameFromWhite)
{
    testing_support::ES2Device device(4, 4);
    ASSERT_NE(device.getVideoDriver(), nullptr);
    video::IVideoDriver& driver = *device.getVideoDriver();
    debugger::CDebugger debugger;
    debugger.init(&device);
    const video::SColor red(255, 255, 0, 0);

    struct Case
    {
        core::u32 mode;
        core::u32 green;
    };
    for (const Case c : {Case{0, 0}, Case{1, 255}, Case{2, 0}, Case{3, 255}})
    {
        // The visualisation modes keep their own clears off the colour buffer, so the red
        // comes from a frame in the normal mode.
        setDrawMode(debugger, 0);
        driver.setClearColor(red);
        driver.clearBuffers(video::ECB_COLOR);
        setDrawMode(debugger, c.mode);
        debugger.updateFrame();
        const auto shot = driver.createScreenShot();
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(shot->getPixel(1, 1).getGreen(), c.green) << "mode " << c.mode;
        EXPECT_EQ(driver.getClearColor().color, red.color) << "mode " << c.mode;
        EXPECT_EQ(debugger::CDebugger::RenderOptions->RenderMode, c.mode);
    }
}

}  // namespace
