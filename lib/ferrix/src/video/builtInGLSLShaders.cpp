// The two GLSL programs every built-in material draws with on OpenGL ES 2.0. Their names are
// those the parameter and attribute guessers recognise: "Vertex", "Color" and "TexCoord0" feed
// position, colour and texture coordinates, "WorldViewProjectionMatrix" is filled by the driver
// at each draw and "texture0" is the material's texture.
#include "video/builtInGLSLShaders.h"

#include "ferrix/memory/allocHooks.h"
#include "ferrix/video/CGLSLShaderCode.h"
#include "ferrix/video/CGLSLShaderManager.h"
#include "ferrix/video/IVideoDriver.h"

namespace ferrix::video
{

namespace
{

constexpr const char* VERTEX_COLOR_VERTEX_SOURCE =
    "attribute vec4 Vertex;\n"
    "attribute vec4 Color;\n"
    "uniform mat4 WorldViewProjectionMatrix;\n"
    "varying vec4 vColor;\n"
    "void main()\n"
    "{\n"
    "    gl_Position = WorldViewProjectionMatrix * Vertex;\n"
    "    vColor = Color;\n"
    "}\n";

constexpr const char* VERTEX_COLOR_FRAGMENT_SOURCE =
    "precision mediump float;\n"
    "varying vec4 vColor;\n"
    "void main()\n"
    "{\n"
    "    gl_FragColor = vColor;\n"
    "}\n";

constexpr const char* TEXTURED_VERTEX_SOURCE =
    "attribute vec4 Vertex;\n"
    "attribute vec4 Color;\n"
    "attribute vec2 TexCoord0;\n"
    "uniform mat4 WorldViewProjectionMatrix;\n"
    "varying vec4 vColor;\n"
    "varying vec2 vTexCoord;\n"
    "void main()\n"
    "{\n"
    "    gl_Position = WorldViewProjectionMatrix * Vertex;\n"
    "    vColor = Color;\n"
    "    vTexCoord = TexCoord0;\n"
    "}\n";

constexpr const char* TEXTURED_FRAGMENT_SOURCE =
    "precision mediump float;\n"
    "uniform sampler2D texture0;\n"
    "varying vec4 vColor;\n"
    "varying vec2 vTexCoord;\n"
    "void main()\n"
    "{\n"
    "    gl_FragColor = texture2D(texture0, vTexCoord) * vColor;\n"
    "}\n";

struct SBuiltInSource
{
    const char* Name;
    const char* Vertex;
    const char* Fragment;
};

constexpr SBuiltInSource BUILT_IN_SOURCES[] = {
    {"ferrix_builtin_vertex_color", VERTEX_COLOR_VERTEX_SOURCE, VERTEX_COLOR_FRAGMENT_SOURCE},
    {"ferrix_builtin_texture_vertex_color", TEXTURED_VERTEX_SOURCE, TEXTURED_FRAGMENT_SOURCE}};

boost::intrusive_ptr<CGLSLShaderCode> compile(const char* name, const char* source,
                                              E_SHADER_TYPE type, CCommonGLDriverBase* driver)
{
    const char* const sources[] = {source, nullptr};
    boost::intrusive_ptr<CGLSLShaderCode> code =
        new (memory::EMH_DEFAULT) CGLSLShaderCode(name, sources, type, driver, true);
    return code->isCompiled() ? code : nullptr;
}

}  // namespace

boost::intrusive_ptr<IShader> getBuiltInGLSLShader(IVideoDriver* driver, E_BUILT_IN_SHADER kind)
{
    auto* manager =
        driver != nullptr ? dynamic_cast<CGLSLShaderManager*>(driver->getShaderManager()) : nullptr;
    CCommonGLDriverBase* glDriver = manager != nullptr ? manager->getGLDriver() : nullptr;
    if (glDriver == nullptr || kind < EBIS_VERTEX_COLOR || kind > EBIS_TEXTURE_TIMES_VERTEX_COLOR)
    {
        return nullptr;
    }
    const SBuiltInSource& source = BUILT_IN_SOURCES[kind];
    if (IShader* registered = manager->getShader(source.Name))
    {
        return registered;
    }
    const boost::intrusive_ptr<CGLSLShaderCode> vertex =
        compile(source.Name, source.Vertex, EST_VERTEX_SHADER, glDriver);
    const boost::intrusive_ptr<CGLSLShaderCode> fragment =
        compile(source.Name, source.Fragment, EST_FRAGMENT_SHADER, glDriver);
    if (!vertex || !fragment)
    {
        return nullptr;
    }
    return manager->createShaderInternal(source.Name, vertex, fragment);
}

}  // namespace ferrix::video
