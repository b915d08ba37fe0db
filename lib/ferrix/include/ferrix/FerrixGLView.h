#pragma once

namespace ferrix
{

/// The engine's on-screen view as the device uses it: it takes the framebuffer requests, makes
/// the framebuffer and presents finished frames. The platform derives its view from it; the
/// view most recently constructed is the instance the device configures. Main thread only.
class FerrixGLView
{
public:
    /// Becomes the view instance.
    FerrixGLView();
    /// Stops being the instance when it is.
    virtual ~FerrixGLView();
    FerrixGLView(const FerrixGLView&) = delete;
    FerrixGLView& operator=(const FerrixGLView&) = delete;

    /// The view most recently constructed and still alive, or null; not owned.
    static FerrixGLView* FerrixViewInstance();

    virtual void setActivateMSAA(bool activate) = 0;
    /// Samples per pixel; 0 for none.
    virtual void setDesiredMSAA(int samples) = 0;
    /// Pixels per point.
    virtual void setScreenScaleFactor(float scale) = 0;
    virtual void setRequestedDepthBits(int bits) = 0;
    virtual void setRequestedStencilBits(int bits) = 0;
    /// Makes the framebuffer with the requests given so far.
    virtual void createFrameBuffer() = 0;
    /// Size in pixels of the colour buffer; 0 before the framebuffer exists.
    virtual int backingWidth() const = 0;
    virtual int backingHeight() const = 0;
    /// Presents the finished frame.
    virtual void flush() = 0;
};

}  // namespace ferrix
