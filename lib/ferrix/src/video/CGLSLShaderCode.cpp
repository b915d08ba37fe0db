#include "ferrix/video/CGLSLShaderCode.h"

#include "ferrix/core/processBuffer.h"
#include "ferrix/os/Printer.h"
#include "video/CCommonGLDriverBase.h"
#include "video/COpenGLCalls.h"

#include <cstring>

namespace ferrix::video
{

CGLSLShaderCode::CGLSLShaderCode(const char* name, const char* const* sources, E_SHADER_TYPE type,
                                 CCommonGLDriverBase* driver, bool compile)
    : IShaderCode(name), m_driver(driver)
{
    if (m_driver == nullptr)
    {
        return;
    }
    detail::COpenGLCalls& gl = m_driver->getGLCalls();
    m_shader = gl.createShader(type == EST_VERTEX_SHADER ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    if (m_shader == 0)
    {
        os::Printer::log(getName(), "GLSL shader object could not be created", ELL_ERROR);
        return;
    }
    GLsizei count = 0;
    while (sources != nullptr && sources[count] != nullptr)
    {
        ++count;
    }
    gl.shaderSource(m_shader, count, sources, nullptr);
    if (compile)
    {
        (void)compileShader();
    }
}

CGLSLShaderCode::~CGLSLShaderCode()
{
    if (m_shader != 0)
    {
        m_driver->getGLCalls().deleteShader(m_shader);
    }
}

bool CGLSLShaderCode::compileShader()
{
    if (m_compiled || m_shader == 0)
    {
        return false;
    }
    detail::COpenGLCalls& gl = m_driver->getGLCalls();
    gl.compileShader(m_shader);
    const GLint status = gl.getShaderInteger(m_shader, GL_COMPILE_STATUS);
    const GLint logLength = gl.getShaderInteger(m_shader, GL_INFO_LOG_LENGTH);
    const char* stage =
        gl.getShaderInteger(m_shader, GL_SHADER_TYPE) == GL_VERTEX_SHADER ? "vertex" : "fargment";
    if (status == GL_FALSE || logLength > 1)
    {
        const bool excess = core::isProcessBufferHeapExcessEnabled();
        core::setProcessBufferHeapExcessEnabled(true);
        core::SScopedProcessArray<char> log(
            static_cast<std::size_t>(logLength > 1 ? logLength : 1));
        core::setProcessBufferHeapExcessEnabled(excess);
        if (log.get() != nullptr)
        {
            gl.getShaderInfoLog(m_shader, logLength > 1 ? logLength : 1, log.get());
        }
        const char* text = log.get() != nullptr ? log.get() : "";
        if (status == GL_FALSE)
        {
            os::Printer::logf(ELL_ERROR, "GLSL %s shader failed to compile\n%s", stage, text);
            return false;
        }
        if (std::strstr(text, "WARNING") != nullptr)
        {
            os::Printer::logf(ELL_WARNING, "GLSL %s shader program have warnings\n%s", stage, text);
        }
    }
    m_compiled = true;
    return true;
}

}  // namespace ferrix::video
