#pragma once

#include "ferrix/memory/allocHooks.h"
#include "ferrix/video/IRenderBuffer.h"
#include "video/CCommonGLDriver.h"
#include "video/CCommonGLDriverBase.h"
#include "video/CFixedGLDriver.h"
#include "video/CNullDriver.h"
#include "video/CNullShaderManager.h"

namespace testing_support
{

/// The OpenGL ES 1.1 entry points, as the fixed-function driver has them.
using FixedTestGLFunctions = ferrix::video::detail::CFixedGLFunctionPointerSet;

/// The smallest concrete driver over the common GL base: the OpenGL ES 2.0 entry points (or,
/// with programmable false, those of FixedTestGLFunctions), the base's GL buffers, render
/// buffers and render targets, draws counted but not sent to GL, transforms stored as given.
/// It stands in for the ES drivers in the tests of the base.
class TestGLDriver : public ferrix::video::CCommonGLDriverBase
{
public:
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
    /// Lets a test drop the driver's data while the driver lives.
    using CCommonGLDriverBase::releaseDriverData;
    /// Lets a test take features away, e.g. framebuffer objects.
    using IVideoDriver::setFeatures;

    /// Draws that reached drawImpl, and flushes of the pending batch.
    int draws = 0;
    int flushes = 0;

protected:
    bool swapBuffersImpl(ferrix::core::s32) override { return true; }
};

}  // namespace testing_support
