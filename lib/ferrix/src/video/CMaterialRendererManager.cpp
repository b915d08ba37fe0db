#include "ferrix/video/CMaterialRendererManager.h"

#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/video/IShader.h"
#include "ferrix/video/ITexture.h"
#include "ferrix/video/IVideoDriver.h"
#include "video/builtInGLSLShaders.h"
#include "video/materialRendererCreationState.h"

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
/// writing, back-face culling, and which engine GLSL program draws it.
struct SBuiltInPass
{
    bool Blend;
    E_BLEND_FACTOR Source;
    E_BLEND_FACTOR Destination;
    bool Depth;
    bool Cull;
    E_BUILT_IN_SHADER Shader;
};

SBuiltInPass builtInPass(E_MATERIAL_TYPE type)
{
    constexpr E_BUILT_IN_SHADER COLORED = EBIS_VERTEX_COLOR;
    constexpr E_BUILT_IN_SHADER TEXTURED = EBIS_TEXTURE_TIMES_VERTEX_COLOR;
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
            return {false, EBF_ONE, EBF_ZERO, false, false, EBIS_CUBE_MAP};
        case EMT_UNLIT_TEXTURED_BLEND_COLOR_FILTER:
            return {true, EBF_DST_COLOR, EBF_ZERO, true, true, TEXTURED};
        case EMT_UNLIT_MULTI_TEXTURED_BLEND:
            return {true, alpha, inverse, true, true, EBIS_MULTI_TEXTURE};
        case EMT_UNLIT_TWO_TEXTURE_LERP_NO_MATRICES:
            return {false, EBF_ONE, EBF_ZERO, true, true, EBIS_TEXTURE_LERP};
        default:
            return {false, EBF_ONE, EBF_ZERO, true, true, TEXTURED};
    }
}

/// The program of technique t of "Force Commit Texture", which binds a texture of type t:
/// OpenGL ES 2.0 samples neither 3D nor rectangle textures (EBIS_COUNT: none).
E_BUILT_IN_SHADER forceCommitShader(core::u32 technique)
{
    switch (technique)
    {
        case ETT_2D:
            return EBIS_TEXTURE_TIMES_VERTEX_COLOR;
        case ETT_CUBE_MAP:
            return EBIS_CUBE_MAP;
        default:
            return EBIS_COUNT;
    }
}

/// Gives pass its render state and, on a GLSL driver, its program with the sampler of each
/// texture unit bound to the material's texture parameter of that unit. Where the driver is
/// GLSL but the program cannot be had, the pass becomes the pink wireframe (logged).
void setUpBuiltInPass(E_MATERIAL_TYPE type, E_BUILT_IN_SHADER shader, const Parameters& parameters,
                      SRenderPass& pass, IVideoDriver* driver, const char* where)
{
    using State = detail::renderpass::SRenderState;
    const SBuiltInPass passState = builtInPass(type);
    pass.RenderState.set(State::EF_BLEND, passState.Blend);
    pass.RenderState.setBlendFunc(passState.Source, passState.Destination);
    pass.RenderState.set(State::EF_DEPTH_TEST, passState.Depth);
    pass.RenderState.set(State::EF_DEPTH_MASK, passState.Depth);
    pass.RenderState.set(State::EF_CULL_FACE, passState.Cull);
    if (getBuiltInShader(driver, EBIS_PINK) == nullptr)
    {
        // The null driver: the pass draws with the driver's own pipeline.
        return;
    }
    pass.Shader = shader < EBIS_COUNT ? getBuiltInShader(driver, shader) : nullptr;
    if (!pass.Shader)
    {
        os::Printer::log(where, "no shader for this built-in material, using pink wireframe",
                         ELL_ERROR);
        pass.Shader = getBuiltInShader(driver, EBIS_PINK);
        pass.RenderState.set(State::EF_CULL_FACE, false);
        pass.RenderState.setPolygonModes(EPM_LINE, EPM_LINE);
        return;
    }
    for (core::u16 id = 0; id < pass.Shader->getParameterCount(ESS_VERTEX); ++id)
    {
        const SShaderParameterDef& uniform = pass.Shader->getParameterDef(ESS_VERTEX, id);
        for (core::u16 source = 0; source < parameters.size(); ++source)
        {
            if (uniform.Type == ESPT_TEXTURE && parameters[source].Type == ESPT_TEXTURE &&
                parameters[source].Index == uniform.Index &&
                parameters[source].ValueType == uniform.ValueType)
            {
                pass.Bindings.push_back({id, source});
            }
        }
    }
    pass.MaterialBindingCount = static_cast<core::u16>(pass.Bindings.size());
}

