#include "ferrix/video/CMaterialRendererManager.h"

#include "ferrix/memory/allocHooks.h"
#include "ferrix/video/IVideoDriver.h"
#include "video/builtInGLSLShaders.h"

namespace ferrix::video
{

namespace
{

constexpr const char* MATERIAL_TYPE_NAMES[EMT_COUNT + 1] = {
    "Unlit Non Textured",
    "Unlit Non Textured Blend",
    "Unlit Non Textured Blend Material Color",
    "Unlit Non Textured No Depth",
    "Unlit Non Textured Blend No Depth",
    "**** TODO ****",
    "Unlit Textured Blend",
    "Unlit Textured Blend No Depth",
    "Unlit Textured Additive Blend No Depth No Culling",
    "Unlit Textured Blend Texture Alpha No Culling",
    "Unlit Textured Blend Texture Alpha No Culling No Depth",
    "Unlit Textured No Depth",
    "Unlit Cube Map No Depth",
    "Unlit Textured Blend Color Filter",
    "Unlit Multi Textured Blend",
    "Unlit Two Texture Lerp No Matrices",
    "Force Commit Texture",
    nullptr};

using Parameters = CMaterialRenderer::Array<SShaderParameterDef>;
using Techniques = CMaterialRenderer::Array<CMaterialRenderer::STechnique>;

SShaderParameterDef textureParameter(const char* name, core::u8 valueType, core::u8 unit)
{
    SShaderParameterDef def;
    def.Name = name;
    def.Type = ESPT_TEXTURE;
    def.ValueType = valueType;
    def.Index = unit;
    return def;
}

CMaterialRenderer::STechnique onePassTechnique(const char* name)
{
    CMaterialRenderer::STechnique technique;
    technique.Name = name;
    technique.Passes.resize(1);
    return technique;
}

/// What a built-in type's name says about its pass: blending (and how), depth testing and
/// writing, back-face culling, and which built-in GLSL shader draws it (none: -1).
struct SBuiltInPass
{
    bool Blend;
    E_BLEND_FACTOR Source;
    E_BLEND_FACTOR Destination;
    bool Depth;
    bool Cull;
    int Shader;
};

SBuiltInPass builtInPass(E_MATERIAL_TYPE type)
{
    constexpr int COLORED = EBIS_VERTEX_COLOR;
    constexpr int TEXTURED = EBIS_TEXTURE_TIMES_VERTEX_COLOR;
    constexpr int NONE = -1;
    const E_BLEND_FACTOR alpha = EBF_SRC_ALPHA;
    const E_BLEND_FACTOR inverse = EBF_ONE_MINUS_SRC_ALPHA;
    switch (type)
    {
        case EMT_UNLIT_NON_TEXTURED:
            return {false, EBF_ONE, EBF_ZERO, true, true, COLORED};
        case EMT_UNLIT_NON_TEXTURED_BLEND:
        case EMT_UNLIT_NON_TEXTURED_BLEND_MATERIAL_COLOR:
            return {true, alpha, inverse, true, true, COLORED};
        case EMT_UNLIT_NON_TEXTURED_NO_DEPTH:
            return {false, EBF_ONE, EBF_ZERO, false, true, COLORED};
        case EMT_UNLIT_NON_TEXTURED_BLEND_NO_DEPTH:
            return {true, alpha, inverse, false, true, COLORED};
        case EMT_UNLIT_TEXTURED_BLEND:
            return {true, alpha, inverse, true, true, TEXTURED};
        case EMT_UNLIT_TEXTURED_BLEND_NO_DEPTH:
            return {true, alpha, inverse, false, true, TEXTURED};
        case EMT_UNLIT_TEXTURED_ADDITIVE_BLEND_NO_DEPTH_NO_CULLING:
            return {true, alpha, EBF_ONE, false, false, TEXTURED};
        case EMT_UNLIT_TEXTURED_BLEND_TEXTURE_ALPHA_NO_CULLING:
            return {true, alpha, inverse, true, false, TEXTURED};
        case EMT_UNLIT_TEXTURED_BLEND_TEXTURE_ALPHA_NO_CULLING_NO_DEPTH:
            return {true, alpha, inverse, false, false, TEXTURED};
        case EMT_UNLIT_TEXTURED_NO_DEPTH:
            return {false, EBF_ONE, EBF_ZERO, false, true, TEXTURED};
        case EMT_UNLIT_CUBE_MAP_NO_DEPTH:
            return {false, EBF_ONE, EBF_ZERO, false, true, NONE};
        case EMT_UNLIT_TEXTURED_BLEND_COLOR_FILTER:
            return {true, EBF_DST_COLOR, EBF_ZERO, true, true, TEXTURED};
        case EMT_UNLIT_MULTI_TEXTURED_BLEND:
            return {true, alpha, inverse, true, true, NONE};
        default:
            return {false, EBF_ONE, EBF_ZERO, true, true, NONE};
    }
}

/// Gives pass the state type's name says and, on an OpenGL ES 2.0 driver, its GLSL shader with
/// the material's first texture (parameter 0) bound to the shader's sampler.
void setUpBuiltInPass(E_MATERIAL_TYPE type, SRenderPass& pass, IVideoDriver* driver)
{
    using State = detail::renderpass::SRenderState;
    const SBuiltInPass passState = builtInPass(type);
    pass.RenderState.set(State::EF_BLEND, passState.Blend);
    pass.RenderState.setBlendFunc(passState.Source, passState.Destination);
    pass.RenderState.set(State::EF_DEPTH_TEST, passState.Depth);
    pass.RenderState.set(State::EF_DEPTH_MASK, passState.Depth);
    pass.RenderState.set(State::EF_CULL_FACE, passState.Cull);
    if (passState.Shader < 0)
    {
        return;
    }
    pass.Shader = getBuiltInGLSLShader(driver, static_cast<E_BUILT_IN_SHADER>(passState.Shader));
    if (!pass.Shader || passState.Shader != EBIS_TEXTURE_TIMES_VERTEX_COLOR)
    {
        return;
    }
    const core::u16 sampler = pass.Shader->getParameterID(ESPT_TEXTURE, ESS_VERTEX);
    if (sampler != 0xFFFF)
    {
        pass.Bindings.push_back({sampler, 0});
        pass.MaterialBindingCount = 1;
    }
}

// The built-in renderers are described in code: one technique of one pass, with the textures
// and the render state their names ask for, and on OpenGL ES 2.0 a GLSL shader (the other
// drivers draw them without one). "Force Commit Texture" has one technique and one texture per
// texture type, so that technique t binds a texture of type t.
boost::intrusive_ptr<CMaterialRenderer> makeBuiltIn(E_MATERIAL_TYPE type, IVideoDriver* driver)
{
    Parameters parameters;
    Techniques techniques;
    switch (type)
    {
        case EMT_TODO:
            return nullptr;
        case EMT_UNLIT_NON_TEXTURED:
        case EMT_UNLIT_NON_TEXTURED_BLEND:
        case EMT_UNLIT_NON_TEXTURED_BLEND_MATERIAL_COLOR:
        case EMT_UNLIT_NON_TEXTURED_NO_DEPTH:
        case EMT_UNLIT_NON_TEXTURED_BLEND_NO_DEPTH:
            break;
        case EMT_UNLIT_CUBE_MAP_NO_DEPTH:
            parameters.push_back(textureParameter("texture", ESPVT_SAMPLERCUBE, 0));
            break;
        case EMT_UNLIT_MULTI_TEXTURED_BLEND:
        case EMT_UNLIT_TWO_TEXTURE_LERP_NO_MATRICES:
            parameters.push_back(textureParameter("texture0", ESPVT_SAMPLER2D, 0));
            parameters.push_back(textureParameter("texture1", ESPVT_SAMPLER2D, 1));
            break;
        case EMT_FORCE_COMMIT_TEXTURE:
            parameters.push_back(textureParameter("texture2D", ESPVT_SAMPLER2D, 0));
            parameters.push_back(textureParameter("texture3D", ESPVT_SAMPLER3D, 0));
            parameters.push_back(textureParameter("textureCube", ESPVT_SAMPLERCUBE, 0));
            parameters.push_back(textureParameter("textureRect", ESPVT_SAMPLERRECT, 0));
            techniques.push_back(onePassTechnique("2D"));
            techniques.push_back(onePassTechnique("3D"));
            techniques.push_back(onePassTechnique("Cube Map"));
            techniques.push_back(onePassTechnique("Rectangle"));
            break;
        default:
            parameters.push_back(textureParameter("texture", ESPVT_SAMPLER2D, 0));
            break;
    }
    if (techniques.empty())
    {
        techniques.push_back(onePassTechnique("default"));
        setUpBuiltInPass(type, techniques.front().Passes.front(), driver);
    }
    return new (memory::EMH_DEFAULT)
        CMaterialRenderer(MATERIAL_TYPE_NAMES[type], std::move(parameters), std::move(techniques));
}

}  // namespace

const char* const* getStringsInternal(E_MATERIAL_TYPE*)
{
    return MATERIAL_TYPE_NAMES;
}

core::u16 CMaterialRendererManager::createMaterialRenderer(E_MATERIAL_TYPE type)
{
    if (type < 0 || type >= EMT_COUNT)
    {
        return 0xFFFF;
    }
    if (m_builtIn[type] != 0xFFFF && m_builtIn[type] < m_renderers.size() &&
        m_renderers[m_builtIn[type]])
    {
        return m_builtIn[type];
    }
    boost::intrusive_ptr<CMaterialRenderer> renderer = makeBuiltIn(type, m_driver);
    if (!renderer)
    {
        return 0xFFFF;
    }
    renderer->setDriver(m_driver);
    m_renderers.push_back(renderer);
    m_builtIn[type] = static_cast<core::u16>(m_renderers.size() - 1);
    return m_builtIn[type];
}

boost::intrusive_ptr<CMaterial> CMaterialRendererManager::createMaterialInstance(
    E_MATERIAL_TYPE type)
{
    const core::u16 id = createMaterialRenderer(type);
    if (id == 0xFFFF)
    {
        return nullptr;
    }
    return CMaterial::allocate(m_renderers[id], nullptr, 0);
}

void CMaterialRendererManager::removeAllBatchBaker()
{
    if (m_driver != nullptr)
    {
        m_driver->clearBatchingState();
    }
}

CMaterialRendererManager::~CMaterialRendererManager()
{
    removeAll(true);
}

core::u32 CMaterialRendererManager::removeAll(bool force)
{
    core::u32 removed = 0;
    for (auto& renderer : m_renderers)
    {
        // The manager's own reference is the only one of an unused renderer.
        if (renderer && (force || renderer->getReferenceCount() == 1))
        {
            // Materials that outlive the manager must not reach back into the driver.
            renderer->setDriver(nullptr);
            renderer.reset();
            ++removed;
        }
    }
    return removed;
}

}  // namespace ferrix::video
