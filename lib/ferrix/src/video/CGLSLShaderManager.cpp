#include "ferrix/video/CGLSLShaderManager.h"

#include "ferrix/core/processBuffer.h"
#include "ferrix/io/IFileSystem.h"
#include "ferrix/io/IReadFile.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/video/CGLSLShader.h"
#include "video/CCommonGLDriverBase.h"

namespace ferrix::video
{

namespace
{

/// The driver option bits that select the optional preamble defines.
constexpr core::u32 OPTION_USE_HIGHP = 0x400;
constexpr core::u32 OPTION_USE_BIAS = 0x800;
constexpr core::u32 OPTION_FORCE_USE_BIAS = 0x1000;

/// Releases a process buffer when it leaves scope.
struct SProcessBufferGuard
{
    void* Buffer;
    ~SProcessBufferGuard() { core::releaseProcessBuffer(Buffer); }
};

}  // namespace

CCommonGLDriverBase* CGLSLShaderManager::getGLDriver() const
{
    // The driver hands itself over while its bases are being built; by the time shaders are
    // made it is complete and can be asked what it is.
    return dynamic_cast<CCommonGLDriverBase*>(getDriver());
}

boost::intrusive_ptr<IShader> CGLSLShaderManager::createShader(
    const char* name, const char* vertexFile, const char* vertexDefines, const char* fragmentFile,
    const char* fragmentDefines, io::IReadFile* vertexReadFile, io::IReadFile* fragmentReadFile)
{
    if (name == nullptr)
    {
        return nullptr;
    }
    if (IShader* shader = getShader(name))
    {
        return shader;
    }
    boost::intrusive_ptr<CGLSLShaderCode> vertexCode =
        createShaderCode(vertexFile, EST_VERTEX_SHADER, vertexDefines, vertexReadFile);
    if (!vertexCode)
    {
        return nullptr;
    }
    boost::intrusive_ptr<CGLSLShaderCode> fragmentCode =
        createShaderCode(fragmentFile, EST_FRAGMENT_SHADER, fragmentDefines, fragmentReadFile);
    if (!fragmentCode)
    {
        return nullptr;
    }
    return createShaderInternal(name, vertexCode, fragmentCode);
}

boost::intrusive_ptr<IShader> CGLSLShaderManager::createShaderInternal(
    const char* name, const boost::intrusive_ptr<CGLSLShaderCode>& vertexCode,
    const boost::intrusive_ptr<CGLSLShaderCode>& fragmentCode)
{
    const core::u16 id = getFirstFreeShaderID();
    if (id == ShaderCollection::INVALID_ID || name == nullptr)
    {
        return nullptr;
    }
    boost::intrusive_ptr<CGLSLShader> shader = new (memory::EMH_DEFAULT)
        CGLSLShader(id, name, vertexCode, fragmentCode, getGLDriver(), true);
    if (!shader->isValid() || shader->getProgram() == 0 || !addShader(shader))
    {
        return nullptr;
    }
    return shader;
}

boost::intrusive_ptr<CGLSLShaderCode> CGLSLShaderManager::createShaderCode(const char* fileName,
                                                                           E_SHADER_TYPE type,
                                                                           const char* defines,
                                                                           io::IReadFile* readFile)
{
    CCommonGLDriverBase* driver = getGLDriver();
    if (driver == nullptr || (fileName == nullptr && readFile == nullptr))
    {
        return nullptr;
    }
    if (getAdditionalConfigLength() == -1)
    {
        initAdditionalConfig("glsl.config");
    }
    const char* displayName = fileName != nullptr ? fileName : readFile->getFileName();
    SProcessBufferGuard codeName{makeShaderCodeName(displayName, nullptr, defines)};
    if (codeName.Buffer == nullptr)
    {
        return nullptr;
    }
    if (boost::intrusive_ptr<IShaderCode> known =
            getShaderCode(static_cast<char*>(codeName.Buffer)))
    {
        return static_cast<CGLSLShaderCode*>(known.get());
    }

    boost::intrusive_ptr<io::IReadFile> file = readFile;
    if (!file)
    {
        io::IFileSystem* fileSystem = getFileSystem();
        file = fileSystem != nullptr ? fileSystem->createAndOpenFile(fileName) : nullptr;
        if (!file)
        {
            return nullptr;
        }
    }
    const long size = file->getSize();
    const bool excess = core::isProcessBufferHeapExcessEnabled();
    core::setProcessBufferHeapExcessEnabled(true);
    SProcessBufferGuard text{size >= 0 && size < 0x7FFFFFFF
                                 ? core::allocProcessBuffer(static_cast<core::s32>(size + 1))
                                 : nullptr};
    core::setProcessBufferHeapExcessEnabled(excess);
    char* source = static_cast<char*>(text.Buffer);
    if (source == nullptr ||
        file->read(source, static_cast<core::u32>(size)) != static_cast<core::s32>(size))
    {
        os::Printer::logf(ELL_ERROR, "error reading %s", displayName);
        return nullptr;
    }
    source[size] = '\0';
    file = nullptr;

    const core::u32 options = driver->getOptions();
    const char* config = getAdditionalConfig();
    const char* const sources[] = {
        (options & OPTION_USE_HIGHP) != 0 ? "#define FERRIX_USE_HIGHP\n" : "",
        (options & OPTION_USE_BIAS) != 0 ? "#define FERRIX_USE_BIAS\n" : "",
        (options & OPTION_FORCE_USE_BIAS) != 0 ? "#define FERRIX_FORCE_USE_BIAS\n" : "",
        "#define FERRIX_OPENGLES_1_1\n#define FERRIX_OPENGLES_2\n",
        config != nullptr ? config : "",
        defines != nullptr ? defines : "",
        "\n",
        source,
        nullptr};
    boost::intrusive_ptr<CGLSLShaderCode> code = new (memory::EMH_DEFAULT)
        CGLSLShaderCode(static_cast<char*>(codeName.Buffer), sources, type, driver, true);
    if (!code->isCompiled())
    {
        return nullptr;
    }
    return code;
}

boost::intrusive_ptr<IShader> CGLSLShaderManager::createEmptyShader(const char*)
{
    return new (memory::EMH_DEFAULT) CGLSLShader(getGLDriver());
}

}  // namespace ferrix::video
