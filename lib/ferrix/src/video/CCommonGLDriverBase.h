#pragma once

#include "ferrix/core/CMatrix4.h"
#include "ferrix/core/dimension2d.h"
#include "ferrix/core/rect.h"
#include "ferrix/core/types.h"
#include "ferrix/video/IBuffer.h"
#include "ferrix/video/IMultipleRenderTarget.h"
#include "ferrix/video/ITexture.h"
#include "ferrix/video/IVideoDriver.h"
#include "ferrix/video/driverRenderState.h"
#include "ferrix/video/renderPassState.h"
#include "video/COpenGLCalls.h"
#include "video/COpenGLExtensionSet.h"
#include "video/COpenGLPixelFormatTable.h"
#include "video/COpenGLStateMirror.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace ferrix::video
{

struct SRenderPass;

/// Feature bits the GL drivers set at start, beyond those of E_DRIVER_FEATURE.
enum E_GL_DRIVER_FEATURE : core::u32
{
    EGDF_ALWAYS = 0x1,
    EGDF_MULTITEXTURE = 0x2,
    EGDF_MIPMAP_GENERATION = 0x4,
    EGDF_STENCIL_BUFFER = 0x8,
    EGDF_FRAMEBUFFER_OBJECT = 0x800,
    EGDF_ALWAYS_1000 = 0x1000,
    EGDF_ANISOTROPIC_FILTER = 0x20000,
    EGDF_BLEND_EQUATION = 0x40000,
    EGDF_BLEND_FUNC_SEPARATE = 0x80000,
    EGDF_PROGRAMMABLE_BLEND = 0x200000,
    /// Point sprites with texture coordinates replaced across the point (OpenGL ES 1.1).
    EGDF_POINT_SPRITE = 0x400000
};

/// The part of the OpenGL ES 1.1 and 2.0 drivers that does not depend on the pipeline: the
/// mirror of the GL render state (a state reaches GL only when it changes), the extensions and
/// the pixel-format table found at start, the transforms with their 2D-mode copies, the caches
/// of viewport and scissor, the 2D quad path, the conversions of projections and screen
/// rectangles to GL conventions, the driver start and the frame operations. Every GL call goes
/// through getGLCalls, which counts it. Constructing it does no GL work; genericDriverInit must
/// run with the context current before anything else is used. Main thread only.
class CCommonGLDriverBase : public IVideoDriver
{
public:
    /// Base of the GL textures: adds the GL texture name, 0 until first bound.
    class CTextureBase : public ITexture
    {
    public:
        CTextureBase(const char* name, CCommonGLDriverBase* driver, const STextureDesc& desc)
            : ITexture(name, driver, desc)
        {
        }
        core::u32 getGLName() const { return m_glName; }

        /// The client copy of level of face, allocated (level 0 only or the whole chain, as the
        /// texture holds) when the texture has none; the level is marked changed and the
        /// mapping recorded. Null for a face or level the texture does not have.
        void* mapImpl(core::u8 access, E_TEXTURE_CUBE_MAP_FACE face, core::u8 level) override;

    protected:
        core::u32 m_glName = 0;
    };

    /// The GL texture of both drivers (defined in CCommonGLDriverBase_textures.h).
    class CTexture;

    /// Base of the GL buffers: the owning driver (not held), the GL buffer name (0 until
    /// created) and the pointer of the current GL mapping. Every one is in the running
    /// debugger's list of live buffers from construction to destruction.
    class CBufferBase : public IBuffer
    {
    public:
        CBufferBase(CCommonGLDriverBase* driver, E_BUFFER_TYPE type, E_BUFFER_USAGE usage,
                    core::u32 size, void* data, core::u8 flags);
        ~CBufferBase() override;
        CCommonGLDriverBase* getDriver() const { return m_driver; }
        core::u32 getGLName() const { return m_glName; }

    protected:
        void* getMappedPtr() const override { return m_mappedPtr; }

        CCommonGLDriverBase* m_driver;
        core::u32 m_glName = 0;
        mutable void* m_mappedPtr = nullptr;
    };

    /// A vertex or index buffer of the GL drivers. Its GL buffer object is made and filled at
    /// the first bind and filled again at a bind after every change; client-memory buffers and
    /// types without a GL target never get one. An upload GL refuses turns the buffer into a
    /// client-memory buffer for good. Mapping goes through glMapBufferOES when it can.
    class CBuffer : public CBufferBase
    {
    public:
        using CBufferBase::CBufferBase;
        /// Ends a GL mapping and deletes the GL buffer.
        ~CBuffer() override;

    protected:
        /// Uploads a changed buffer (making its GL buffer first); dropLocalCopy then frees the
        /// client copy. True when the buffer is backed by a GL buffer afterwards.
        bool bindImpl(bool dropLocalCopy) override;
        /// Deletes the GL buffer; a buffer with a size is marked changed for the next bind.
        void unbindImpl() override;
        void* mapImpl(core::u32 access) const override;
        void unmapImpl() const override;
        /// Null when the bytes live only in GL (OpenGL ES cannot read them back).
        boost::intrusive_ptr<IBuffer> cloneImpl() const override;

    private:
        /// glBufferData of the whole client copy into the bound GL buffer; on a GL error the
        /// GL buffer is deleted and the buffer falls back to client memory (false).
        bool upload();
        void deleteGLBuffer();
    };

    /// Base of the screen framebuffer the platform view renders into: adds its GL name.
    class CFramebufferBase : public IFramebuffer
    {
    public:
        CFramebufferBase(CCommonGLDriverBase* driver, const core::dimension2d<core::s32>& size)
            : IFramebuffer(driver, size), m_driver(driver)
        {
        }
        void unbind() override {}
        core::u32 getGLName() const { return m_glName; }
        void setGLName(core::u32 name) { m_glName = name; }

    protected:
        CCommonGLDriverBase* m_driver;
        core::u32 m_glName = 0;
    };

    /// The default framebuffer: binding it makes it GL's framebuffer (or clears the screen
    /// buffers without framebuffer objects), sets its viewport and ends the flipped rendering
    /// of a texture target.
    class CFramebuffer : public CFramebufferBase
    {
    public:
        using CFramebufferBase::CFramebufferBase;
        void bind() override;
    };

    /// Base of the render targets with attachments; the concrete class builds the GL
    /// framebuffer when it binds a dirty target.
    class CRenderTargetBase : public IMultipleRenderTarget
    {
    public:
        /// One attachment; empty is {EK_EMPTY, 0, 0, null}.
        struct SAttachment
        {
            enum E_KIND : core::u16
            {
                EK_TEXTURE = 0,
                EK_RENDER_BUFFER = 1,
                EK_EMPTY = 255
            };
            core::u16 Kind = EK_EMPTY;
            core::u8 Face = 0;
            core::u8 Level = 0;
            /// The attached ITexture or IRenderBuffer; one reference held.
            IReferenceCounted* Object = nullptr;
        };

        /// A target of driver whose size is set by its first attachment.
        explicit CRenderTargetBase(CCommonGLDriverBase* driver);
        ~CRenderTargetBase() override;

        E_PIXEL_FORMAT getColorFormat() const override
        {
            return static_cast<E_PIXEL_FORMAT>(m_colorFormat);
        }
        bool addTarget(E_ATTACHMENT_TYPE type,
                       const boost::intrusive_ptr<IRenderBuffer>& buffer) override;
        bool addTarget(E_ATTACHMENT_TYPE type, const boost::intrusive_ptr<ITexture>& texture,
                       E_TEXTURE_CUBE_MAP_FACE face, core::u32 level) override;
        bool setTarget(E_ATTACHMENT_TYPE type, const boost::intrusive_ptr<IRenderBuffer>& buffer,
                       core::u32 index) override;
        bool setTarget(E_ATTACHMENT_TYPE type, const boost::intrusive_ptr<ITexture>& texture,
                       E_TEXTURE_CUBE_MAP_FACE face, core::u32 level, core::u32 index) override;
        core::u32 getTargetCount(E_ATTACHMENT_TYPE type) const override;
        bool removeTarget(E_ATTACHMENT_TYPE type, core::u32 index) override;

        /// Colour attachment index (0 to 3), the depth and the stencil attachment.
        const SAttachment& getColorAttachment(core::u32 index) const
        {
            return m_color[index < 4 ? index : 0];
        }
        const SAttachment& getDepthAttachment() const { return m_depth; }
        const SAttachment& getStencilAttachment() const { return m_stencil; }
        /// Set after construction and every change of an attachment.
        bool isDirty() const { return m_dirty; }

    protected:
        static constexpr core::u32 ADD = 0xFFFFFFFFu;

        void setClean() { m_dirty = false; }

        CCommonGLDriverBase* m_driver;
        core::u32 m_glName = 0;

    private:
        SAttachment* chooseSlot(E_ATTACHMENT_TYPE type, E_PIXEL_FORMAT format,
                                const core::dimension2d<core::s32>& size,
                                const IReferenceCounted* object, core::u32 index);
        bool attach(E_ATTACHMENT_TYPE type, SAttachment::E_KIND kind, IReferenceCounted* object,
                    E_PIXEL_FORMAT format, const core::dimension2d<core::s32>& size,
                    E_TEXTURE_CUBE_MAP_FACE face, core::u32 level, core::u32 index);
        static void empty(SAttachment& slot);
        static E_PIXEL_FORMAT formatOf(const SAttachment& slot);

        SAttachment m_color[4];
        SAttachment m_depth;
        SAttachment m_stencil;
        core::u8 m_colorFormat = EPF_UNKNOWN;
        core::u8 m_colorCount = 0;
        bool m_dirty = true;
    };

    /// A GL render buffer; its GL storage is made when it is first attached to a bound render
    /// target. It is in the driver's list of render buffers while it lives.
    class CRenderBuffer : public IRenderBuffer
    {
    public:
        CRenderBuffer(CCommonGLDriverBase* driver, E_PIXEL_FORMAT format,
                      const core::dimension2d<core::s32>& size);
        /// Deletes the GL render buffer and leaves the driver's list.
        ~CRenderBuffer() override;
        /// Deletes the GL render buffer; it is made again at the next attachment.
        void unbind() override;
        /// 0 until first attached.
        core::u32 getGLName() const { return m_glName; }

    private:
        friend class CCommonGLDriverBase;

        CCommonGLDriverBase* m_driver;
        core::u32 m_glName = 0;
    };

    /// A render target with attachments. With framebuffer objects it draws into its own GL
    /// framebuffer, built at the bind after every change of the attachments; without them it
    /// draws into the screen's buffer and unbind copies the image into its first colour
    /// texture.
    class CRenderTarget : public CRenderTargetBase
    {
    public:
        using CRenderTargetBase::CRenderTargetBase;
        /// Deletes the GL framebuffer; the attachments are released by the base.
        ~CRenderTarget() override;
        /// Sets the viewport, (re)builds and binds the GL framebuffer and flips the projection.
        void bind() override;
        /// Draws the pending batch; without framebuffer objects then copies the frame into the
        /// first colour texture.
        void unbind() override;
        /// 0 until first bound with framebuffer objects.
        core::u32 getGLName() const { return m_glName; }

    private:
        bool needsBuild() const;
        void build();
        /// Attaches attachment at the GL attachment point, making its GL object first.
        void compileAttachment(core::u32 point, const SAttachment& attachment);
    };

    /// A driver for device (not held) with shaderManager; entryPoints name the API-specific GL
    /// functions, programmable is true for OpenGL ES 2.0.
    CCommonGLDriverBase(IDevice* device, boost::intrusive_ptr<IShaderManager> shaderManager,
                        const detail::SGLEntryPoints& entryPoints, bool programmable);
    /// Drops the drawing and batching data (releaseDriverData) when the driver did not.
    ~CCommonGLDriverBase() override;

    // ---- Start and frame ----
    /// Reads the context's version, extensions and limits, fills the features and the pixel
    /// format table, starts the driver core and pushes the default framebuffer of screenSize.
    /// False when the context's version does not suit the driver.
    [[nodiscard]] bool genericDriverInit(const core::dimension2d<core::s32>& screenSize, bool);
    bool beginScene() override;
    /// Draws the pending batch, flushes GL and registers the frame; true.
    bool endScene() override;
    /// Enters 2D mode: identity view and world, a pixel projection of the current target,
    /// dynamic batching on; true.
    bool beginScene2D() override;
    /// Leaves 2D mode, restoring the transforms and the batching option; true.
    bool endScene2D() override;
    /// Clears the E_CLEAR_BUFFER buffers of flags (−1 all) within the screen framebuffer's area;
    /// GL's depth and stencil write masks are opened for the clear and restored after. The
    /// debugger's render modes 1 and 2 leave the colour buffer alone.
    void clearBuffers(core::s32 flags) override;
    /// Forwards to swapBuffersImpl.
    bool swapBuffers(core::s32 flags) override { return swapBuffersImpl(flags); }
    /// Sets the GL viewport (one pixel at its upper-left corner under the debugger's
    /// one-pixel-viewport option); nothing when rectangle and orientation are those of the last
    /// call or the rectangle is empty.
    void setViewportImpl(const core::rect<core::s32>& viewport) override;
    /// The current render target's pixels, top row first, as R8G8B8; null when the image has
    /// no pixels or GL cannot read them.
    boost::intrusive_ptr<CImage> createScreenShot() override;
    /// The current render target's colour (RGBA bytes) or, with depth, its depth values (f32,
    /// 0 near to 1 far) into bytes, four bytes a pixel, top row first, and its size. False,
    /// logged, when it has no pixels or this context cannot read that buffer back.
    [[nodiscard]] bool readFrameBuffer(bool depth, std::vector<core::u8>& bytes,
                                       core::dimension2d<core::u32>& size);
    // ---- Textures ----
    /// Checks desc against what the GL offers (sizes, compressed formats, the pixel-format
    /// table's substitutes, layouts) and makes a CTexture of the adjusted description. Null,
    /// logged, when it cannot be made.
    boost::intrusive_ptr<ITexture> createTextureImpl(const char* name,
                                                     const STextureDesc& desc) override;
    /// Binds texture (null: only forgets the unit's binding) to unit for type, creating or
    /// updating its GL texture as needed. False when unit is not below the unit count.
    [[nodiscard]] bool setTexture(core::u32 unit, ITexture* texture, E_TEXTURE_TYPE type);
    /// Forgets every unit's binding of every texture type, after other code used the context.
    void unbindAllTextures();
    /// The texture a sampler of type draws for texture: the texture manager's not-found
    /// placeholder for null, its bind-failed placeholder for a texture whose upload failed,
    /// else texture itself.
    boost::intrusive_ptr<ITexture> resolveTexture(boost::intrusive_ptr<ITexture> texture,
                                                  E_TEXTURE_TYPE type);
    /// What is bound in place of texture: the debugger's 1 × 1 texture of its type while the
    /// render options ask for it, else its substitute when it has one, each taking over the
    /// texture's sampling parameters; else texture itself.
    boost::intrusive_ptr<ITexture> getStandInTexture(boost::intrusive_ptr<ITexture> texture);
    /// Whether the render options' 1 × 1 texture switch flipped since the last call: the
    /// textures a material committed before the flip must be sent again.
    bool standInSwitchFlipped();
    /// The texture the binding table holds for type on unit; not held, null for none.
    ITexture* getBoundTexture(core::u32 unit, E_TEXTURE_TYPE type) const
    {
        return unit < 4 && type < ETT_COUNT ? m_boundTextures[type][unit] : nullptr;
    }

    /// Copying the frame into a texture is not offered: false.
    bool captureFramebufferImpl(const boost::intrusive_ptr<ITexture>& texture,
                                const core::position2d<core::s32>& position,
                                const core::rect<core::s32>& area, core::u8 level,
                                E_TEXTURE_CUBE_MAP_FACE face, bool) override;
    core::u32 getMaximalPrimitiveCount() const override { return 65535; }
    E_PIXEL_FORMAT getColorFormat() const override { return m_colorFormat; }
    const core::matrix4& getTransform(E_TRANSFORMATION_STATE state) const override;

    // ---- Buffers, render buffers and render targets ----
    /// A CBuffer over data (IVideoDriver::createBuffer); its GL object is made at its first
    /// bind. Never null.
    boost::intrusive_ptr<IBuffer> createBuffer(E_BUFFER_TYPE type, E_BUFFER_USAGE usage,
                                               core::u32 size, void* data,
                                               bool takeOwnership) override;
    /// A render buffer in format, or in the substitute the pixel format table gives (logged);
    /// null without framebuffer objects or for a format no render buffer can have (logged).
    boost::intrusive_ptr<IRenderBuffer> createRenderBuffer(const core::dimension2d<core::s32>& size,
                                                           E_PIXEL_FORMAT format) override;
    /// A render target drawing into mipmap level of texture; null (logged) when the texture's
    /// format is not its own render-target format.
    boost::intrusive_ptr<IRenderTarget> createRenderTarget(
        const boost::intrusive_ptr<ITexture>& texture, core::u32 level) override;
    /// A render target without attachments. Never null.
    boost::intrusive_ptr<IRenderTarget> createMultipleRenderTarget() override;
    /// Binds the GL buffer name to the target of type (EBT_VERTEX: GL_ARRAY_BUFFER, EBT_INDEX:
    /// GL_ELEMENT_ARRAY_BUFFER) unless the bound-buffer mirror holds it already.
    void bindBuffer(E_BUFFER_TYPE type, core::u32 name);
    /// Makes buffer current on the target of type for a draw: a changed buffer is uploaded first
    /// (IBuffer::bind; a refused upload turns it into a client-memory buffer for good), then its
    /// GL name, or 0 when it is drawn from client memory, is bound through the mirror. Returns
    /// the base the draw's byte offsets add to: the local copy for client memory, null (offsets
    /// into the GL buffer) otherwise.
    const core::u8* makeBufferCurrent(IBuffer& buffer, E_BUFFER_TYPE type);

    // ---- Render state (mirror) ----
    bool getBlendEnable() const override { return m_mirror.BlendEnable; }
    void setBlendEnable(bool enable) override;
    SColor getBlendColor() const override { return m_mirror.BlendColor; }
    void setBlendColor(SColor color) override;
    E_BLEND_EQUATION getBlendEquation() const override { return m_mirror.BlendEquation; }
    void setBlendEquation(E_BLEND_EQUATION equation) override;
    void getBlendFunc(E_BLEND_FACTOR& source, E_BLEND_FACTOR& destination) const override;
    void setBlendFunc(E_BLEND_FACTOR source, E_BLEND_FACTOR destination) override;
    void getColorMask(bool& red, bool& green, bool& blue, bool& alpha) const override;
    void setColorMask(bool red, bool green, bool blue, bool alpha) override;
    SColor getClearColor() const override { return m_mirror.ClearColor; }
    void setClearColor(SColor color) override;
    bool getCullFaceEnable() const override { return m_mirror.CullFaceEnable; }
    void setCullFaceEnable(bool enable) override;
    E_FACE_SIDE getCullFace() const override { return m_mirror.CullFace; }
    void setCullFace(E_FACE_SIDE side) override;
    E_FACE_WINDING getFrontFace() const override { return m_mirror.FrontFace; }
    /// While a texture target is bound GL gets the opposite winding.
    void setFrontFace(E_FACE_WINDING winding) override;
    bool getDepthTestEnable() const override { return m_mirror.DepthTestEnable; }
    void setDepthTestEnable(bool enable) override;
    E_COMPARE_FUNC getDepthFunc() const override { return m_mirror.DepthFunc; }
    void setDepthFunc(E_COMPARE_FUNC func) override;
    bool getDepthMask() const override { return m_mirror.DepthMask; }
    void setDepthMask(bool enable) override;
    core::f32 getClearDepth() const override { return m_mirror.ClearDepth; }
    void setClearDepth(core::f32 depth) override;
    void getDepthRange(core::f32& nearValue, core::f32& farValue) const override;
    void setDepthRange(core::f32 nearValue, core::f32 farValue) override;
    bool getDitherEnable() const override { return m_mirror.DitherEnable; }
    void setDitherEnable(bool enable) override;
    core::f32 getLineWidth() const override { return m_mirror.LineWidth; }
    void setLineWidth(core::f32 width) override;
    core::f32 getPointSize() const override { return m_mirror.PointSize; }
    /// OpenGL ES 2.0: mirrored only (the shader sets the point size).
    void setPointSize(core::f32 size) override;
    E_POLYGON_MODE getPolygonModeFront() const override { return m_mirror.PolygonModeFront; }
    /// Mirrored only: the draw emulates line and point modes.
    void setPolygonModeFront(E_POLYGON_MODE mode) override;
    E_POLYGON_MODE getPolygonModeBack() const override { return m_mirror.PolygonModeBack; }
    void setPolygonModeBack(E_POLYGON_MODE mode) override;
    bool getPolygonOffsetFillEnable() const override { return m_mirror.PolygonOffsetFillEnable; }
    void setPolygonOffsetFillEnable(bool enable) override;
    bool getPolygonOffsetLineEnable() const override { return m_mirror.PolygonOffsetLineEnable; }
    /// OpenGL ES has no line or point offset: does nothing.
    void setPolygonOffsetLineEnable(bool) override {}
    bool getPolygonOffsetPointEnable() const override { return m_mirror.PolygonOffsetPointEnable; }
    void setPolygonOffsetPointEnable(bool) override {}
    void getPolygonOffset(core::f32& factor, core::f32& units) const override;
    void setPolygonOffset(core::f32 factor, core::f32 units) override;
    bool getSampleAlphaToCoverageEnable() const override
    {
        return m_mirror.SampleAlphaToCoverageEnable;
    }
    void setSampleAlphaToCoverageEnable(bool enable) override;
    bool getSampleCoverageEnable() const override { return m_mirror.SampleCoverageEnable; }
    void setSampleCoverageEnable(bool enable) override;
    bool getSampleCoverageInvert() const override { return m_mirror.SampleCoverageInvert; }
    void setSampleCoverageInvert(bool invert) override;
    core::f32 getSampleCoverageValue() const override { return m_mirror.SampleCoverageValue; }
    void setSampleCoverageValue(core::f32 value) override;
    bool getScissorEnable() const override { return m_mirror.ScissorEnable; }
    void setScissorEnable(bool enable) override;
    core::rect<core::s32> getScissor() const override { return m_mirror.Scissor; }
    /// Converted to GL window coordinates; compared with the orientation it was converted in.
    void setScissor(const core::rect<core::s32>& area) override;
    bool getStencilTestEnable() const override { return m_mirror.StencilTestEnable; }
    void setStencilTestEnable(bool enable) override;
    E_COMPARE_FUNC getStencilFunc() const override;
    void setStencilFunc(E_COMPARE_FUNC func) override;
    core::u8 getStencilFuncRef(bool*) const override;
    void setStencilFuncRef(core::u8 reference) override;
    core::u8 getStencilFuncMask(bool*) const override;
    void setStencilFuncMask(core::u8 mask) override;
    E_STENCIL_OP getStencilOpFail() const override;
    void setStencilOpFail(E_STENCIL_OP op) override;
    E_STENCIL_OP getStencilOpZFail() const override;
    void setStencilOpZFail(E_STENCIL_OP op) override;
    E_STENCIL_OP getStencilOpZPass() const override;
    void setStencilOpZPass(E_STENCIL_OP op) override;
    core::u8 getStencilMask(bool*) const override { return m_mirror.StencilMask; }
    void setStencilMask(core::u8 mask) override;
    core::u8 getClearStencil() const override { return m_mirror.ClearStencil; }
    void setClearStencil(core::u8 value) override;
    /// Fills the frame state from the mirror; bits of word 0 outside its fields are kept.
    void getRenderState(detail::driver::SRenderState& state) const override;
    /// Applies a frame state from getRenderState: only the values that differ reach GL. Does
    /// not draw the pending batch.
    void setRenderState(const detail::driver::SRenderState& state) override;

    // ---- Materials ----
    /// Applies the first pass of the current technique of renderer and clears its changed flag.
    void commitMaterialRenderer(CMaterialRenderer* renderer) override;
    /// Applies the current material's first pass unless the mirror holds it already (same
    /// renderer, technique and pass, no change to the pass or to GL state since), then lets the
    /// pipeline layer commit the shader and parameters.
    void commitCurrentMaterial() override;
    /// False once a single state setter changed GL state after the last pass application.
    bool isCommittedPassStateCurrent() const override
    {
        return m_appliedGeneration == m_mirror.Generation;
    }
    /// Applies pass state against the mirror: only differing values reach GL. Does not flush.
    void applyPassState(const detail::renderpass::SRenderState& state);
    /// Re-sends the mirror to GL unconditionally (after foreign GL work).
    void restoreRenderState();

    // ---- Drawing ----
    /// Draws one quad over dest with the current material: source in texels of the material's
    /// first texture (coordinates 0 without one), corner colours as drawQuads takes them (null:
    /// white), cut to clip when given. A textured quad clipped away draws nothing; an untextured
    /// one is cut to the clip and drawn even when empty.
    void draw2DRectangle(const core::rect<core::s32>& dest, const core::rect<core::s32>& source,
                         const SColor* colors, const core::rect<core::s32>* clip) override;

    // ---- Conversions and 2D ----
    /// Turns an engine projection (depth 0..1) into GL clip conventions, flipped while a
    /// texture target is bound and turned for the screen orientation.
    void fixUpProjectionMatrix(core::matrix4& matrix) const;
    /// Converts an engine screen rectangle into GL window coordinates (origin bottom-left);
    /// false when the area is empty and allowEmpty is false. force converts even while a
    /// render target is current.
    [[nodiscard]] bool fixUpScreenArea(const core::rect<core::s32>& area, core::s32& x,
                                       core::s32& y, core::s32& width, core::s32& height,
                                       bool allowEmpty, bool force) const;
    /// Sets a pixel projection (origin top-left) of the current render target.
    void set2DProjection();
    /// Draws one textured, coloured quad over dest (source in texture coordinates; colours
    /// upper-left, lower-left, lower-right, upper-right) through the 2D streams.
    void drawQuads(const core::rect<core::s32>& dest, const core::rect<core::f32>& source,
                   const SColor* colors);
    /// Fills the extension set from the context's extension string (null: empty set).
    void initExtensions(const unsigned char* extensions);

    /// Major · 100 + minor of a GL version string, read from its first decimal digit; 0 when
    /// nothing can be read (or the string is null).
    static core::u32 parseVersion(const char* text);

    // ---- What the start found ----
    /// Major · 100 + minor; 0 before the start.
    core::u32 getGLVersion() const { return m_glVersion; }
    const COpenGLExtensionSet& getExtensions() const { return m_extensions; }
    const SOpenGLPixelFormat& getPixelFormat(core::u32 format) const
    {
        return m_pixelFormats.get(format);
    }
    core::f32 getMaxAnisotropy() const { return m_maxAnisotropy; }
    core::u8 getMaxColorAttachments() const { return m_maxColorAttachments; }
    bool isPowerVRMBX() const { return m_powerVRMBX; }
    bool isProgrammable() const { return m_programmable; }
    bool getFlip() const { return m_flip; }
    /// The counted GL entry points of this driver.
    detail::COpenGLCalls& getGLCalls() { return m_gl; }
    const SOpenGLStateMirror& getStateMirror() const { return m_mirror; }

protected:
    /// The concrete driver presents the frame.
    virtual bool swapBuffersImpl(core::s32 flags) = 0;
    /// The concrete drivers' frame end: inside a "swap" profiling event, unless the debugger
    /// skips the swap, the device presents the frame and the buffers of flags (when not 0) are
    /// cleared. True.
    bool presentFrame(core::s32 flags);
    /// Whether the driver runs on a context of version (major · 100 + minor). The base accepts
    /// 2.0 and later for the programmable driver and versions below 2.0 for the other.
    [[nodiscard]] virtual bool checkVersion(core::u32 version);
    /// Starts the pipeline layer (shaders or fixed-function state) once the context is known;
    /// false ends the start. The base does nothing.
    virtual bool initPipelineLayer(const core::dimension2d<core::s32>&) { return true; }
    /// Selects the shader of pass and commits material's parameters; the base does nothing.
    virtual void commitPipeline(CMaterial&, SRenderPass&) {}
    /// Drops the drawing and batching data made at start, releases the global parameters
    /// (IVideoDriver::releaseGlobalParameters) and asks the shader manager (and the
    /// texture manager the driver made) to free their GL objects; concrete drivers call it in
    /// their destructors, with the context current. Does nothing after the first call.
    void releaseDriverData();
    /// Records that the mirror holds pass of technique (the draw calls it for the passes it
    /// applies).
    void setLastPass(core::u8 technique, core::u8 pass)
    {
        m_lastTechnique = technique;
        m_lastPass = pass;
    }
    /// Stores matrix as state's transform (for the pipeline layers' setTransform).
    void storeTransform(E_TRANSFORMATION_STATE state, const core::matrix4& matrix);
    /// Sets the flip flag (a texture target is bound) and sends the front face again.
    void setFlip(bool flip);
    // The steps of drawImpl that do not depend on the pipeline layer, in the order it runs them.
    /// Marks the driver as drawing, applies the debugger's visualisation render modes to the
    /// mirror and GL, and counts the draw (a 2D draw call in 2D mode; otherwise a draw call, and
    /// the scene mode becomes 3D) and its primitives.
    void beginDraw(const CPrimitiveStream& primitives);
    /// Uploads a changed index buffer and binds it (or no buffer, for client memory) through
    /// the mirror; indexBase becomes the address the index offsets add to (the local copy, or
    /// null for a GL buffer and for an unindexed draw). False when the draw is indexed but
    /// there are no indices to read (no GL buffer and no local copy).
    [[nodiscard]] bool prepareIndexBuffer(const CPrimitiveStream& primitives,
                                          const void*& indexBase);
    /// The attribute map of pass of the current technique: the current material vertex
    /// attribute map's entry, else DefaultAttribMap filled from streams (each stream feeds its
    /// own attribute). The pointer lives until the next draw.
    const core::u8* getPassAttributeMap(const CVertexStreams& streams, core::u8 pass) const;
    /// Applies the render state of pass (index index of the current technique) against the
    /// mirror, clears its changed flag and records it as the pass the mirror holds.
    void applyRenderPass(SRenderPass& pass, core::u8 index);
    /// OpenGL ES 1.1: pops the matrices pushedMask says a draw pushed (bit 0 the model-view
    /// matrix, bit u + 1 the texture matrix of unit u) and returns to the model-view mode.
    void popPushedMatrices(core::u32 pushedMask);
    /// The debugger's visualisation colour: red 0.8.
    static constexpr core::f32 VISUALISATION_TINT[4] = {0.8f, 0.0f, 0.0f, 0.0f};
    /// OpenGL ES 1.1 under the debugger's render modes 1 and 3: the draws are blended as
    /// destination × source colour, so the pipeline must draw flat in the visualisation red.
    bool tintsByDestination() const;
    /// Clears the drawing mark.
    void endDraw();
    /// Called by setTexture after texture was newly bound on unit; the OpenGL ES 1.1
    /// fixed-function layer sends the texture's LOD bias here (glTexEnvf of
    /// GL_TEXTURE_LOD_BIAS_EXT with "GL_EXT_texture_lod_bias") when it differs from the value
    /// last sent for the unit. The base does nothing.
    virtual void onTextureBound(core::u32 /*unit*/, const ITexture& /*texture*/) {}
    /// Makes unit GL's active texture unit unless it is already.
    void activateTextureUnit(core::u32 unit);

    detail::COpenGLCalls m_gl;
    SOpenGLStateMirror m_mirror;
    /// GL names bound to GL_ARRAY_BUFFER and GL_ELEMENT_ARRAY_BUFFER, by E_BUFFER_TYPE.
    core::u32 m_boundBuffers[2] = {0, 0};
    core::u32 m_activeTextureUnit = 0;
    core::u32 m_unpackAlignment = 4;
    core::u32 m_enabledAttributes = 0;
    /// Texture last bound per E_TEXTURE_TYPE and unit; not held.
    ITexture* m_boundTextures[ETT_COUNT][4] = {};

private:
    /// One vertex of the 2D quad path, 24 bytes as the 2D streams read it.
    struct SQuadVertex
    {
        core::f32 S, T;
        SColor Color;
        core::f32 X, Y, Z;
    };
    static_assert(sizeof(SQuadVertex) == 24);

    /// Draws the pending batch and marks GL state as changed outside a pass.
    /// Debugger render modes 1 to 3: blending with a constant red, and line mode for 3.
    void applyVisualisation(core::u32 renderMode);
    void beginStateChange();
    void sendFrontFace();
    void sendStencilFunc();
    void sendStencilOp();
    void sendScissor(const core::rect<core::s32>& area, core::u32 key);
    core::u32 orientationKey() const;
    bool onlyDefaultFramebuffer() const { return getRenderTargetStack().size() <= 1; }
    CFramebufferBase* getDefaultFramebuffer() const;
    void readFeatures(bool framebufferObjects, core::s32 stencilBits);
    void readDriverNames();

    bool m_programmable;
    bool m_savedBatching = false;
    bool m_flip = false;
    bool m_powerVRMBX = false;
    bool m_driverDataMade = false;
    bool m_standInsOn = false;
    SQuadVertex m_quadVertices[4] = {};
    core::u32 m_scissorKey = 0;
    core::rect<core::s32> m_viewportCache;
    core::u32 m_viewportKey = 0;
    E_PIXEL_FORMAT m_colorFormat = EPF_R8G8B8;
    core::matrix4 m_transforms[ETS_COUNT];
    core::matrix4 m_saved2DTransforms[ETS_COUNT];
    core::u8 m_maxColorAttachments = 0;
    core::u32 m_glVersion = 0;
    core::f32 m_maxAnisotropy = 0.0f;
    COpenGLPixelFormatTable m_pixelFormats;
    COpenGLExtensionSet m_extensions;
    /// Technique and pass whose state the mirror holds, and the mirror generation after the
    /// last pass application.
    core::u8 m_lastTechnique = 0;
    core::u8 m_lastPass = 0;
    core::u32 m_appliedGeneration = 0;
};

}  // namespace ferrix::video
