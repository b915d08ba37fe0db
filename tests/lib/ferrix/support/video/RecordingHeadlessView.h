#pragma once

#include "ferrix/CIPhoneOSDevice.h"
#include "ferrix/FerrixGLView.h"
#include "ferrix/IDevice.h"
#include "ferrix/SCreationParameters.h"

#include "platform/HeadlessGLContext.h"

#include <boost/intrusive_ptr.hpp>

#include <memory>
#include <string>
#include <vector>

namespace testing_support
{

/// A view over an already current headless context (it makes no framebuffer of its own):
/// records what the device asks of it.
class RecordingHeadlessView : public ferrix::FerrixGLView
{
public:
    RecordingHeadlessView(int widthPx, int heightPx) : m_width(widthPx), m_height(heightPx) {}
    bool createFrameBuffer() override
    {
        calls.push_back("create");
        return true;
    }
    int backingWidth() const override { return m_width; }
    int backingHeight() const override { return m_height; }
    void flush() override { calls.push_back("flush"); }

    std::vector<std::string> calls;

private:
    int m_width;
    int m_height;
};

/// A headless context of OpenGL ES glesVersion, a recording view over it (initialised without a
/// layer, so it logs that it has no context of its own and announces itself) and the device
/// made on it with an OpenGL ES driver; device is null when either cannot be had.
struct HeadlessDevice
{
    HeadlessDevice(int glesVersion, int widthPx, int heightPx)
        : context(platform::HeadlessGLContext::create(glesVersion, widthPx, heightPx)),
          view(widthPx, heightPx)
    {
        view.initWithLayer(nullptr);
        if (context)
        {
            ferrix::SCreationParameters params;
            params.DriverType = 1;
            device = ferrix::createDeviceEx(params);
        }
    }
    HeadlessDevice(const HeadlessDevice&) = delete;
    HeadlessDevice& operator=(const HeadlessDevice&) = delete;
    ~HeadlessDevice()
    {
        device.reset();
        ferrix::CIPhoneOSDevice::FerrixGLViewInitialized = false;
    }

    std::unique_ptr<platform::HeadlessGLContext> context;
    RecordingHeadlessView view;
    boost::intrusive_ptr<ferrix::IDevice> device;
};

}  // namespace testing_support
