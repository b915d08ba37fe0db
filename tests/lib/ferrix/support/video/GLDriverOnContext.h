#pragma once

#include "ferrix/core/types.h"
#include "ferrix/video/IVideoDriver.h"
#include "video/COpenGLES2Driver.h"
#include "video/COpenGLESDriver.h"

#include "platform/HeadlessGLContext.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdlib>
#include <memory>

namespace testing_support
{

/// A headless context of OpenGL ES glesVersion (1 or 2) with the engine's driver of that
/// version (no device) started on it; driver is null when either cannot be had. The driver
/// goes before the context.
struct GLDriverOnContext
{
    explicit GLDriverOnContext(int glesVersion, ferrix::core::s32 widthPx = 64,
                               ferrix::core::s32 heightPx = 64)
        : context(platform::HeadlessGLContext::create(glesVersion, widthPx, heightPx))
    {
        if (context)
        {
            driver =
                glesVersion == 1
                    ? ferrix::video::createOpenGLES1Driver(nullptr, {widthPx, heightPx}, false)
                    : ferrix::video::createOpenGLES2Driver(nullptr, {widthPx, heightPx}, false);
        }
    }
    GLDriverOnContext(const GLDriverOnContext&) = delete;
    GLDriverOnContext& operator=(const GLDriverOnContext&) = delete;
    ~GLDriverOnContext() { driver.reset(); }

    std::unique_ptr<platform::HeadlessGLContext> context;
    boost::intrusive_ptr<ferrix::video::IVideoDriver> driver;
};

/// Maps the GL driver into this process the way every GL test finds it, through a headless ES
/// 2.0 context made and closed once, so that a child forked under a memory limit finds the
/// driver loaded (it maps more address space than such a child may add) and the limit measures
/// only what the child loads itself. The software rasterizer is held to two threads (unless the
/// environment says otherwise), so that what a child maps for their stacks does not grow with the
/// machine's cores. False when no context can be had.
inline bool MapGLDriverBeforeFork()
{
    static const bool mapped = setenv("LP_NUM_THREADS", "2", 0) == 0 &&
                               platform::HeadlessGLContext::create(2, 16, 16) != nullptr;
    return mapped;
}

}  // namespace testing_support
