#pragma once

#include "ferrix/memory/allocHooks.h"
#include "ferrix/video/IRenderBuffer.h"
#include "video/CCommonGLDriver.h"
#include "video/CCommonGLDriverBase.h"
#include "video/CNullDriver.h"
#include "video/CNullShaderManager.h"

#include <GLES/gl.h>

namespace testing_support
{

/// The OpenGL ES 1.1 entry points a test driver needs: the point size only (no blend colour,
/// no blend equation without its extension, and the framebuffer the context bound stays).
struct FixedTestGLFunctions
{
    static constexpr bool IS_PROGRAMMABLE = false;

    static ferrix::video::detail::SGLEntryPoints entryPoints()
    {
        ferrix::video::detail::SGLEntryPoints points;
        points.PointSize = &glPointSize;
        return points;
    }
};

/// The smallest concrete driver over the common GL base: the OpenGL ES 2.0 entry points (or,
/// with programmable false, those of FixedTestGLFunctions), buffers in client memory, draws
/// counted but not sent to GL, transforms stored as given. It stands in for the ES drivers in
/// the tests of the base.
class TestGLDriver : public ferrix::video::CCommonGLDriverBase
{
public:
    /// A target with attachments whose bind does nothing.
    class RenderTarget : public CRenderTargetBase
    {
    public:
        using CRenderTargetBase::CRenderTargetBase;
        void bind() override {}
        void unbind() override {}
    };

    /// A render buffer that is never made in GL.
    class RenderBuffer : public ferrix::video::IRenderBuffer
    {
    public:
        using IRenderBuffer::IRenderBuffer;
        void unbind() override {}
    };

    explicit TestGLDriver(bool programmable = true)
        : CCommonGLDriverBase(
              nullptr, new (ferrix::memory::EMH_DEFAULT) ferrix::video::CNullShaderManager(),
              programmable ? ferrix::video::detail::CProgrammableGLFunctionPointerSet::entryPoints()
                           : FixedTestGLFunctions::entryPoints(),
              programmable)
    {
    }
    ~TestGLDriver() override { releaseDriverData(); }

    ferrix::video::E_DRIVER_TYPE getDriverType() const override
    {
        return isProgrammable() ? ferrix::video::EDT_OGLES2 : ferrix::video::EDT_OGLES1;
    }
    void setTransform(ferrix::video::E_TRANSFORMATION_STATE state,
                      const ferrix::core::matrix4& matrix) override
    {
        storeTransform(state, matrix);
    }
    void restoreShadowState() override { restoreRenderState(); }
    ferrix::core::u32 getMaxUserClipPlanes() const override { return 0; }
    boost::intrusive_ptr<ferrix::video::IBuffer> createBuffer(ferrix::video::E_BUFFER_TYPE type,
                                                              ferrix::video::E_BUFFER_USAGE usage,
                                                              ferrix::core::u32 size, void* data,
                                                              bool takeOwnership) override
    {
        return new (ferrix::memory::EMH_DEFAULT) ferrix::video::CNullDriver::CBuffer(
            type, usage, size, data, takeOwnership ? ferrix::video::IBuffer::EF_OWNS_DATA : 0);
    }
    boost::intrusive_ptr<ferrix::video::IRenderBuffer> createRenderBuffer(
        const ferrix::core::dimension2d<ferrix::core::s32>& size,
        ferrix::video::E_PIXEL_FORMAT format) override
    {
        return new (ferrix::memory::EMH_DEFAULT) RenderBuffer(format, size);
    }
    boost::intrusive_ptr<ferrix::video::IRenderTarget> createRenderTarget(
        const boost::intrusive_ptr<ferrix::video::ITexture>&, ferrix::core::u32) override
    {
        return nullptr;
    }
    boost::intrusive_ptr<ferrix::video::IRenderTarget> createMultipleRenderTarget() override
    {
        return new (ferrix::memory::EMH_DEFAULT) RenderTarget(this);
    }
    boost::intrusive_ptr<ferrix::video::ITexture> createTextureImpl(
        const char* name, const ferrix::video::STextureDesc& desc) override
    {
        return new (ferrix::memory::EMH_DEFAULT) CTextureBase(name, this, desc);
    }
    bool drawImpl(const boost::intrusive_ptr<const ferrix::video::CVertexStreams>&,
                  const ferrix::video::CPrimitiveStream&, ferrix::video::CDriverBinding**) override
    {
        ++draws;
        return true;
    }
    void draw2DRectangle(const ferrix::core::rect<ferrix::core::s32>&,
                         const ferrix::core::rect<ferrix::core::s32>&, const ferrix::video::SColor*,
                         const ferrix::core::rect<ferrix::core::s32>*) override
    {
    }
    void flush() override
    {
        ++flushes;
        CCommonGLDriverBase::flush();
    }
    using CCommonGLDriverBase::setFlip;

    /// Draws that reached drawImpl, and flushes of the pending batch.
    int draws = 0;
    int flushes = 0;

protected:
    bool swapBuffersImpl(ferrix::core::s32) override { return true; }
};

}  // namespace testing_support
