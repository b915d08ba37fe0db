#pragma once

#include "ferrix/core/types.h"
#include "video/COpenGLES2Driver.h"
#include "video/startGLDriver.h"

#include "platform/HeadlessGLContext.h"

#include <boost/intrusive_ptr.hpp>

#include <memory>
#include <string>
#include <vector>

namespace testing_support
{

/// The OpenGL ES 2.0 driver, drawing as usual, that also lists "<primitive type> <count>" of
/// every draw it sends to GL, so that tests see the draws batching leaves.
class RecordingES2Driver : public ferrix::video::COpenGLES2Driver
{
public:
    using COpenGLES2Driver::COpenGLES2Driver;

    bool drawImpl(const boost::intrusive_ptr<const ferrix::video::CVertexStreams>& streams,
                  const ferrix::video::CPrimitiveStream& primitives,
                  ferrix::video::CDriverBinding** binding) override
    {
        draws.push_back(std::to_string(primitives.PrimitiveType) + " " +
                        std::to_string(primitives.Count));
        return COpenGLES2Driver::drawImpl(streams, primitives, binding);
    }

    std::vector<std::string> draws;
};

/// A headless OpenGL ES 2.0 context with a started RecordingES2Driver (no device) on it; driver
/// is null when either cannot be had. The driver goes before the context.
struct RecordingES2OnContext
{
    explicit RecordingES2OnContext(ferrix::core::s32 widthPx = 64, ferrix::core::s32 heightPx = 64)
        : context(platform::HeadlessGLContext::create(2, widthPx, heightPx))
    {
        if (context)
        {
            driver = boost::static_pointer_cast<RecordingES2Driver>(
                ferrix::video::detail::startGLDriver<RecordingES2Driver>(
                    nullptr, {widthPx, heightPx}, false));
        }
    }
    RecordingES2OnContext(const RecordingES2OnContext&) = delete;
    RecordingES2OnContext& operator=(const RecordingES2OnContext&) = delete;
    ~RecordingES2OnContext() { driver.reset(); }

    std::unique_ptr<platform::HeadlessGLContext> context;
    boost::intrusive_ptr<RecordingES2Driver> driver;
};

}  // namespace testing_support
