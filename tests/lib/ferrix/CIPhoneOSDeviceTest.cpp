#include "ferrix/CIPhoneOSDevice.h"

#include "ferrix/CTimer.h"
#include "ferrix/FerrixGLView.h"
#include "ferrix/IEventReceiver.h"
#include "ferrix/gui/CGUIEnvironment.h"
#include "ferrix/initSteps.h"
#include "ferrix/os/Timer.h"
#include "ferrix/video/IVideoDriver.h"
#include "support/CapturingLogger.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{

using testing_support::CapturingLogger;

ferrix::SCreationParameters nullParams()
{
    ferrix::SCreationParameters params;
    params.DriverType = 0;
    params.WindowSize = ferrix::core::dimension2d<ferrix::core::s32>(320, 480);
    return params;
}

int countLines(const CapturingLogger& logger, const std::string& text, ferrix::ELOG_LEVEL level)
{
    int count = 0;
    for (const CapturingLogger::Line& line : logger.lines)
    {
        count += line.text == text && line.level == level ? 1 : 0;
    }
    return count;
}

TEST(CIPhoneOSDeviceTest, DriverTypesGiveTheDriverOrTheMessage)
{
    struct Case
    {
        ferrix::core::u32 type;
        bool made;
        const char* error;
    };
    const Case cases[] = {
        {0, true, nullptr},
        // No GL context is current here: neither the OpenGL ES 2.0 start nor the 1.1 fallback
        // takes it.
        {1, false, "Could not start an OpenGL ES 2.0 or 1.1 driver on this context."},
        {2, false, "Unable to create video driver of unknown type."},
        {128, false, "This driver is not available in OSX. Try OpenGL or Software renderer."},
        {256, false, "This driver is not available in OSX. Try OpenGL or Software renderer."},
    };
    for (const Case& c : cases)
    {
        CapturingLogger logger;
        ferrix::SCreationParameters params = nullParams();
        params.DriverType = c.type;
        const auto device = ferrix::createDeviceEx(params);
        EXPECT_EQ(device != nullptr, c.made) << c.type;
        if (device != nullptr)
        {
            ASSERT_NE(device->getVideoDriver(), nullptr);
            EXPECT_EQ(device->getVideoDriver()->getDriverType(), ferrix::video::EDT_NULL);
            EXPECT_NE(device->get2DDriver(), nullptr);
            EXPECT_NE(device->getSceneManager(), nullptr);
            EXPECT_NE(device->getGUIEnvironment(), nullptr);
            EXPECT_NE(device->getFileSystem(), nullptr);
            EXPECT_NE(device->getCursorControl(), nullptr);
            EXPECT_EQ(device->getLogger(), &logger);
        }
        if (c.error != nullptr)
        {
            EXPECT_EQ(countLines(logger, c.error, ferrix::ELL_ERROR), 1) << c.type;
        }
        EXPECT_EQ(countLines(logger, "Ferrix Engine version 0.1.0.2", ferrix::ELL_INFORMATION), 1);
        EXPECT_EQ(countLines(logger, "*** ATTENTION READ THIS ***", ferrix::ELL_ERROR), 1)
            << "no view announced itself";
    }
}

TEST(CIPhoneOSDeviceTest, VersionMismatchWarnsAndTheDeviceIsStillMade)
{
    CapturingLogger logger;
    ferrix::SCreationParameters params = nullParams();
    params.EngineVersion = "0.1.0.1";
    const auto device = ferrix::createDeviceEx(params);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(countLines(logger,
                         "Warning: The library version of the Ferrix Engine (0.1.0.2) does not "
                         "match the version the application was compiled with (0.1.0.1). This "
                         "may cause problems.",
                         ferrix::ELL_WARNING),
              1);
    EXPECT_TRUE(device->checkVersion("0.1.0.2"));
}

