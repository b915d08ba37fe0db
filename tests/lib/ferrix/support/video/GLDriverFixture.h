#pragma once

#include "support/video/TestGLDriver.h"

#include "platform/HeadlessGLContext.h"

#include <gtest/gtest.h>

#include <memory>

namespace testing_support
{

/// A headless OpenGL ES context (2.0 unless told otherwise) of the given size with a started
/// TestGLDriver for that API on it. The driver goes before the context.
class GLDriverFixture
{
public:
    struct DriverDeleter
    {
        void operator()(TestGLDriver* driver) const { driver->drop(); }
    };

    /// Opens the context and starts the driver; ready() tells whether both worked.
    GLDriverFixture(int widthPx, int heightPx, int glesVersion = 2)
        : context(platform::HeadlessGLContext::create(glesVersion, widthPx, heightPx))
    {
        if (context)
        {
            driver.reset(new (ferrix::memory::EMH_DEFAULT) TestGLDriver(glesVersion >= 2));
            started = driver->genericDriverInit({widthPx, heightPx}, false);
        }
    }
    ~GLDriverFixture() { driver.reset(); }

    bool ready() const { return context != nullptr && started; }

    std::unique_ptr<platform::HeadlessGLContext> context;
    std::unique_ptr<TestGLDriver, DriverDeleter> driver;
    bool started = false;
};

}  // namespace testing_support
