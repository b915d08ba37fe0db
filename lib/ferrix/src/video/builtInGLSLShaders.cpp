// The engine's own GLSL programs, compiled from the files of lib/ferrix/shaders that the build
// puts into the library. They go through the driver's shader manager like any other code file,
// behind the same preamble; their uniform and attribute names are those the guessers
// recognise, so that materials bind them without being told.
#include "video/builtInGLSLShaders.h"

#include "ferrix/io/IReadFile.h"
#include "ferrix/video/CGLSLShaderManager.h"
#include "ferrix/video/IVideoDriver.h"
#include "video/builtInGLSLSources.h"

#include <cstring>

namespace ferrix::video
{

namespace
{

struct SBuiltInProgram
{
    const char* Name;
    const char* VertexFile;
    const char* FragmentFile;
};

constexpr SBuiltInProgram PROGRAMS[EBIS_COUNT] = {
    {"ferrix_builtin_vertex_color", "VertexColorVS.glsl", "VertexColorFS.glsl"},
    {"ferrix_builtin_texture_vertex_color", "TexturedVS.glsl", "TexturedFS.glsl"},
    {"ferrix_builtin_multi_texture", "TwoTexturesVS.glsl", "MultiTexturedFS.glsl"},
    {"ferrix_builtin_texture_lerp", "TwoTexturesVS.glsl", "TextureLerpFS.glsl"},
    {"ferrix_builtin_cube_map", "CubeMapVS.glsl", "CubeMapFS.glsl"},
    {"ferrix_builtin_lit", "LitVS.glsl", "VertexColorFS.glsl"},
    {"Pink Bad Shader", "PinkBadShaderVS.glsl", "PinkBadShaderFS.glsl"}};

/// OpenGL ES fragment shaders have no default float precision; the engine's files assume this
/// one. The pink wireframe files are compiled exactly as they are.
constexpr const char* PRECISION = "precision mediump float;\n";

/// A read file over the compiled-in text of fileName; null when the library lacks it.
boost::intrusive_ptr<io::IReadFile> openSource(const char* fileName)
{
    const char* text = getBuiltInGLSLSource(fileName);
    if (text == nullptr)
    {
        return nullptr;
    }
    return io::createMemoryReadFile(const_cast<char*>(text), static_cast<long>(std::strlen(text)),
                                    fileName, false);
}

}  // namespace

bool getBuiltInGLSLFiles(E_BUILT_IN_SHADER kind, const char*& vertexFile, const char*& fragmentFile)
{
    if (kind < 0 || kind >= EBIS_COUNT)
    {
        return false;
    }
    vertexFile = PROGRAMS[kind].VertexFile;
    fragmentFile = PROGRAMS[kind].FragmentFile;
    return true;
}

boost::intrusive_ptr<IShader> getBuiltInGLSLShader(IVideoDriver* driver, E_BUILT_IN_SHADER kind)
{
    auto* manager =
        driver != nullptr ? dynamic_cast<CGLSLShaderManager*>(driver->getShaderManager()) : nullptr;
    if (manager == nullptr || manager->getGLDriver() == nullptr || kind < 0 || kind >= EBIS_COUNT)
    {
        return nullptr;
    }
    const SBuiltInProgram& program = PROGRAMS[kind];
    if (IShader* registered = manager->getShader(program.Name))
    {
        return registered;
    }
    const boost::intrusive_ptr<io::IReadFile> vertex = openSource(program.VertexFile);
    const boost::intrusive_ptr<io::IReadFile> fragment = openSource(program.FragmentFile);
    if (!vertex || !fragment)
    {
        return nullptr;
    }
    const char* defines = kind == EBIS_PINK ? "" : PRECISION;
    return manager->createShader(program.Name, program.VertexFile, defines, program.FragmentFile,
                                 defines, vertex.get(), fragment.get());
}

}  // namespace ferrix::video
