#include "ferrix/video/CGLSLShader.h"

#include "ferrix/core/processBuffer.h"
#include "ferrix/os/Printer.h"
#include "ferrix/video/EVertexAttribute.h"
#include "ferrix/video/guessShaderParameterType.h"
#include "video/CCommonGLDriverBase.h"
#include "video/COpenGLCalls.h"

namespace ferrix::video
{

namespace
{

/// A scratch-heap text buffer taken with the heap's excess mode on; get() is null when even
/// that fails.
class CScratchText
{
public:
    explicit CScratchText(GLint length)
        : m_excess(core::isProcessBufferHeapExcessEnabled()),
          m_data((core::setProcessBufferHeapExcessEnabled(true),
                  static_cast<std::size_t>(length > 0 ? length : 0) + 1))
    {
        core::setProcessBufferHeapExcessEnabled(m_excess);
        if (m_data.get() != nullptr)
        {
            m_data[0] = '\0';
        }
    }
    char* get() const { return m_data.get(); }
    const char* text() const { return m_data.get() != nullptr ? m_data.get() : ""; }

private:
    bool m_excess;
    core::SScopedProcessArray<char> m_data;
};

}  // namespace

CGLSLShader::CGLSLShader(CCommonGLDriverBase* driver) : IShader(0, "", driver), m_glDriver(driver)
{
}

CGLSLShader::CGLSLShader(core::u16 id, const char* name,
                         const boost::intrusive_ptr<CGLSLShaderCode>& vertexCode,
                         const boost::intrusive_ptr<CGLSLShaderCode>& fragmentCode,
                         CCommonGLDriverBase* driver, bool link)
    : IShader(id, name, driver),
      m_vertexCode(vertexCode),
      m_fragmentCode(fragmentCode),
      m_glDriver(driver)
{
    if (m_glDriver == nullptr || !m_vertexCode || !m_fragmentCode)
    {
        m_valid = false;
        return;
    }
    detail::COpenGLCalls& gl = m_glDriver->getGLCalls();
    m_program = gl.createProgram();
    if (m_program == 0)
    {
        os::Printer::log(getName(), "GLSL shader program could not be created", ELL_ERROR);
        m_valid = false;
        return;
    }
    gl.attachShader(m_program, m_vertexCode->getGLShader());
    gl.attachShader(m_program, m_fragmentCode->getGLShader());
    // A program that did not link, for whatever reason, is no shader: the manager must not
    // register something it cannot draw with.
    if (link && !linkProgram())
    {
        deleteProgram();
        m_valid = false;
    }
}

CGLSLShader::~CGLSLShader()
{
    deleteProgram();
}

void CGLSLShader::deleteProgram()
{
    if (m_program != 0)
    {
        m_glDriver->getGLCalls().deleteProgram(m_program);
        m_program = 0;
    }
}

void CGLSLShader::releaseDriverSpecificResources()
{
    deleteProgram();
    m_vertexCode = nullptr;
    m_fragmentCode = nullptr;
}

core::u8 CGLSLShader::getValueTypeOfGLType(core::u32 glType)
{
    switch (glType)
    {
        case GL_INT:
        case GL_BOOL:
            return ESPVT_INT;
        case GL_INT_VEC2:
        case GL_BOOL_VEC2:
            return ESPVT_INT2;
        case GL_INT_VEC3:
        case GL_BOOL_VEC3:
            return ESPVT_INT3;
        case GL_INT_VEC4:
        case GL_BOOL_VEC4:
            return ESPVT_INT4;
        case GL_FLOAT:
            return ESPVT_FLOAT;
        case GL_FLOAT_VEC2:
            return ESPVT_FLOAT2;
        case GL_FLOAT_VEC3:
            return ESPVT_FLOAT3;
        case GL_FLOAT_VEC4:
            return ESPVT_FLOAT4;
        case GL_FLOAT_MAT2:
            return ESPVT_FLOAT2X2;
        case GL_FLOAT_MAT3:
            return ESPVT_FLOAT3X3;
        case GL_FLOAT_MAT4:
            return ESPVT_FLOAT4X4;
        case GL_SAMPLER_2D:
            return ESPVT_SAMPLER2D;
        case 0x8B5F:  // GL_SAMPLER_3D (OES_texture_3D)
            return ESPVT_SAMPLER3D;
        case GL_SAMPLER_CUBE:
            return ESPVT_SAMPLERCUBE;
        case 0x8B63:  // the rectangle sampler
            return ESPVT_SAMPLERRECT;
        default:
            return ESPVT_UNKNOWN;
    }
}

bool CGLSLShader::linkProgram()
{
    if (m_program == 0)
    {
        return false;
    }
    detail::COpenGLCalls& gl = m_glDriver->getGLCalls();
    gl.linkProgram(m_program);
    const GLint logLength = gl.getProgramInteger(m_program, GL_INFO_LOG_LENGTH);
    if (gl.getProgramInteger(m_program, GL_LINK_STATUS) == GL_FALSE)
    {
        CScratchText log(logLength);
        if (log.get() != nullptr)
        {
            gl.getProgramInfoLog(m_program, logLength > 0 ? logLength : 1, log.get());
        }
        os::Printer::logf(ELL_ERROR, "%s : GLSL shader program failed to link\n%s", getName(),
                          log.text());
        m_valid = false;
        return false;
    }
    if (logLength > 1)
    {
        CScratchText log(logLength);
        if (log.get() != nullptr)
        {
            gl.getProgramInfoLog(m_program, logLength, log.get());
        }
        os::Printer::logf(ELL_WARNING, "%s : GLSL shader program has warnings\n%s", getName(),
                          log.text());
    }

    const GLint attributeCount = gl.getProgramInteger(m_program, GL_ACTIVE_ATTRIBUTES);
    const GLint uniformCount = gl.getProgramInteger(m_program, GL_ACTIVE_UNIFORMS);
    clearTables();
    m_parametersReady = false;
    m_lowestLightIndex = 255;

    const GLint attributeLength = gl.getProgramInteger(m_program, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH);
    // Either table may be empty (a program without attributes or without uniforms is legal);
    // only names that GL counts but does not give are an error.
    const auto refuse = [this](const char* hint)
    {
        os::Printer::log(getName(), hint, ELL_ERROR);
        m_valid = false;
        return false;
    };
    if (attributeCount > 0 && attributeLength <= 0)
    {
        return refuse("failed to find attribute information");
    }
    const GLint uniformLength = gl.getProgramInteger(m_program, GL_ACTIVE_UNIFORM_MAX_LENGTH);
    if (uniformCount > 0 && uniformLength <= 0)
    {
        return refuse("failed to find uniform information");
    }

    AttributeArray attributes;
    if (attributeCount > 0)
    {
        CScratchText name(attributeLength);
        if (name.get() == nullptr)
        {
            return refuse("no scratch memory for the program's names");
        }
        for (GLint j = 0; j < attributeCount; ++j)
        {
            GLint size = 0;
            GLenum type = 0;
            gl.getActiveAttrib(m_program, static_cast<GLuint>(j), attributeLength + 1, &size, &type,
                               name.get());
            const core::u16 attribute = guessShaderVertexAttribute(name.get());
            // Attributes the engine has no stream for are left out: nothing could feed them.
            if (attribute >= EVA_COUNT)
            {
                continue;
            }
            SShaderVertexAttribute entry;
            entry.Name = name.get();
            entry.Attribute = attribute;
            entry.Location = static_cast<core::u16>(gl.getAttribLocation(m_program, name.get()));
            attributes.push_back(std::move(entry));
        }
    }

    ParameterArray parameters;
    core::u16 automaticCount = 0;
    if (uniformCount > 0)
    {
        CScratchText name(uniformLength);
        if (name.get() == nullptr)
        {
            return refuse("no scratch memory for the program's names");
        }
        parameters.reserve(static_cast<std::size_t>(uniformCount));
        for (GLint i = 0; i < uniformCount; ++i)
        {
            GLint size = 0;
            GLenum type = 0;
            gl.getActiveUniform(m_program, static_cast<GLuint>(i), uniformLength + 1, &size, &type,
                                name.get());
            SShaderParameterDef def;
            def.Name = name.get();
            def.ValueType = getValueTypeOfGLType(type);
            E_SHADER_PARAMETER_TYPE semantic = guessShaderParameterType(name.get());
            if (semantic == ESPT_UNKNOWN)
            {
                const bool sampler =
                    def.ValueType >= ESPVT_SAMPLER2D && def.ValueType <= ESPVT_SAMPLERRECT;
                semantic = sampler ? ESPT_TEXTURE : ESPT_CONSTANT;
            }
            def.Type = static_cast<core::u16>(semantic);
            def.Index = guessSubIdFromName(name.get(), semantic);
            def.ArraySize = static_cast<core::u32>(size > 0 ? size : 1);
            def.Location = static_cast<core::u32>(gl.getUniformLocation(m_program, name.get()));
            if (semantic >= ESPT_LIGHT_POSITION && semantic <= ESPT_LIGHT_CONE_ANGLES &&
                def.Index < m_lowestLightIndex)
            {
                m_lowestLightIndex = def.Index;
            }
            parameters.push_back(std::move(def));
        }
        automaticCount =
            sortParameters(parameters.data(), static_cast<core::u16>(parameters.size()));
    }
    setTables(std::move(attributes), std::move(parameters), automaticCount);
    m_parametersReady = true;
    return true;
}

}  // namespace ferrix::video
