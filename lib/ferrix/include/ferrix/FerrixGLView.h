#pragma once

#include <memory>

namespace ferrix
{

class IGLLayer;

/// The engine's on-screen view: it owns the framebuffer objects the GL drivers draw into (a
/// colour renderbuffer of the layer's size, a depth or packed depth-stencil renderbuffer, a
/// separate stencil renderbuffer where asked and offered, and with multisampling a
/// multisampled framebuffer resolved into a single-sample one), chooses their formats from the
/// extensions of the layer's context, and presents finished frames through the layer. The
/// application's view derives from it and initialises it with its layer before the device is
/// made; the device (CIPhoneOSDevice) configures it, has it make its framebuffer and presents
/// through it. The view most recently initialised is the instance. Main thread only.
class FerrixGLView
{
public:
    /// The default requests: 32-bit colour, 24-bit depth, 8-bit stencil, no multisampling,
    /// a scale of 1. Not yet the instance.
    FerrixGLView();
    /// Deletes the framebuffer objects (with the layer's context current) and stops being the
    /// instance when it is.
    virtual ~FerrixGLView();
    FerrixGLView(const FerrixGLView&) = delete;
    FerrixGLView& operator=(const FerrixGLView&) = delete;

    /// The view most recently initialised and still alive, or null; not owned.
    static FerrixGLView* FerrixViewInstance();

    /// Takes the layer (not owned; it must outlive the view or a later initWithLayer), takes
    /// its screen scale, makes its context current, reads the context's depth and stencil
    /// extensions, becomes the instance and announces itself to the device. Without a layer or
    /// context "Error while creating OpenGL context...." is logged (error) and the view is still
    /// initialised and announced, but makes no framebuffer.
    void initWithLayer(IGLLayer* layer);

    /// Makes the framebuffer objects for the layer's present size and leaves the view
    /// framebuffer bound. False after an error log when the framebuffer is incomplete (every
    /// object is deleted then) or there is no context. Recreating deletes the objects of the
    /// previous framebuffer first.
    [[nodiscard]] virtual bool createFrameBuffer();
    /// Deletes every framebuffer object that exists; the backing size is kept.
    void destroyFrameBuffer();
    /// Presents the finished frame through the layer, resolving first when multisampling, and
    /// binds the view framebuffer again. Nothing without a framebuffer.
    virtual void flush();
    /// Makes the layer's context current; the result is not examined.
    void setCurrentContext();

    virtual void setActivateMSAA(bool activate) { m_activateMSAA = activate; }
    bool getActivateMSAA() const { return m_activateMSAA; }
    /// Samples per pixel asked for; 0 for none.
    virtual void setDesiredMSAA(int samples) { m_desiredMSAA = samples; }
    int getDesiredMSAA() const { return m_desiredMSAA; }
    /// Pixels per point; createFrameBuffer keeps it at most the screen's own scale.
    virtual void setScreenScaleFactor(float scale) { m_screenScaleFactor = scale; }
    float getScreenScaleFactor() const { return m_screenScaleFactor; }
    /// Above 16: 8-bit RGBA colour; 16 or less: 5-6-5 RGB.
    void setRequestedScreenBits(int bits) { m_requestedScreenBits = bits; }
    int getRequestedScreenBits() const { return m_requestedScreenBits; }
    /// 24 picks a 24-bit depth format where one is offered, anything else a 16-bit one.
    virtual void setRequestedDepthBits(int bits) { m_requestedDepthBits = bits; }
    int getRequestedDepthBits() const { return m_requestedDepthBits; }
    /// 8 or more asks for an 8-bit stencil buffer.
    virtual void setRequestedStencilBits(int bits) { m_requestedStencilBits = bits; }
    int getRequestedStencilBits() const { return m_requestedStencilBits; }

    /// Size in pixels of the colour buffer; 0 before the framebuffer was first made.
    virtual int backingWidth() const { return m_backingWidth; }
    virtual int backingHeight() const { return m_backingHeight; }

    /// GL names of the framebuffer objects; 0 for an object that does not exist.
    unsigned int getViewFramebuffer() const { return m_viewFramebuffer; }
    unsigned int getViewRenderbuffer() const { return m_viewRenderbuffer; }
    unsigned int getDepthRenderbuffer() const { return m_depthRenderbuffer; }
    unsigned int getStencilRenderbuffer() const { return m_stencilRenderbuffer; }
    unsigned int getResolveFramebuffer() const { return m_resolveFramebuffer; }
    unsigned int getResolveColorbuffer() const { return m_resolveColorbuffer; }

    /// What the layer's context offers, read at initialisation.
    bool isStencil8Supported() const { return m_stencil8Supported; }
    bool isPackedDepth24Stencil8Supported() const { return m_packedDepth24Stencil8Supported; }
    bool isDepth24Supported() const { return m_depth24Supported; }

    /// The layer given at initialisation, or null; not owned.
    IGLLayer* getLayer() const { return m_layer; }

private:
    struct SCalls;

    [[nodiscard]] bool loadCalls();
    [[nodiscard]] bool createSingleSampled();
    [[nodiscard]] bool createMultisampled(int samples);
    void createDepthAndStencil(int samples);
    void allocateStorage(unsigned int format, int samples);
    bool isComplete();

    IGLLayer* m_layer = nullptr;
    std::unique_ptr<SCalls> m_calls;
    int m_backingWidth = 0;
    int m_backingHeight = 0;
    bool m_activateMSAA = false;
    int m_desiredMSAA = 0;
    float m_screenScaleFactor = 1.0f;
    int m_requestedScreenBits = 32;
    int m_requestedDepthBits = 24;
    int m_requestedStencilBits = 8;
    unsigned int m_viewRenderbuffer = 0;
    unsigned int m_viewFramebuffer = 0;
    unsigned int m_depthRenderbuffer = 0;
    unsigned int m_stencilRenderbuffer = 0;
    unsigned int m_resolveFramebuffer = 0;
    unsigned int m_resolveColorbuffer = 0;
    bool m_stencil8Supported = false;
    bool m_packedDepth24Stencil8Supported = false;
    bool m_depth24Supported = false;
};

}  // namespace ferrix