/// Records the events it gets; consumes those whose key is set in consume, and queues a
/// follow-up event on the device for the first event it sees.
class QueueingReceiver : public ferrix::IEventReceiver
{
public:
    bool onEvent(const ferrix::SEvent& event) override
    {
        seen.push_back(event.MouseInput.X);
        if (device != nullptr && event.MouseInput.X == 1)
        {
            (void)device->postEventFromUser(makeEvent(2), true);
        }
        return event.MouseInput.X == consume;
    }
    static ferrix::SEvent makeEvent(ferrix::core::s32 id)
    {
        ferrix::SEvent event{};
        event.EventType = ferrix::EET_MOUSE_INPUT_EVENT;
        event.MouseInput.X = id;
        return event;
    }
    std::vector<ferrix::core::s32> seen;
    ferrix::IDevice* device = nullptr;
    ferrix::core::s32 consume = -1;
};

TEST(CIPhoneOSDeviceTest, EventsQueuedDuringDispatchRunInTheSameRun)
{
    const auto device = ferrix::createDeviceEx(nullParams());
    ASSERT_NE(device, nullptr);
    QueueingReceiver receiver;
    receiver.device = device.get();
    device->setEventReceiver(&receiver);
    EXPECT_EQ(device->getGUIEnvironment()->getUserEventReceiver(), &receiver);

    EXPECT_TRUE(device->postEventFromUser(QueueingReceiver::makeEvent(1), true));
    EXPECT_TRUE(device->postEventFromUser(QueueingReceiver::makeEvent(3), true));
    EXPECT_TRUE(receiver.seen.empty()) << "queued events wait for run";
    EXPECT_TRUE(device->run());
    EXPECT_EQ(receiver.seen, (std::vector<ferrix::core::s32>{1, 3, 2}));
    EXPECT_TRUE(device->run());
    EXPECT_EQ(receiver.seen.size(), 3u);

    receiver.consume = 7;
    EXPECT_TRUE(device->postEventFromUser(QueueingReceiver::makeEvent(7), false));
    EXPECT_FALSE(device->postEventFromUser(QueueingReceiver::makeEvent(8), false))
        << "neither the GUI nor the scene consumes anything yet";

    device->closeDevice();
    EXPECT_FALSE(device->run());
}

TEST(CIPhoneOSDeviceTest, SleepWithPauseKeepsVirtualTimeStill)
{
    const auto device = ferrix::createDeviceEx(nullParams());
    ASSERT_NE(device, nullptr);
    ferrix::CTimer* timer = device->getTimer();
    ASSERT_NE(timer, nullptr);
    timer->tick();
    const ferrix::core::u32 before = timer->getTime();
    device->sleep(30, true);
    timer->tick();
    EXPECT_LT(timer->getTime() - before, 30u);
    EXPECT_FALSE(timer->isStopped());

    const ferrix::core::u32 unpaused = timer->getTime();
    device->sleep(30, false);
    timer->tick();
    EXPECT_GE(timer->getTime() - unpaused, 30u);
}

// The remote debugger must never listen by default: making and running a device opens no
// socket at all.
int countSockets()
{
    int sockets = 0;
    DIR* dir = opendir("/proc/self/fd");
    if (dir == nullptr)
    {
        return -1;
    }
    while (dirent* entry = readdir(dir))
    {
        struct stat info
        {
        };
        const std::string path = std::string("/proc/self/fd/") + entry->d_name;
        if (stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode))
        {
            ++sockets;
        }
    }
    closedir(dir);
    return sockets;
}

TEST(CIPhoneOSDeviceTest, NothingListens)
{
    const int before = countSockets();
    ASSERT_GE(before, 0);
    const auto device = ferrix::createDeviceEx(nullParams());
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->run());
    EXPECT_EQ(countSockets(), before);
}

int s_starts = 0;
int s_ends = 0;
void countingStep(bool start)
{
    (start ? s_starts : s_ends) += 1;
}