// The built-in renderers are described in code: one technique of one pass, with the textures
// and the render state their names ask for, and on OpenGL ES 2.0 one of the engine's GLSL
// programs (the other drivers draw them with their own pipeline). "Force Commit Texture" has
// one technique and one texture per texture type, so that technique t binds a texture of type t.
boost::intrusive_ptr<CMaterialRenderer> makeBuiltIn(E_MATERIAL_TYPE type, IVideoDriver* driver)
{
    Parameters parameters;
    Techniques techniques;
    const char* name = MATERIAL_TYPE_NAMES[type];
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
        {
            parameters.push_back(textureParameter("texture2D", ESPVT_SAMPLER2D, 0));
            parameters.push_back(textureParameter("texture3D", ESPVT_SAMPLER3D, 0));
            parameters.push_back(textureParameter("textureCube", ESPVT_SAMPLERCUBE, 0));
            parameters.push_back(textureParameter("textureRect", ESPVT_SAMPLERRECT, 0));
            const char* const names[] = {"2D", "3D", "Cube Map", "Rectangle"};
            for (core::u32 technique = 0; technique < ETT_COUNT; ++technique)
            {
                techniques.push_back(onePassTechnique(names[technique]));
                const core::stringc where = core::stringc(name) + " " + names[technique];
                setUpBuiltInPass(type, forceCommitShader(technique), parameters,
                                 techniques.back().Passes.front(), driver, where.c_str());
            }
            break;
        }
        default:
            parameters.push_back(textureParameter("texture", ESPVT_SAMPLER2D, 0));
            break;
    }
    if (techniques.empty())
    {
        techniques.push_back(onePassTechnique("default"));
        setUpBuiltInPass(type, builtInPass(type).Shader, parameters,
                         techniques.front().Passes.front(), driver, name);
    }
    return new (memory::EMH_DEFAULT)
        CMaterialRenderer(name, std::move(parameters), std::move(techniques));
}

}  // namespace

const char* const* getStringsInternal(E_MATERIAL_TYPE*)
{
    return MATERIAL_TYPE_NAMES;
}

// ---- Registry ----

CMaterialRendererManager::CMaterialRendererManager(IVideoDriver* driver) : m_driver(driver)
{
    for (core::u16& id : m_builtIn)
    {
        id = 0xFFFF;
    }
}

CMaterialRendererManager::~CMaterialRendererManager()
{
    clearCreationState();
    for (const core::u16 id : m_renderers.getIdsByName())
    {
        // Materials that outlive the manager must not reach back into the driver.
        m_renderers.get(id)->setDriver(nullptr);
        (void)remove(id, true);
    }
}

bool CMaterialRendererManager::remove(core::u16 id, bool force)
{
    const detail::materialrenderermanager::SProperties* properties = m_renderers.getProperties(id);
    const core::u16 type = properties != nullptr ? properties->BuiltInType : core::u16(EMT_COUNT);
    const boost::intrusive_ptr<CMaterialRenderer> renderer = m_renderers.get(id);
    if (!renderer)
    {
        return false;
    }
    // The registry's own reference and the local one above.
    if (!force && renderer->getReferenceCount() != 2)
    {
        return false;
    }
    if (!m_renderers.remove(id, true))
    {
        return false;
    }
    if (type < EMT_COUNT)
    {
        m_builtIn[type] = 0xFFFF;
    }
    if (id == m_lit)
    {
        m_lit = 0xFFFF;
    }
    if (renderer->getReferenceCount() == 1)
    {
        renderer->setDriver(nullptr);
    }
    return true;
}

core::u32 CMaterialRendererManager::removeAll(bool force)
{
    core::u32 removed = 0;
    for (const core::u16 id : m_renderers.getIdsByName())
    {
        removed += remove(id, force) ? 1u : 0u;
    }
    return removed;
}

void CMaterialRendererManager::removeAllBatchBaker()
{
    // A baker holds its batch material, which holds the batch renderer: dropping the bakers of
    // every pass lets the clean-up that follows remove those renderers.
    for (const core::u16 id : m_renderers.getIdsByName())
    {
        CMaterialRenderer* renderer = m_renderers.get(id).get();
        for (core::u8 t = 0; renderer != nullptr && t < renderer->getTechniqueCount(); ++t)
        {
            for (core::u8 p = 0; p < renderer->getPassCount(t); ++p)
            {
                if (IShader* shader = renderer->getRenderPass(t, p)->Shader.get())
                {
                    shader->removeBatchBaker();
                }
            }
        }
    }
    if (m_driver != nullptr)
    {
        m_driver->clearBatchingState();
    }
}

// ---- Built-in types and shared instances ----

