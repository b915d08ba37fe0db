#pragma once

namespace ferrix
{

class IClipboard;

/// What the engine's view (FerrixGLView) needs of the platform beneath it: the GL context the
/// platform made for the view, and the drawable surface whose pixels the view's colour buffer
/// is presented into. Implemented by the platform; main thread only.
class IGLLayer
{
public:
    virtual ~IGLLayer() = default;

    /// The OpenGL ES version of the view's context: 2 for ES 2.0, 1 for ES 1.1, 0 when there is
    /// no context.
    virtual int getContextAPI() const = 0;
    /// Makes the view's context current on the calling thread; false when it cannot.
    [[nodiscard]] virtual bool setCurrentContext() = 0;
    /// The address of a GL entry point of the view's context, or null.
    virtual void* getProcAddress(const char* name) const = 0;
    /// Pixels per point of the screen the surface is on.
    virtual float getScreenScale() const = 0;
    /// Sets the pixels per point of the surface; its pixel size follows.
    virtual void setContentScaleFactor(float scale) = 0;
    /// The surface's size in pixels at its content scale.
    virtual void getDrawableSize(int& widthPx, int& heightPx) const = 0;
    /// Shows the contents of the colour renderbuffer `renderbuffer` (a GL name of the view's
    /// context, of the drawable's size) on the surface. Called with the view's context current;
    /// it is current again when this returns. False when nothing could be shown.
    [[nodiscard]] virtual bool presentRenderbuffer(unsigned int renderbuffer) = 0;
    /// The window system's clipboard (owned by the layer, living as long as it), or null where
    /// there is none.
    virtual IClipboard* getClipboard() { return nullptr; }
};

}  // namespace ferrix
