#pragma once

#include "ferrix/core/types.h"
#include "ferrix/video/CGLSLShaderCode.h"
#include "ferrix/video/CGLSLShaderHandler.h"
#include "ferrix/video/CGLSLShaderManager.h"
#include "ferrix/video/IShader.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::video
{

class CCommonGLDriverBase;

/// One linked GLSL program. Linking asks GL for the active attributes and uniforms: each known
/// attribute becomes an attribute entry (its E_VERTEX_ATTRIBUTE and GL location), each uniform
/// a stage-0 parameter whose semantic and sub id are guessed from its name and whose Location
/// is its GL uniform location, automatic parameters first. Stage 1 stays empty.
class CGLSLShader : public IShader
{
public:
    /// An empty shader (id 0, empty name): no codes, no program.
    explicit CGLSLShader(CCommonGLDriverBase* driver);
    /// A program of the two codes (held) for driver (not held); with link set it is linked and,
    /// when that fails, deleted (getProgram gives 0).
    CGLSLShader(core::u16 id, const char* name,
                const boost::intrusive_ptr<CGLSLShaderCode>& vertexCode,
                const boost::intrusive_ptr<CGLSLShaderCode>& fragmentCode,
                CCommonGLDriverBase* driver, bool link);
    /// Deletes the program.
    ~CGLSLShader() override;

    /// Links the program and rebuilds the tables from it. False (logged, with the info log) when
    /// the link fails (the shader becomes invalid) or GL gives no attribute or uniform names.
    [[nodiscard]] bool linkProgram();
    /// The GL program name; 0 when there is none.
    core::u32 getProgram() const { return m_program; }
    /// Whether the uniform table has been built.
    bool areParametersReady() const { return m_parametersReady; }
    const boost::intrusive_ptr<CGLSLShaderCode>& getVertexCode() const { return m_vertexCode; }
    const boost::intrusive_ptr<CGLSLShaderCode>& getFragmentCode() const { return m_fragmentCode; }

    /// Deletes the program and drops both codes; the tables stay.
    void releaseDriverSpecificResources() override;
    /// Writes nothing.
    void serializeAttributes(io::IAttributes*) const override {}
    /// Reads nothing.
    void deserializeAttributes(io::IAttributes*) override {}

    /// The parameter value type of a GL uniform type (GL_FLOAT_VEC4 gives ESPVT_FLOAT4); 255
    /// for a type without one.
    static core::u8 getValueTypeOfGLType(core::u32 glType);

private:
    void deleteProgram();

    boost::intrusive_ptr<CGLSLShaderCode> m_vertexCode;
    boost::intrusive_ptr<CGLSLShaderCode> m_fragmentCode;
    CCommonGLDriverBase* m_glDriver;
    core::u32 m_program = 0;
    bool m_parametersReady = false;
};

}  // namespace ferrix::video
