#pragma once

#include "ferrix/video/IShader.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::video
{

class IVideoDriver;

/// The engine's own GLSL programs.
enum E_BUILT_IN_SHADER
{
    /// Unlit, coloured by the vertex colour.
    EBIS_VERTEX_COLOR = 0,
    /// Unlit, the texture "texture0" times the vertex colour.
    EBIS_TEXTURE_TIMES_VERTEX_COLOR,
    /// Unlit, the two textures "texture0" and "texture1" times the vertex colour.
    EBIS_MULTI_TEXTURE,
    /// Unlit, "texture0" blended into "texture1" by the vertex alpha.
    EBIS_TEXTURE_LERP,
    /// Unlit, the cube texture "texture0" in the direction of the vertex.
    EBIS_CUBE_MAP,
    /// "DiffuseColor" lit by the scene ambient light and light 0.
    EBIS_LIT,
    /// The pink wireframe fallback "Pink Bad Shader".
    EBIS_PINK,
    EBIS_COUNT
};

/// The GLSL program of kind for driver, made through the driver's GLSL shader manager and
/// registered there on first request. Null (nothing logged) when the driver's shaders are not
/// GLSL; null, logged by the shader classes, when the program does not build. Needs driver's
/// context current.
boost::intrusive_ptr<IShader> getBuiltInGLSLShader(IVideoDriver* driver, E_BUILT_IN_SHADER kind);

/// The fixed-function configuration of kind for driver, made through the driver's
/// fixed-function shader manager and registered there under the program's name. Null when the
/// driver's shaders are not fixed-function or the pipeline has no such look (cube maps).
boost::intrusive_ptr<IShader> getBuiltInFixedGLShader(IVideoDriver* driver, E_BUILT_IN_SHADER kind);

/// kind on whichever pipeline driver has: its GLSL program or its fixed-function
/// configuration; null on the null driver and where neither can be had.
boost::intrusive_ptr<IShader> getBuiltInShader(IVideoDriver* driver, E_BUILT_IN_SHADER kind);

/// The code file names of kind's vertex and fragment stages; false for an unknown kind.
[[nodiscard]] bool getBuiltInGLSLFiles(E_BUILT_IN_SHADER kind, const char*& vertexFile,
                                       const char*& fragmentFile);

}  // namespace ferrix::video
