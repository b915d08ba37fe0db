#pragma once

#include "ferrix/video/C2DDriver.h"
#include "support/WindowlessDevice.h"
#include "video/COpenGLES2Driver.h"

#include "platform/HeadlessGLContext.h"

#include <memory>

namespace testing_support
{

/// A device drawing through the ES 2.0 driver on a headless context of width × height, with
/// the 2D driver that fonts and GUI images draw through, and a debugger listening on
/// debuggerAddress (null: nowhere). Both drivers go before the context.
class ES2Device : public WindowlessDevice
{
public:
    ES2Device(int width, int height, const char* debuggerAddress = nullptr)
        : WindowlessDevice(withDebugger(debuggerAddress)),
          context(platform::HeadlessGLContext::create(2, width, height))
    {
        if (context)
        {
            m_videoDriver = ferrix::video::createOpenGLES2Driver(this, {width, height}, false);
        }
        if (m_videoDriver)
        {
            m_2DDriver = ferrix::adopt(new ferrix::video::C2DDriver(m_videoDriver.get()));
        }
    }
    ~ES2Device() override
    {
        m_2DDriver.reset();
        m_videoDriver.reset();
    }

    std::unique_ptr<platform::HeadlessGLContext> context;

private:
    static ferrix::SCreationParameters withDebugger(const char* address)
    {
        ferrix::SCreationParameters params;
        params.DebuggerAddress = address;
        return params;
    }
};

}  // namespace testing_support
