// The stopped frame's pictures as the project's client saves them: a frame drawn on a real
// OpenGL ES 2.0 context, held at its swap, reaches the client as the colour image of what was
// drawn and is written to a PNG file that reads back with the same pixels. Runs in a network
// namespace of its own, like the other debugger connection tests.
#include "ferrix/debugger/CDebugger.h"
#include "ferrix/video/C2DDriver.h"
#include "ferrix/video/IVideoDriver.h"
#include "io/IoTestSupport.h"
#include "support/DebuggerSession.h"
#include "support/HostChecks.h"
#include "support/NetNamespace.h"
#include "support/video/ES2Device.h"

#include "fxdbg/Connection.h"
#include "fxdbg/Decode.h"
#include "fxdbg/FrameImage.h"

#include <gtest/gtest.h>
#include <png.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace debugger_session;
using ferrix::video::SColor;

constexpr int WIDTH_PX = 48;
constexpr int HEIGHT_PX = 32;
constexpr std::uint32_t SWAP_KIND = 3;

/// The RGBA pixels of the PNG file at path, top row first; empty when it cannot be read.
std::vector<std::uint8_t> readPng(const std::string& path, std::uint32_t& width,
                                  std::uint32_t& height)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    std::vector<std::uint8_t> pixels;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0)
    {
        return pixels;
    }
    png.format = PNG_FORMAT_RGBA;
    pixels.resize(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr) == 0)
    {
        pixels.clear();
    }
    width = png.width;
    height = png.height;
    return pixels;
}

/// Whether the pixel at (x, y) of an RGBA picture width wide has colour's red, green and blue.
bool pixelIs(const std::vector<std::uint8_t>& rgba, std::uint32_t width, std::uint32_t x,
             std::uint32_t y, SColor colour)
{
    const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
    return at + 3 < rgba.size() && rgba[at] == colour.getRed() &&
           rgba[at + 1] == colour.getGreen() && rgba[at + 2] == colour.getBlue();
}

TEST(CDebugger_frameBufferTest, AFrameHeldAtItsSwapIsSavedWithWhatItDrew)
{
    const int result = RunInNetworkNamespace(
        []
        {
            Checks check;
            testing_support::ES2Device device(WIDTH_PX, HEIGHT_PX, LOOPBACK);
            ferrix::video::IVideoDriver* driver = device.getVideoDriver();
            CDebugger* debugger = device.getDebugger();
            check(driver != nullptr && debugger != nullptr, "a GL device with its debugger");
            if (driver == nullptr || debugger == nullptr)
            {
                return check.Result();
            }
            const SColor red(255, 255, 0, 0);
            const SColor green(255, 0, 255, 0);
            // A frame: red everywhere, a green rectangle over the upper left quarter, then the
            // swap where the client holds it.
            const auto frame = [&]
            {
                debugger->updateFrame();
                debugger->update();
                (void)driver->beginScene();
                driver->setClearColor(red);
                driver->clearBuffers(ferrix::video::ECB_COLOR);
                (void)driver->beginScene2D();
                ferrix::video::C2DDriver::draw2DRectangle(
                    driver, green,
                    ferrix::core::rect<ferrix::core::s32>(0, 0, WIDTH_PX / 2, HEIGHT_PX / 2));
                (void)driver->endScene2D();
                (void)driver->endScene();
                (void)driver->swapBuffers(0);
            };
            std::unique_ptr<fxdbg::Connection> client;
            check(connect(*debugger, client), "connects");
            if (client == nullptr)
            {
                return check.Result();
            }
            fxdbg::Connection& connection = *client;
            const testing_support::TempDir folder;
            check(!folder.path.empty(), "a folder for the picture");
            const std::string path = folder / "stopped.png";

            fxdbg::FrameImage image;
            const bool saved = whileRunning(
                frame,
                [&]
                {
                    std::vector<std::uint8_t> kinds(16, 0);
                    kinds[SWAP_KIND] = 1;
                    fxdbg::Message message;
                    fxdbg::Message depth;
                    const bool stopped =
                        connection.send(fxdbg::SET_PROFILING, fxdbg::u32Payload({1, 0, 0, 0})) &&
                        connection.send(fxdbg::SET_EVENT_BREAKPOINTS, kinds) &&
                        connection.receiveType(fxdbg::BREAKPOINT_HIT, message, ARRIVAL_MS) &&
                        connection.receiveType(fxdbg::COLOR_BUFFER, message, ARRIVAL_MS) &&
                        fxdbg::decodeColorBuffer(message, image) &&
                        connection.receiveType(fxdbg::DEPTH_BUFFER, depth, ARRIVAL_MS);
                    const bool written = stopped && fxdbg::writePng(path, image);
                    return connection.send(fxdbg::SET_EVENT_BREAKPOINTS,
                                           std::vector<std::uint8_t>(16, 0)) &&
                           connection.send(fxdbg::RESUME, {}) &&
                           connection.send(fxdbg::SET_PROFILING, fxdbg::u32Payload({0, 0, 0, 0})) &&
                           written;
                });
            check(saved, "held at the swap, its colour image saved, resumed");
            check(image.width == WIDTH_PX && image.height == HEIGHT_PX, "the screen's size");

            std::uint32_t width = 0;
            std::uint32_t height = 0;
            const std::vector<std::uint8_t> pixels = readPng(path, width, height);
            check(width == WIDTH_PX && height == HEIGHT_PX && pixels == image.rgba,
                  "the PNG file holds the pixels the game sent");
            // Probes: the green quarter upper left (top row first), red elsewhere.
            check(pixelIs(pixels, width, 2, 2, green), "upper left is green");
            check(pixelIs(pixels, width, WIDTH_PX / 4, HEIGHT_PX / 4, green),
                  "the middle of the upper left quarter is green");
            check(pixelIs(pixels, width, WIDTH_PX - 3, 2, red), "upper right is red");
            check(pixelIs(pixels, width, 2, HEIGHT_PX - 3, red), "lower left is red");
            check(pixelIs(pixels, width, WIDTH_PX - 3, HEIGHT_PX - 3, red), "lower right is red");
            return check.Result();
        });
    ExpectHostsSucceeded(result);
}

}  // namespace
