#pragma once

#include "ferrix/core/types.h"
#include "ferrix/video/IShaderCode.h"

namespace ferrix::video
{

class CCommonGLDriverBase;

/// The kinds of shader code the GLSL manager compiles.
enum E_SHADER_TYPE
{
    EST_VERTEX_SHADER = 4,
    EST_FRAGMENT_SHADER = 14
};

/// One compiled GLSL stage: an OpenGL shader object made from an array of source texts.
/// Main thread, with the driver's context current.
class CGLSLShaderCode : public IShaderCode
{
public:
    /// Makes a shader object of type's kind (vertex for EST_VERTEX_SHADER, fragment for any
    /// other) for driver (not held) from sources (a null-terminated array of texts, handed to
    /// GL as one source in order), compiling it when compile is set.
    CGLSLShaderCode(const char* name, const char* const* sources, E_SHADER_TYPE type,
                    CCommonGLDriverBase* driver, bool compile);
    /// Deletes the shader object.
    ~CGLSLShaderCode() override;

    /// Compiles the object, logging the info log as an error on failure (false) and as a
    /// warning when it holds "WARNING". False also when the code is already compiled.
    [[nodiscard]] bool compileShader();
    bool isCompiled() const { return m_compiled; }
    /// The GL shader object; 0 when none could be made.
    core::u32 getGLShader() const { return m_shader; }
    /// Writes nothing.
    void serializeAttributes(io::IAttributes*) const override {}
    /// Reads nothing.
    void deserializeAttributes(io::IAttributes*) override {}

private:
    CCommonGLDriverBase* m_driver;
    core::u32 m_shader = 0;
    bool m_compiled = false;
};

}  // namespace ferrix::video
