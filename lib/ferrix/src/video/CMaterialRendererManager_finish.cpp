// The second half of building a renderer: ending techniques with the automatic binding of what
// the caller left open (lights, fog, scene ambient light, plain uniforms), ending the renderer
// (deduction, numbering, the finished bindings of every pass) and the pink wireframe fallback
// used wherever a pass or a renderer cannot be built.
//
// Finished passes keep their bindings in the order the driver commits them: the material's plain
// parameters, then its textures, texture biases (pointing at the texture of their unit) and
// lights, then the driver's global parameters.
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/video/CGlobalMaterialParameterManager.h"
#include "ferrix/video/CMaterialRendererManager.h"
#include "ferrix/video/IVideoDriver.h"
#include "ferrix/video/guessShaderParameterType.h"
#include "video/CNullShaderManager.h"
#include "video/builtInGLSLShaders.h"
#include "video/materialRendererCreationState.h"

#include <algorithm>
#include <cstdio>

namespace ferrix::video
{

namespace
{

using detail::materialrenderermanager::SParameterBuild;
using detail::materialrenderermanager::SPassBuild;
using detail::materialrenderermanager::SSlot;
using detail::materialrenderermanager::STechniqueBuild;

constexpr const char* PINK_PARAMETER = "invalid pink stuff";
constexpr const char* PINK_SHADER = "Pink Bad Shader";
constexpr SColor PINK(255, 204, 76, 127);

/// Calls visit(stage, id, slot) for every bindable uniform of pass, in slot order.
template <class TVisit>
void forEachSlot(SPassBuild& pass, const TVisit& visit)
{
    const IShader* shader = pass.Pass.Shader.get();
    if (shader == nullptr)
    {
        return;
    }
    std::size_t slot = 0;
    for (core::u8 stage = 0; stage < ESS_COUNT; ++stage)
    {
        for (core::u16 id = shader->getAutomaticParameterCount(stage);
             id < shader->getParameterCount(stage) && slot < pass.Slots.size(); ++id, ++slot)
        {
            visit(stage, id, slot);
        }
    }
}

/// Whether semantic is one of the material colours of the fixed-function pipeline.
bool isMaterialColor(core::u16 semantic)
{
    return semantic >= ESPT_AMBIENT_COLOR && semantic <= ESPT_EMISSION_COLOR;
}

/// What a binding left open (type, value type, array size) taken from the shader's uniform;
/// a later binding that disagrees with a deduced value warns, except that one colour may feed
/// several material colours (a base colour both the ambient and the diffuse colour).
void deduceFromUniform(const SShaderParameterDef& uniform, SParameterBuild& local,
                       const core::stringc& rendererName)
{
    SShaderParameterDef& def = local.Def;
    if (def.Type == ESPT_UNKNOWN)
    {
        def.Type = uniform.Type;
    }
    else if (local.DeduceType && def.Type != uniform.Type && def.Type != ESPT_LIGHT &&
             !(isMaterialColor(def.Type) && isMaterialColor(uniform.Type)))
    {
        os::Printer::log("parameter type deduction ambiguous", def.Name.c_str(), ELL_WARNING);
    }
    if (def.Type == ESPT_LIGHT)
    {
        def.ValueType = ESPVT_LIGHT;
    }
    else if (def.ValueType == ESPVT_UNKNOWN)
    {
        def.ValueType = uniform.ValueType;
    }
    else if (local.DeduceValueType && def.ValueType != uniform.ValueType)
    {
        os::Printer::log("parameter value type deduction ambiguous", def.Name.c_str(), ELL_WARNING);
    }
    if (def.ArraySize == 0xFFFFFFFF)
    {
        def.ArraySize = uniform.ArraySize;
    }
    else if (local.DeduceArraySize && def.ArraySize != uniform.ArraySize)
    {
        os::Printer::logf(ELL_WARNING,
                          "finalizing renderer %s: parameter %s array size deduction ambiguous",
                          rendererName.c_str(), def.Name.c_str());
    }
}

/// The renderer's parameters numbered in declaration order; unused parameters are left out.
CMaterialRenderer::Array<SShaderParameterDef> numberParameters(
    const detail::materialrenderermanager::SCreationState& state)
{
    CMaterialRenderer::Array<SShaderParameterDef> parameters;
    for (SParameterBuild* parameter : state.Order)
    {
        if (parameter->BindCount == 0)
        {
            os::Printer::logf(ELL_WARNING, "finalizing renderer %s: unused parameter: %s",
                              state.Name.c_str(), parameter->Def.Name.c_str());
            continue;
        }
        parameter->FinalIndex = static_cast<core::u16>(parameters.size());
        parameters.push_back(parameter->Def);
    }
    return parameters;
}

/// The finished bindings of one pass, in commit order: the material's plain values, then its
/// textures, biases and lights, then the driver's global parameters.
SRenderPass finishPass(SPassBuild& pass,
                       const CMaterialRenderer::Array<SShaderParameterDef>& parameters)
{
    SRenderPass finished;
    finished.RenderState = pass.Pass.RenderState;
    finished.Shader = pass.Pass.Shader;
    finished.Changed = 1;
    CMaterialRenderer::Array<SShaderParameterBinding> globalBindings;
    CMaterialRenderer::Array<SShaderParameterBinding> biases;
    forEachSlot(pass,
                [&](core::u8 stage, core::u16 id, std::size_t slot)
                {
                    const core::u16 shaderParameter = static_cast<core::u16>((stage << 15) | id);
                    const SSlot& source = pass.Slots[slot];
                    const SShaderParameterDef& uniform =
                        pass.Pass.Shader->getParameterDef(stage, id);
                    if (uniform.Type == ESPT_TEXTURE_BIAS)
                    {
                        biases.push_back({shaderParameter, uniform.Index});
                    }
                    else if (source.Local != nullptr)
                    {
                        finished.Bindings.push_back({shaderParameter, source.Local->FinalIndex});
                    }
                    else if (source.GlobalId != 0xFFFF)
                    {
                        globalBindings.push_back({shaderParameter, source.GlobalId});
                    }
                });
    // A bias reads the texture bound to the sampler of its unit in the same pass.
    for (const SShaderParameterBinding& bias : biases)
    {
        for (std::size_t i = 0; i < finished.Bindings.size(); ++i)
        {
            const SShaderParameterBinding& texture = finished.Bindings[i];
            const SShaderParameterDef& uniform = pass.Pass.Shader->getParameterDef(
                static_cast<core::u8>(texture.ShaderParameter >> 15),
                texture.ShaderParameter & 0x7FFF);
            if (uniform.Type == ESPT_TEXTURE && uniform.Index == bias.SourceParameter)
            {
                finished.Bindings.push_back({bias.ShaderParameter, texture.SourceParameter});
                break;
            }
        }
    }
    // Textures, their biases and lights are committed at every draw, after the plain values
    // that only change with the material.
    const auto perDraw = std::stable_partition(
        finished.Bindings.begin(), finished.Bindings.end(),
        [&](const SShaderParameterBinding& binding)
        {
            const core::u16 type = parameters[binding.SourceParameter].Type;
            return type != ESPT_TEXTURE && type != ESPT_TEXTURE_BIAS && type != ESPT_LIGHT;
        });
    finished.MaterialBindingCount = static_cast<core::u16>(perDraw - finished.Bindings.begin());
    finished.DrawBindingCount = static_cast<core::u16>(finished.Bindings.end() - perDraw);
    finished.Bindings.insert(finished.Bindings.end(), globalBindings.begin(), globalBindings.end());
    return finished;
}

/// The pink wireframe pass state: no blending or culling, depth as usual, lines.
detail::renderpass::SRenderState pinkState()
{
    detail::renderpass::SRenderState state;
    state.set(detail::renderpass::SRenderState::EF_CULL_FACE, false);
    state.setPolygonModes(EPM_LINE, EPM_LINE);
    state.PolygonOffsetUnits = 1.0f;
    return state;
}

}  // namespace

// ---- Automatic binding ----

core::u16 CMaterialRendererManager::autoAddAndBind(SPassBuild& pass, core::u16 id, core::u8 stage,
                                                   core::u16 lightCounter,
                                                   core::u16 materialLightCount)
{
    const IShader& shader = *pass.Pass.Shader;
    const SShaderParameterDef& uniform = shader.getParameterDef(stage, id);
    const core::u16 semantic = uniform.Type;
    const CGlobalMaterialParameterManager* globals =
        m_driver != nullptr ? m_driver->getGlobalMaterialParameterManager() : nullptr;
    const auto bindGlobal = [&](core::u16 globalId, core::u16 subtype)
    {
        const SShaderParameterDef* def =
            globals != nullptr ? globals->getParameterDef(globalId) : nullptr;
        if (def != nullptr)
        {
            (void)bindCore(*def, nullptr, globalId, subtype, pass, id, stage);
        }
    };
    if (semantic >= ESPT_LIGHT && semantic <= ESPT_LIGHT_CONE_ANGLES)
    {
        if (lightCounter < materialLightCount)
        {
            core::stringc name = getLightParameterName(uniform.Name.c_str());
            if (name.empty())
            {
                name = uniform.Name;
            }
            STemporaryID parameter = getParameterIDInternal(name.c_str());
            if (!parameter.isValid())
            {
                ++lightCounter;
                parameter =
                    addParameterInternal(name.c_str(), ESPT_LIGHT, ESPVT_LIGHT, 0xFFFFFFFF, false);
            }
            auto* local =
                const_cast<SParameterBuild*>(static_cast<const SParameterBuild*>(parameter.Record));
            if (local != nullptr)
            {
                (void)bindCore(local->Def, local, 0xFFFF, semantic, pass, id, stage);
            }
            return lightCounter;
        }
        core::u8 number = static_cast<core::u8>(uniform.Index - shader.getLowestLightIndex());
        if (number < materialLightCount)
        {
            os::Printer::log(uniform.Name.c_str(),
                             "binding dynamic light with ID value less than IDs of lights in "
                             "material instance",
                             ELL_WARNING);
            number = 0;
        }
        else
        {
            number = static_cast<core::u8>(number - materialLightCount);
            const core::u16 maximum = m_driver != nullptr ? m_driver->getMaxDynamicLights() : 0;
            if (number >= maximum)
            {
                os::Printer::log(uniform.Name.c_str(), "light ID exceeds max dynamic light count",
                                 ELL_WARNING);
                number = static_cast<core::u8>(maximum > 0 ? maximum - 1 : 0);
            }
        }
        char name[32];
        std::snprintf(name, sizeof(name), "DynamicLight%u", static_cast<unsigned>(number));
        if (globals != nullptr)
        {
            bindGlobal(globals->getId(name), semantic);
        }
        return lightCounter;
    }
    if (semantic >= ESPT_FOG_DENSITY && semantic <= ESPT_FOG_COLOR)
    {
        // Each fog set registers colour, density and start-end one after another. Sets past
        // the last one the driver keeps use the last.
        const core::u32 set = uniform.Index < 4 ? uniform.Index : 3;
        const core::u16 color =
            m_driver != nullptr ? m_driver->getFogColorParameterId(set) : core::u16(0xFFFF);
        if (color != 0xFFFF)
        {
            const core::u16 offset = semantic == ESPT_FOG_COLOR     ? 0
                                     : semantic == ESPT_FOG_DENSITY ? 1
                                                                    : 2;
            bindGlobal(static_cast<core::u16>(color + offset), semantic);
        }
        return lightCounter;
    }
    if (semantic == ESPT_SCENE_AMBIENT_LIGHT)
    {
        if (m_driver != nullptr)
        {
            bindGlobal(m_driver->getSceneAmbientLightParameterId(), semantic);
        }
        return lightCounter;
    }
    if (semantic == ESPT_CLIP_PLANE)
    {
        return lightCounter;
    }
    const STemporaryID parameter =
        addParameterInternal(uniform.Name.c_str(), ESPT_UNKNOWN, ESPVT_UNKNOWN, 0xFFFFFFFF, false);
    auto* local =
        const_cast<SParameterBuild*>(static_cast<const SParameterBuild*>(parameter.Record));
    if (local != nullptr)
    {
        (void)bindCore(local->Def, local, 0xFFFF, local->Def.Type, pass, id, stage);
    }
    return lightCounter;
}

// ---- Ending a technique ----

STemporaryID CMaterialRendererManager::endTechnique(bool autoBind, core::u16 materialLightCount)
{
    if (!m_creation)
    {
        return {};
    }
    if (!m_creation->InTechnique)
    {
        os::Printer::log("Ending a technique when none is begun", ELL_ERROR);
        return {};
    }
    m_creation->InTechnique = false;
    if (m_creation->CurrentPasses.empty())
    {
        m_creation->PinkBinds.clear();
        return {};
    }
    STechniqueBuild& technique = m_creation->Techniques.emplace_back();
    technique.Name = m_creation->CurrentTechnique;
    technique.Passes = std::move(m_creation->CurrentPasses);
    m_creation->CurrentPasses.clear();
    if (autoBind)
    {
        core::u16 lightCounter = 0;
        for (SPassBuild& pass : technique.Passes)
        {
            forEachSlot(
                pass,
                [&](core::u8 stage, core::u16 id, std::size_t slot)
                {
                    if (pass.Slots[slot].isBound() ||
                        pass.Pass.Shader->getParameterDef(stage, id).Type == ESPT_TEXTURE_BIAS)
                    {
                        return;
                    }
                    lightCounter =
                        autoAddAndBind(pass, id, stage, lightCounter, materialLightCount);
                });
        }
    }
    for (const auto& pink : m_creation->PinkBinds)
    {
        if (pink.Parameter == nullptr)
        {
            continue;
        }
        if (pink.Pass >= technique.Passes.size())
        {
            os::Printer::log("invalid pass", ELL_ERROR);
            continue;
        }
        (void)bindCore(pink.Parameter->Def, pink.Parameter, 0xFFFF, pink.Parameter->Def.Type,
                       technique.Passes[pink.Pass], pink.ShaderParameter, ESS_VERTEX);
    }
    m_creation->PinkBinds.clear();
    return {&technique};
}

// ---- Ending the renderer ----

core::u16 CMaterialRendererManager::endMaterialRenderer()
{
    if (m_pendingExistingId != 0xFFFF)
    {
        const core::u16 existing = m_pendingExistingId;
        m_pendingExistingId = 0xFFFF;
        if (getRenderer(existing) != nullptr)
        {
            return existing;
        }
    }
    if (!m_creation)
    {
        return 0xFFFF;
    }
    if (m_creation->Techniques.empty())
    {
        m_creation->InTechnique = false;
        if (beginTechnique("**invalid**", true))
        {
            (void)addPinkWireFramePass();
            (void)endTechnique(false, 0);
        }
    }
    const core::u16 id = registerRenderer();
    const CMaterialRenderer* renderer = getRenderer(id);
    if (renderer != nullptr && renderer->getTechniqueCount() == 0)
    {
        // Not even the pink pass could be made on this driver: the renderer draws nothing.
        os::Printer::log("MaterialRenderer is not valid, no pink wireframe on this driver",
                         renderer->getName().c_str(), ELL_ERROR);
    }
    return id;
}

core::u16 CMaterialRendererManager::registerRenderer()
{
    SCreationState& state = *m_creation;
    // Deduction: the first binding of a parameter decides what it left open; later disagreeing
    // bindings warn. Uniforms still unbound are bound now, every light to the dynamic lights.
    for (STechniqueBuild& technique : state.Techniques)
    {
        for (SPassBuild& pass : technique.Passes)
        {
            forEachSlot(pass,
                        [&](core::u8 stage, core::u16 id, std::size_t slot)
                        {
                            const SShaderParameterDef& uniform =
                                pass.Pass.Shader->getParameterDef(stage, id);
                            if (uniform.Type == ESPT_TEXTURE_BIAS)
                            {
                                return;
                            }
                            if (!pass.Slots[slot].isBound())
                            {
                                // The shader's name may hold its whole code: the renderer
                                // names the place on one line.
                                if (uniform.Type < ESPT_LIGHT || uniform.Type > ESPT_CLIP_PLANE)
                                {
                                    os::Printer::logf(ELL_WARNING,
                                                      "unbound parameter %s for shader of "
                                                      "renderer %s",
                                                      uniform.Name.c_str(), state.Name.c_str());
                                }
                                (void)autoAddAndBind(pass, id, stage, 0, 0);
                            }
                            if (pass.Slots[slot].Local != nullptr)
                            {
                                deduceFromUniform(uniform, *pass.Slots[slot].Local, state.Name);
                            }
                        });
        }
    }

    CMaterialRenderer::Array<SShaderParameterDef> parameters = numberParameters(state);
    CMaterialRenderer::Array<CMaterialRenderer::STechnique> techniques;
    for (STechniqueBuild& technique : state.Techniques)
    {
        CMaterialRenderer::STechnique& out = techniques.emplace_back();
        out.Name = technique.Name;
        for (SPassBuild& pass : technique.Passes)
        {
            out.Passes.push_back(finishPass(pass, parameters));
        }
    }

    const core::stringc name = state.Name;
    boost::intrusive_ptr<CMaterialRenderer> renderer = new (memory::EMH_DEFAULT)
        CMaterialRenderer(name.c_str(), std::move(parameters), std::move(techniques));
    clearCreationState();
    renderer->setDriver(m_driver);
    const core::u16 id = m_renderers.insert(name.c_str(), renderer);
    if (id == 0xFFFF)
    {
        os::Printer::log("Could not register material renderer", name.c_str(), ELL_ERROR);
        renderer->setDriver(nullptr);
        return id;
    }
    for (core::u16 parameter = 0; parameter < renderer->getParameterCount(); ++parameter)
    {
        if (renderer->getParameterDef(parameter).Name == PINK_PARAMETER)
        {
            (void)renderer->setParameterCvt(parameter, 0, PINK);
        }
    }
    return id;
}

void CMaterialRendererManager::clearCreationState()
{
    m_creation.reset();
}

// ---- Pink wireframe ----

boost::intrusive_ptr<IShader> CMaterialRendererManager::createPinkWireFrameShader()
{
    if (m_driver == nullptr)
    {
        return nullptr;
    }
    const core::u32 type = m_driver->getDriverType();
    if ((type & (EDT_OGLES2 | 0x10u)) != 0 || type == EDT_OGLES1)
    {
        return getBuiltInShader(m_driver, EBIS_PINK);
    }
    if (type == EDT_NULL)
    {
        auto* manager = dynamic_cast<CNullShaderManager*>(m_driver->getShaderManager());
        return manager != nullptr ? manager->createShader(PINK_SHADER) : nullptr;
    }
    return nullptr;
}

bool CMaterialRendererManager::addPinkWireFramePass()
{
    const boost::intrusive_ptr<IShader> shader = createPinkWireFrameShader();
    if (!shader || !m_creation || !m_creation->InTechnique)
    {
        return false;
    }
    const core::u8 passIndex = static_cast<core::u8>(m_creation->CurrentPasses.size());
    if (!addRenderPass(shader, pinkState()))
    {
        return false;
    }
    const core::u16 diffuse = shader->getParameterID(ESPT_DIFFUSE_COLOR, ESS_VERTEX);
    if (diffuse != 0xFFFF)
    {
        const STemporaryID parameter =
            addParameterInternal(PINK_PARAMETER, ESPT_UNKNOWN, ESPVT_UNKNOWN, 0xFFFFFFFF, true);
        m_creation->PinkBinds.push_back(
            {const_cast<SParameterBuild*>(static_cast<const SParameterBuild*>(parameter.Record)),
             passIndex, diffuse});
    }
    return true;
}

boost::intrusive_ptr<CMaterialRenderer>
CMaterialRendererManager::createPinkWireFrameMaterialRenderer(const char* name)
{
    if (beginMaterialRenderer(name, true) && beginTechnique("invalid", true))
    {
        (void)addPinkWireFramePass();
        (void)endTechnique(false, 0);
    }
    return getRenderer(endMaterialRenderer());
}

}  // namespace ferrix::video
