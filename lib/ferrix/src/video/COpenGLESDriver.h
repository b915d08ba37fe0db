#pragma once

#include "ferrix/core/dimension2d.h"
#include "video/CFixedGLDriver.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix
{
class IDevice;
}  // namespace ferrix

namespace ferrix::video
{

/// The OpenGL ES 1.1 video driver: the fixed-function layer whose frame end presents through
/// the device. Made by createOpenGLES1Driver with the context current; main thread only.
class COpenGLESDriver : public CFixedGLDriver<COpenGLESDriver>
{
public:
    /// A driver for device (not held; may be null, then nothing is presented); no GL work.
    explicit COpenGLESDriver(IDevice* device);
    /// Frees the driver's GL objects (the context must still be current).
    ~COpenGLESDriver() override;

    E_DRIVER_TYPE getDriverType() const override { return EDT_OGLES1; }

protected:
    /// Unless the debugger skips the swap, the device presents the frame and the buffers of
    /// flags (when not 0) are cleared. True.
    bool swapBuffersImpl(core::s32 flags) override;
};

/// A started OpenGL ES 1.1 driver for device on the current context, with the device's window
/// size and stencil request. Null (logged by the start) when the context is not OpenGL ES 1.x
/// or the start fails.
[[nodiscard]] boost::intrusive_ptr<IVideoDriver> createOpenGLES1Driver(IDevice* device);

/// As above with the screen size and stencil request given (device may be null).
[[nodiscard]] boost::intrusive_ptr<IVideoDriver> createOpenGLES1Driver(
    IDevice* device, const core::dimension2d<core::s32>& screenSize, bool stencilBuffer);

}  // namespace ferrix::video
