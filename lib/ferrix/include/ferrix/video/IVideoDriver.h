#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/rect.h"
#include "ferrix/core/types.h"
#include "ferrix/video/SColor.h"

namespace ferrix::video
{

/// Driver families reported by IVideoDriver::getDriverType.
enum E_DRIVER_TYPE
{
    EDT_NULL = 0,
    EDT_OGLES1 = 2,
    EDT_OGLES2 = 8
};

/// Bits of IVideoDriver::setOption.
enum E_DRIVER_OPTION
{
    EDO_TEXTURE_OPTION = 0x10,
    EDO_DYNAMIC_BATCHING = 0x100
};

/// Buffers cleared by IVideoDriver::clearBuffers.
enum E_CLEAR_BUFFER
{
    ECB_COLOR = 1,
    ECB_DEPTH = 2,
    ECB_STENCIL = 4
};

/// The video driver: frames, buffers and the current render target. Main thread only; every
/// call between beginScene and endScene draws into the current render target.
class IVideoDriver : public IReferenceCounted
{
public:
    /// Starts a frame; false when the driver cannot draw now.
    virtual bool beginScene() = 0;
    /// Ends the frame started by beginScene.
    virtual void endScene() = 0;
    /// Starts 2D drawing inside a frame, over the 3D already drawn.
    virtual void beginScene2D() = 0;
    /// Ends 2D drawing.
    virtual void endScene2D() = 0;
    /// Sets or clears the E_DRIVER_OPTION bits given in options.
    virtual void setOption(core::u32 options, bool enable) = 0;
    /// The colour clearBuffers fills the colour buffer with.
    virtual void setClearColor(SColor color) = 0;
    /// Clears the E_CLEAR_BUFFER buffers named by flags.
    virtual void clearBuffers(core::u32 flags) = 0;
    /// Maps depth values to the window range [nearValue, farValue], each in 0 to 1.
    virtual void setDepthRange(core::f32 nearValue, core::f32 farValue) = 0;
    /// Presents the frame; the argument is reserved and passed as 0.
    virtual void swapBuffers(core::u32 flags) = 0;
    /// Releases cached resources that nothing holds any more.
    virtual void removeUnused() = 0;
    /// The screen orientation the driver renders for (1 or 3).
    virtual void setOrientation(core::s32 orientation) = 0;
    /// An E_DRIVER_TYPE value.
    virtual core::s32 getDriverType() const = 0;
    /// The area of the current render target in pixels (left, top, right, bottom).
    virtual core::rect<core::s32> getCurrentRenderTargetArea() const = 0;
    /// Fills the rectangle with the colour, limited to clip when given. Used by C2DDriver.
    virtual void draw2DRectangle(SColor color, const core::rect<core::s32>& area,
                                 const core::rect<core::s32>* clip) = 0;
};

}  // namespace ferrix::video
