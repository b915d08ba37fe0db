#pragma once

#include "ferrix/video/IShader.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::video
{

class IVideoDriver;

/// Pass shaders of the built-in material renderers.
enum E_BUILT_IN_SHADER
{
    /// Unlit, coloured by the vertex colour.
    EBIS_VERTEX_COLOR = 0,
    /// Unlit, the texture of unit 0 times the vertex colour.
    EBIS_TEXTURE_TIMES_VERTEX_COLOR = 1
};

/// The GLSL program of kind for driver, made and registered with driver's shader manager on
/// first request; its uniforms are the model-view-projection matrix and, textured, the sampler
/// "texture0". Null (nothing logged) when the driver's shaders are not GLSL; null, logged by
/// the shader classes, when the program does not build. Needs driver's context current.
boost::intrusive_ptr<IShader> getBuiltInGLSLShader(IVideoDriver* driver, E_BUILT_IN_SHADER kind);

}  // namespace ferrix::video
