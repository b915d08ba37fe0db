#pragma once

#include "ferrix/core/types.h"

namespace ferrix::video
{

class IShaderManager;
namespace detail
{
class COpenGLCalls;
}  // namespace detail

/// The GLSL part of the OpenGL ES 2.0 driver's start: the shading language version check.
class CGLSLShaderHandler
{
public:
    /// Attaches the handler to the driver's shader manager; nothing to do: true.
    [[nodiscard]] bool initShaderHandler(IShaderManager* shaderManager);
    /// Checks that the context (of GL version glVersion, 100 · major + minor) runs GLSL ES 1.00
    /// or later, reading the version string through gl, and logs the version and the binary
    /// shader formats. False for a GL version below 2.0 or a GLSL version below 1.00.
    [[nodiscard]] bool doVersionCheck(core::u32 glVersion, detail::COpenGLCalls& gl);
    /// 100 · major + minor of the shading language; 0 before the check.
    core::u32 getGLSLVersion() const { return m_glslVersion; }

    /// The version number of a shading-language version string (1.00 gives 100); the version
    /// text (from the digit before the first '.' to the next blank, or the whole string when
    /// it has no '.' past its start) is copied into versionText (capacity bytes) when given.
    static core::u32 parseGLSLVersion(const char* text, char* versionText = nullptr,
                                      core::u32 capacity = 0);

private:
    core::u32 m_glslVersion = 0;
};

}  // namespace ferrix::video
