#pragma once

#include "ferrix/core/CMatrix4.h"
#include "ferrix/video/IVideoDriver.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::scene
{
struct SCompileInfo;
}  // namespace ferrix::scene

namespace ferrix::video
{

/// A driver that draws nothing: buffers and textures keep their data, transforms are stored,
/// render targets are pushed and popped, the frame counter runs and every render-state query
/// answers a fixed default. The batching driver builds on it.
class CNullDriver : public IVideoDriver
{
public:
    /// A buffer that never gets a driver object: every map returns its local copy.
    class CBuffer : public IBuffer
    {
    public:
        using IBuffer::IBuffer;

    protected:
        bool bindImpl(bool) override { return false; }
        void unbindImpl() override {}
        void* mapImpl(core::u32) const override { return nullptr; }
        void unmapImpl() const override {}
        void* getMappedPtr() const override { return nullptr; }
        boost::intrusive_ptr<IBuffer> cloneImpl() const override;
    };

    /// A texture that keeps its client data only.
    class CTexture : public ITexture
    {
    public:
        using ITexture::ITexture;

    protected:
        /// Clears the upload-pending flags; false.
        bool bindImpl(bool) override;
    };

    /// The screen framebuffer; binding does nothing.
    class CFramebuffer : public IFramebuffer
    {
    public:
        using IFramebuffer::IFramebuffer;
        void bind() override {}
        void unbind() override {}
    };

    /// The driver of device with a screen of screenSize pixels: owns its managers, pushes the
    /// screen framebuffer and registers one dynamic light.
    CNullDriver(IDevice* device, const core::dimension2d<core::s32>& screenSize);
    /// A driver sharing other's device, managers and default light (the batching driver).
    CNullDriver(IVideoDriver& other, const core::dimension2d<core::s32>& screenSize);

    // ---- Frame ----
    /// Keeps the frame counters; true. endScene still registers the frame.
    bool beginScene() override { return true; }
    bool beginScene2D() override { return true; }
    bool endScene2D() override { return true; }
    bool swapBuffers(core::s32) override { return true; }
    void clearBuffers(core::s32) override {}
    void draw2DRectangle(const core::rect<core::s32>&, const core::rect<core::s32>&, const SColor*,
                         const core::rect<core::s32>*) override
    {
    }
    void restoreShadowState() override {}
    void setViewportImpl(const core::rect<core::s32>&) override {}
    void commitCurrentMaterial() override {}
    void commitMaterialRenderer(CMaterialRenderer*) override {}
    bool drawImpl(const boost::intrusive_ptr<const CVertexStreams>&, const CPrimitiveStream&,
                  CDriverBinding**) override
    {
        return false;
    }
    bool checkDriverReset() override { return false; }

    // ---- Resources ----
    boost::intrusive_ptr<IBuffer> createBuffer(E_BUFFER_TYPE type, E_BUFFER_USAGE usage,
                                               core::u32 size, void* data,
                                               bool takeOwnership) override;
    boost::intrusive_ptr<ITexture> createTextureImpl(const char* name,
                                                     const STextureDesc& desc) override;
    boost::intrusive_ptr<IRenderBuffer> createRenderBuffer(const core::dimension2d<core::s32>&,
                                                           E_PIXEL_FORMAT) override
    {
        return nullptr;
    }
    boost::intrusive_ptr<IRenderTarget> createRenderTarget(const boost::intrusive_ptr<ITexture>&,
                                                           core::u32) override
    {
        return nullptr;
    }
    boost::intrusive_ptr<IRenderTarget> createMultipleRenderTarget() override { return nullptr; }

    // ---- Transforms and identity ----
    void setTransform(E_TRANSFORMATION_STATE state, const core::matrix4& matrix) override;
    const core::matrix4& getTransform(E_TRANSFORMATION_STATE state) const override;
    E_DRIVER_TYPE getDriverType() const override { return EDT_NULL; }
    E_PIXEL_FORMAT getColorFormat() const override { return EPF_R5G6B5; }
    core::u32 getMaxUserClipPlanes() const override { return 0; }

