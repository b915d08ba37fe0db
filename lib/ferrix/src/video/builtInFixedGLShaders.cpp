// The engine's own programs as fixed-function configurations, for the OpenGL ES 1.1 driver:
// the same unlit, textured and lit looks as the GLSL files, made from pipeline states.
#include "ferrix/video/CFixedGLShaderManager.h"
#include "ferrix/video/IVideoDriver.h"
#include "video/builtInGLSLShaders.h"

namespace ferrix::video
{

namespace
{

constexpr const char* NAMES[EBIS_COUNT] = {"ferrix_builtin_vertex_color",
                                           "ferrix_builtin_texture_vertex_color",
                                           "ferrix_builtin_multi_texture",
                                           "ferrix_builtin_texture_lerp",
                                           "ferrix_builtin_cube_map",
                                           "ferrix_builtin_lit",
                                           "Pink Bad Shader"};

/// The states of kind; false where the fixed pipeline has no such look (cube maps).
bool builtInStates(E_BUILT_IN_SHADER kind, SFixedGLShaderVertexState& vertex,
                   SFixedGLShaderFragmentState& fragment)
{
    vertex.setShadeModel(ESM_SMOOTH);
    switch (kind)
    {
        case EBIS_VERTEX_COLOR:
        case EBIS_PINK:
            return true;
        case EBIS_TEXTURE_TIMES_VERTEX_COLOR:
            fragment.setActiveUnitCount(1);
            return true;
        case EBIS_MULTI_TEXTURE:
            fragment.setActiveUnitCount(2);
            return true;
        case EBIS_TEXTURE_LERP:
        {
            // texture1 × a + texture0 × (1 − a), a the vertex alpha, as the GLSL look mixes.
            fragment.TexEnv[0].EnvMode = ETEM_REPLACE;
            SFixedGLShaderTexEnv& lerp = fragment.TexEnv[1];
            lerp.EnvMode = ETEM_COMBINE;
            lerp.setRGBMode(ETCM_INTERPOLATE);
            lerp.setAlphaMode(ETCM_REPLACE);
            lerp.setRGBSource(0, ETCS_TEXTURE);
            lerp.setRGBSource(1, ETCS_PREVIOUS);
            lerp.setRGBSource(2, ETCS_PRIMARY_COLOR);
            lerp.setRGBOperand(2, ETCO_SRC_ALPHA);
            lerp.setAlphaSource(0, ETCS_PREVIOUS);
            fragment.TexEnv[0].updateTextureFlags();
            lerp.updateTextureFlags();
            fragment.setActiveUnitCount(2);
            return true;
        }
        case EBIS_LIT:
            // The material colour is the current colour: ambient and diffuse follow it.
            vertex.setLightCount(1);
            vertex.setColorMaterialEnable(true);
            vertex.setNormalizeEnable(true);
            return true;
        default:
            return false;
    }
}

}  // namespace

boost::intrusive_ptr<IShader> getBuiltInFixedGLShader(IVideoDriver* driver, E_BUILT_IN_SHADER kind)
{
    auto* manager = driver != nullptr
                        ? dynamic_cast<CFixedGLShaderManager*>(driver->getShaderManager())
                        : nullptr;
    SFixedGLShaderVertexState vertex;
    SFixedGLShaderFragmentState fragment;
    if (manager == nullptr || kind < 0 || kind >= EBIS_COUNT ||
        !builtInStates(kind, vertex, fragment))
    {
        return nullptr;
    }
    return manager->createShader(NAMES[kind], vertex, fragment);
}

boost::intrusive_ptr<IShader> getBuiltInShader(IVideoDriver* driver, E_BUILT_IN_SHADER kind)
{
    if (boost::intrusive_ptr<IShader> shader = getBuiltInGLSLShader(driver, kind))
    {
        return shader;
    }
    return getBuiltInFixedGLShader(driver, kind);
}

}  // namespace ferrix::video
