#pragma once

#include "ferrix/core/types.h"
#include "ferrix/video/CGLSLShaderCode.h"
#include "ferrix/video/ICodeShaderManager.h"
#include "ferrix/video/IShader.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::io
{
class IReadFile;
}  // namespace ferrix::io

namespace ferrix::video
{

class CCommonGLDriverBase;

/// The shader manager of the OpenGL ES 2.0 driver: makes GLSL programs from pairs of code files
/// read through the file system, behind a fixed preamble of FERRIX_ defines, the project's
/// "glsl.config" and the caller's defines. Its driver must be a GL driver.
class CGLSLShaderManager : public ICodeShaderManager
{
public:
    /// The registered shader of name, or a new one made from the two code files (or the given
    /// read files, which stay with the caller), registered under name. Defines and read files
    /// may be null. Null when a file cannot be read, a stage does not compile or the program
    /// does not link (logged; nothing is registered, so a later request tries again).
    boost::intrusive_ptr<IShader> createShader(const char* name, const char* vertexFile,
                                               const char* vertexDefines, const char* fragmentFile,
                                               const char* fragmentDefines,
                                               io::IReadFile* vertexReadFile = nullptr,
                                               io::IReadFile* fragmentReadFile = nullptr);
    /// A linked program of the two codes registered under name with the first free id; null
    /// when no id is free or the program does not link.
    boost::intrusive_ptr<IShader> createShaderInternal(
        const char* name, const boost::intrusive_ptr<CGLSLShaderCode>& vertexCode,
        const boost::intrusive_ptr<CGLSLShaderCode>& fragmentCode);
    /// A compiled code of fileName (or of readFile, which stays with the caller) of type with
    /// defines (may be null) behind the preamble; null when the file cannot be read (a short
    /// read is logged) or the code does not compile.
    boost::intrusive_ptr<CGLSLShaderCode> createShaderCode(const char* fileName, E_SHADER_TYPE type,
                                                           const char* defines,
                                                           io::IReadFile* readFile = nullptr);
    /// A new CGLSLShader with id 0, an empty name, no codes and no program; not registered.
    boost::intrusive_ptr<IShader> createEmptyShader(const char* name) override;

    /// The GL driver; null before init or when the driver is not a GL driver.
    CCommonGLDriverBase* getGLDriver() const;
};

}  // namespace ferrix::video
