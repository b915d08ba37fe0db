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

protected:
    TDriver& self() { return static_cast<TDriver&>(*this); }
    const TDriver& self() const { return static_cast<const TDriver&>(*this); }
};

}  // namespace ferrix::video
