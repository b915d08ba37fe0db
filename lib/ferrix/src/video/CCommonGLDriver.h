#pragma once

#include "video/CCommonGLDriverBase.h"
#include "video/COpenGLCalls.h"

#include <GLES2/gl2.h>

namespace ferrix::video
{

namespace detail
{

/// The OpenGL ES 2.0 names of the entry points that differ between the two APIs.
struct CProgrammableGLFunctionPointerSet
{
    static constexpr bool IS_PROGRAMMABLE = true;

    static SGLEntryPoints entryPoints()
    {
        SGLEntryPoints points;
        points.BlendEquation = &glBlendEquation;
        points.BlendColor = &glBlendColor;
        points.BindFramebuffer = &glBindFramebuffer;
        points.GenerateMipmap = &glGenerateMipmap;
        points.GenFramebuffers = &glGenFramebuffers;
        points.DeleteFramebuffers = &glDeleteFramebuffers;
        points.CheckFramebufferStatus = &glCheckFramebufferStatus;
        points.FramebufferTexture2D = &glFramebufferTexture2D;
        points.FramebufferRenderbuffer = &glFramebufferRenderbuffer;
        points.GenRenderbuffers = &glGenRenderbuffers;
        points.DeleteRenderbuffers = &glDeleteRenderbuffers;
        points.BindRenderbuffer = &glBindRenderbuffer;
        points.RenderbufferStorage = &glRenderbufferStorage;
        points.MapBuffer =
            reinterpret_cast<void* (*)(GLenum, GLenum)>(getGLProcAddress("glMapBufferOES"));
        points.UnmapBuffer =
            reinterpret_cast<GLboolean (*)(GLenum)>(getGLProcAddress("glUnmapBufferOES"));
        return points;
    }
};

}  // namespace detail

/// The GL work shared by the OpenGL ES 1.1 and 2.0 drivers, over TDriver (the concrete driver,
/// reached by static dispatch) and TFunctions (the entry-point set of its API: entryPoints()
/// and IS_PROGRAMMABLE). The concrete driver implements getDriverType, setTransform,
/// restoreShadowState, getMaxUserClipPlanes, swapBuffersImpl and the resource operations.
template <class TDriver, class TFunctions>
class CCommonGLDriver : public CCommonGLDriverBase
{
public:
    /// A driver for device (not held) with shaderManager; no GL work until genericDriverInit.
    CCommonGLDriver(IDevice* device, boost::intrusive_ptr<IShaderManager> shaderManager)
        : CCommonGLDriverBase(device, std::move(shaderManager), TFunctions::entryPoints(),
                              TFunctions::IS_PROGRAMMABLE)
    {
    }

    /// Draws primitives from streams with every pass of the current material's technique:
    /// counts the draw, binds the index buffer, and per pass applies its render state (passes
    /// after the first), makes its shader current, commits the parameters and arrays through
    /// the pipeline layer and makes the GL draw (none under the debugger's skip-draw option).
    /// True when every pass drew; true for a technique without passes. binding is not used.
    bool drawImpl(const boost::intrusive_ptr<const CVertexStreams>& streams,
                  const CPrimitiveStream& primitives, CDriverBinding** binding) override;

protected:
    TDriver& self() { return static_cast<TDriver&>(*this); }
    const TDriver& self() const { return static_cast<const TDriver&>(*this); }

private:
    /// One pass of drawImpl; indexBase and hasIndices come from prepareIndexBuffer.
    bool drawPass(const CVertexStreams& streams, const CPrimitiveStream& primitives,
                  CMaterial& material, SRenderPass& pass, core::u8 index, const void* indexBase,
                  bool hasIndices);
};

}  // namespace ferrix::video

// The draw loop's definitions.
#include "video/CCommonGLDriver_draw.h"  // IWYU pragma: export