    // ---- Render state: fixed answers, setters ignored ----
    bool getBlendEnable() const override { return false; }
    void setBlendEnable(bool) override {}
    SColor getBlendColor() const override { return SColor(0u); }
    void setBlendColor(SColor) override {}
    E_BLEND_EQUATION getBlendEquation() const override { return EBE_ADD; }
    void setBlendEquation(E_BLEND_EQUATION) override {}
    void getBlendFunc(E_BLEND_FACTOR& source, E_BLEND_FACTOR& destination) const override
    {
        source = EBF_ONE;
        destination = EBF_ZERO;
    }
    void setBlendFunc(E_BLEND_FACTOR, E_BLEND_FACTOR) override {}
    void getColorMask(bool& red, bool& green, bool& blue, bool& alpha) const override
    {
        red = green = blue = alpha = true;
    }
    void setColorMask(bool, bool, bool, bool) override {}
    SColor getClearColor() const override { return SColor(0u); }
    void setClearColor(SColor) override {}
    bool getCullFaceEnable() const override { return false; }
    void setCullFaceEnable(bool) override {}
    E_FACE_SIDE getCullFace() const override { return EFS_BACK; }
    void setCullFace(E_FACE_SIDE) override {}
    E_FACE_WINDING getFrontFace() const override { return EFW_COUNTERCLOCKWISE; }
    void setFrontFace(E_FACE_WINDING) override {}
    bool getDepthTestEnable() const override { return false; }
    void setDepthTestEnable(bool) override {}
    E_COMPARE_FUNC getDepthFunc() const override { return ECF_LESS; }
    void setDepthFunc(E_COMPARE_FUNC) override {}
    bool getDepthMask() const override { return true; }
    void setDepthMask(bool) override {}
    core::f32 getClearDepth() const override { return 0.0f; }
    void setClearDepth(core::f32) override {}
    void getDepthRange(core::f32& nearValue, core::f32& farValue) const override
    {
        nearValue = 0.0f;
        farValue = 1.0f;
    }
    void setDepthRange(core::f32, core::f32) override {}
    bool getDitherEnable() const override { return false; }
    void setDitherEnable(bool) override {}
    core::f32 getLineWidth() const override { return 1.0f; }
    void setLineWidth(core::f32) override {}
    core::f32 getPointSize() const override { return 1.0f; }
    void setPointSize(core::f32) override {}
    E_POLYGON_MODE getPolygonModeFront() const override { return EPM_FILL; }
    void setPolygonModeFront(E_POLYGON_MODE) override {}
    E_POLYGON_MODE getPolygonModeBack() const override { return EPM_FILL; }
    void setPolygonModeBack(E_POLYGON_MODE) override {}
    bool getPolygonOffsetFillEnable() const override { return false; }
    void setPolygonOffsetFillEnable(bool) override {}
    bool getPolygonOffsetLineEnable() const override { return false; }
    void setPolygonOffsetLineEnable(bool) override {}
    bool getPolygonOffsetPointEnable() const override { return false; }
    void setPolygonOffsetPointEnable(bool) override {}
    void getPolygonOffset(core::f32& factor, core::f32& units) const override
    {
        factor = 0.0f;
        units = 1.0f;
    }
    void setPolygonOffset(core::f32, core::f32) override {}
    bool getSampleAlphaToCoverageEnable() const override { return false; }
    void setSampleAlphaToCoverageEnable(bool) override {}
    bool getSampleCoverageEnable() const override { return false; }
    void setSampleCoverageEnable(bool) override {}
    bool getSampleCoverageInvert() const override { return false; }
    void setSampleCoverageInvert(bool) override {}
    core::f32 getSampleCoverageValue() const override { return 0.0f; }
    void setSampleCoverageValue(core::f32) override {}
    bool getScissorEnable() const override { return false; }
    void setScissorEnable(bool) override {}
    core::rect<core::s32> getScissor() const override;
    void setScissor(const core::rect<core::s32>&) override {}
    bool getStencilTestEnable() const override { return false; }
    void setStencilTestEnable(bool) override {}
    E_COMPARE_FUNC getStencilFunc() const override { return ECF_ALWAYS; }
    void setStencilFunc(E_COMPARE_FUNC) override {}
    core::u8 getStencilFuncRef(bool*) const override { return 0; }
    void setStencilFuncRef(core::u8) override {}
    core::u8 getStencilFuncMask(bool*) const override { return 255; }
    void setStencilFuncMask(core::u8) override {}
    E_STENCIL_OP getStencilOpFail() const override { return ESO_KEEP; }
    void setStencilOpFail(E_STENCIL_OP) override {}
    E_STENCIL_OP getStencilOpZFail() const override { return ESO_KEEP; }
    void setStencilOpZFail(E_STENCIL_OP) override {}
    E_STENCIL_OP getStencilOpZPass() const override { return ESO_KEEP; }
    void setStencilOpZPass(E_STENCIL_OP) override {}
    core::u8 getStencilMask(bool*) const override { return 255; }
    void setStencilMask(core::u8) override {}
    core::u8 getClearStencil() const override { return 0; }
    void setClearStencil(core::u8) override {}
    void getRenderState(detail::driver::SRenderState&) const override {}
    void setRenderState(const detail::driver::SRenderState&) override {}

    // ---- Operations added for the batching driver ----
    /// Rendering into a texture is not available; false.
    virtual bool setRenderTarget(const boost::intrusive_ptr<ITexture>&, core::s32) { return false; }
    /// Starts compiling a static scene; nothing here.
    virtual void beginCompile(scene::SCompileInfo*) {}
    /// Ends compiling; nothing here.
    virtual void endCompile() {}
    using IVideoDriver::commitCurrentMaterial;
    /// Commits with a flag; nothing here.
    virtual void commitCurrentMaterial(bool) {}

private:
    void initDriver(const core::dimension2d<core::s32>& screenSize);

    core::matrix4 m_transforms[ETS_COUNT];
};

/// A null driver for device with a screen of screenSize pixels, held by the returned pointer.
[[nodiscard]] boost::intrusive_ptr<IVideoDriver> createNullDriver(
    IDevice* device, const core::dimension2d<core::s32>& screenSize);

}  // namespace ferrix::video