TEST(CIPhoneOSDeviceTest, InitStepsNestAcrossDevices)
{
    ferrix::registerInitStep(&countingStep);
    s_starts = s_ends = 0;
    auto first = ferrix::createDeviceEx(nullParams());
    auto second = ferrix::createDeviceEx(nullParams());
    EXPECT_EQ(s_starts, 1);
    second.reset();
    EXPECT_EQ(s_ends, 0);
    first.reset();
    EXPECT_EQ(s_ends, 1);
}

/// A view that records what the device asks of it; its framebuffer is 640 × 960.
class FakeView : public ferrix::FerrixGLView
{
public:
    /// Announced without a layer: no GL context, so it only records.
    FakeView() { initWithLayer(nullptr); }
    void setActivateMSAA(bool activate) override
    {
        calls.push_back(activate ? "msaa on" : "msaa off");
    }
    void setDesiredMSAA(int samples) override
    {
        calls.push_back("samples " + std::to_string(samples));
    }
    void setScreenScaleFactor(float scale) override
    {
        calls.push_back("scale " + std::to_string(static_cast<int>(scale)));
    }
    void setRequestedDepthBits(int bits) override
    {
        calls.push_back("depth " + std::to_string(bits));
    }
    void setRequestedStencilBits(int bits) override
    {
        calls.push_back("stencil " + std::to_string(bits));
    }
    bool createFrameBuffer() override
    {
        calls.push_back("create");
        return true;
    }
    int backingWidth() const override { return 640; }
    int backingHeight() const override { return 960; }
    void flush() override { calls.push_back("flush"); }
    std::vector<std::string> calls;
};

TEST(CIPhoneOSDeviceTest, WindowConfiguresTheAnnouncedView)
{
    FakeView view;
    ferrix::CIPhoneOSDevice::ferrixGLViewHasBeenInitialized();
    ferrix::SCreationParameters params = nullParams();
    params.DriverType = 1;
    params.Multisampling = 1;
    params.MultisampleLevel = 3;
    params.StencilBuffer = 1;
    params.ScaleFactor = 2.0f;
    const auto device = ferrix::createDeviceEx(params);
    ferrix::CIPhoneOSDevice::FerrixGLViewInitialized = false;
    // The view is configured before the driver is made; without a GL context no driver starts
    // (the device with a real context is tested with the OpenGL ES 2.0 driver).
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"msaa on", "samples 0", "scale 2", "depth 24",
                                                    "stencil 8", "create"}));
}

TEST(CIPhoneOSDeviceTest, CursorReferenceRectAndRelativePosition)
{
    ferrix::CIPhoneOSDevice::CCursorControl cursor(
        ferrix::core::dimension2d<ferrix::core::s32>(320, 480), nullptr);
    cursor.setPosition(160, 240);
    EXPECT_EQ(cursor.getRelativePosition(),
              (ferrix::core::position2d<ferrix::core::f32>(0.5f, 0.5f)));

    const ferrix::core::rect<ferrix::core::s32> empty(0, 0, 0, 0);
    cursor.setReferenceRect(&empty);
    EXPECT_EQ(cursor.getReferenceRect(), (ferrix::core::rect<ferrix::core::s32>(0, 0, 1, 1)));
    const ferrix::core::rect<ferrix::core::s32> odd(10, 10, 13, 14);
    cursor.setReferenceRect(&odd);
    EXPECT_EQ(cursor.getReferenceRect(), (ferrix::core::rect<ferrix::core::s32>(10, 10, 14, 14)));
    EXPECT_EQ(cursor.getRelativePosition(),
              (ferrix::core::position2d<ferrix::core::f32>(40.0f, 60.0f)))
        << "the rectangle's origin is not subtracted";

    cursor.setPosition(0.25f, 0.5f);
    EXPECT_EQ(cursor.getPosition(), (ferrix::core::position2d<ferrix::core::s32>(80, 240)));
}

}  // namespace