core::u16 CMaterialRendererManager::createMaterialRenderer(E_MATERIAL_TYPE type)
{
    if (type < 0 || type >= EMT_COUNT)
    {
        return 0xFFFF;
    }
    if (m_builtIn[type] != 0xFFFF || type == EMT_TODO)
    {
        return m_builtIn[type];
    }
    if (!m_noDefaultEffects)
    {
        // Set while the file loads, so that a request made meanwhile is answered from code; kept
        // when the file cannot be loaded. A loaded file is read again for renderers removed since.
        m_noDefaultEffects = true;
        m_noDefaultEffects = !createBuiltInsFromEffects();
        if (m_builtIn[type] != 0xFFFF)
        {
            return m_builtIn[type];
        }
    }
    boost::intrusive_ptr<CMaterialRenderer> renderer = makeBuiltIn(type, m_driver);
    if (!renderer)
    {
        return 0xFFFF;
    }
    renderer->setDriver(m_driver);
    const core::u16 id = m_renderers.insert(renderer->getName().c_str(), renderer);
    if (id == 0xFFFF)
    {
        os::Printer::log(renderer->getName().c_str(), "could not register built-in material",
                         ELL_ERROR);
        renderer->setDriver(nullptr);
        return id;
    }
    setBuiltIn(type, id);
    return id;
}

void CMaterialRendererManager::setBuiltIn(E_MATERIAL_TYPE type, core::u16 id)
{
    if (detail::materialrenderermanager::SProperties* properties = m_renderers.getProperties(id))
    {
        properties->BuiltInType = static_cast<core::u16>(type);
        m_builtIn[type] = id;
    }
}

boost::intrusive_ptr<CMaterial> CMaterialRendererManager::createMaterialInstance(
    E_MATERIAL_TYPE type)
{
    const core::u16 id = createMaterialRenderer(type);
    if (id == 0xFFFF)
    {
        return nullptr;
    }
    return CMaterial::allocate(m_renderers.get(id), nullptr, 0);
}

core::u16 CMaterialRendererManager::createLitMaterialRenderer()
{
    if (getRenderer(m_lit) != nullptr)
    {
        return m_lit;
    }
    const boost::intrusive_ptr<IShader> shader = getBuiltInShader(m_driver, EBIS_LIT);
    const bool begun = beginMaterialRenderer("Lit", true);
    if (begun && beginTechnique("default", true))
    {
        if (!addRenderPass(shader, detail::renderpass::SRenderState()))
        {
            os::Printer::log("Lit", "no lit shader on this driver, using pink wireframe",
                             ELL_ERROR);
        }
        (void)endTechnique(true, 0);
    }
    m_lit = endMaterialRenderer();
    CMaterialRenderer* renderer = getRenderer(m_lit);
    if (begun && renderer != nullptr)
    {
        // Opaque white: the lights alone colour the surface.
        const core::u16 diffuse = renderer->getParameterID(ESPT_DIFFUSE_COLOR);
        if (diffuse != 0xFFFF)
        {
            (void)renderer->setParameterCvt(diffuse, 0, SColor(255, 255, 255, 255));
        }
        // The fixed pipeline's lit look has these too; the lit look is diffuse only.
        for (const E_SHADER_PARAMETER_TYPE black : {ESPT_SPECULAR_COLOR, ESPT_EMISSION_COLOR})
        {
            const core::u16 id = renderer->getParameterID(black);
            if (id != 0xFFFF)
            {
                (void)renderer->setParameterCvt(id, 0, SColor(255, 0, 0, 0));
            }
        }
    }
    return m_lit;
}

boost::intrusive_ptr<CMaterial> CMaterialRendererManager::getMaterialInstance(core::u16 id,
                                                                              bool reset)
{
    detail::materialrenderermanager::SProperties* properties = m_renderers.getProperties(id);
    if (properties == nullptr)
    {
        return nullptr;
    }
    if (properties->Instance && reset)
    {
        properties->Instance->resetParameters();
    }
    if (!properties->Instance)
    {
        properties->Instance = CMaterial::allocate(m_renderers.get(id), nullptr, 0);
    }
    return properties->Instance;
}

void CMaterialRendererManager::clearUnusedInstance(core::u16 id)
{
    detail::materialrenderermanager::SProperties* properties = m_renderers.getProperties(id);
    if (properties != nullptr && properties->Instance &&
        m_renderers.get(id)->getReferenceCount() == 2 &&
        properties->Instance->getReferenceCount() == 1)
    {
        properties->Instance.reset();
    }
}

void CMaterialRendererManager::clearUnusedInstances()
{
    for (const core::u16 id : m_renderers.getIdsByName())
    {
        clearUnusedInstance(id);
    }
}

}  // namespace ferrix::video
