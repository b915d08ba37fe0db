#pragma once

#include "ferrix/core/dimension2d.h"
#include "ferrix/core/types.h"
#include "ferrix/video/CGLSLShader.h"
#include "video/CProgrammableGLDriver.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix
{
class IDevice;
}  // namespace ferrix

namespace ferrix::video
{

/// The OpenGL ES 2.0 video driver: the programmable layer whose frame end presents through the
/// device. Made by createOpenGLES2Driver with the context current; main thread only.
class COpenGLES2Driver : public CProgrammableGLDriver<CGLSLShaderHandler>
{
public:
    /// A driver for device (not held; may be null, then nothing is presented); no GL work.
    explicit COpenGLES2Driver(IDevice* device);
    /// Frees the driver's GL objects (the context must still be current).
    ~COpenGLES2Driver() override;

    E_DRIVER_TYPE getDriverType() const override { return EDT_OGLES2; }

protected:
    /// Inside a "swap" profiling event: unless the debugger skips the swap, the device presents
    /// the frame and the buffers of flags (when not 0) are cleared. True.
    bool swapBuffersImpl(core::s32 flags) override;
};

/// A started OpenGL ES 2.0 driver for device on the current context, with the device's window
/// size and stencil request, held by the returned pointer. Null (nothing logged here) when the
/// context is not OpenGL ES 2.0 or the start fails.
[[nodiscard]] boost::intrusive_ptr<IVideoDriver> createOpenGLES2Driver(IDevice* device);

/// As above with the screen size and stencil request given (device may be null).
[[nodiscard]] boost::intrusive_ptr<IVideoDriver> createOpenGLES2Driver(
    IDevice* device, const core::dimension2d<core::s32>& screenSize, bool stencilBuffer);

}  // namespace ferrix::video
