// The first half of building a renderer: beginning it and its techniques, adding passes,
// declaring parameters and binding them to shader uniforms. Every refusal is logged and leaves
// the renderer under construction as it was; in particular a binding is checked completely
// before it retypes a shader uniform, so that a refused binding changes nothing.
#include "ferrix/core/createUniqueName.h"
#include "ferrix/os/Printer.h"
#include "ferrix/video/CGlobalMaterialParameterManager.h"
#include "ferrix/video/CMaterialRendererManager.h"
#include "ferrix/video/IShaderManager.h"
#include "ferrix/video/IVideoDriver.h"
#include "ferrix/video/guessShaderParameterType.h"
#include "video/materialRendererCreationState.h"

#include <cstring>

namespace ferrix::video
{

namespace
{

using detail::materialrenderermanager::SParameterBuild;
using detail::materialrenderermanager::SPassBuild;
using detail::materialrenderermanager::STechniqueBuild;

void logError(const char* text)
{
    os::Printer::log(text, ELL_ERROR);
}

bool isLightProperty(core::u32 semantic)
{
    return semantic >= ESPT_LIGHT_POSITION && semantic <= ESPT_LIGHT_CONE_ANGLES;
}

bool isSampler(core::u32 valueType)
{
    return valueType >= ESPVT_SAMPLER2D && valueType <= ESPVT_SAMPLERRECT;
}

/// The slot of shader parameter id of stage in pass; -1 when id is not bindable there.
int slotIndex(const IShader& shader, core::u16 id, core::u8 stage)
{
    if (stage >= ESS_COUNT || id >= shader.getParameterCount(stage) ||
        id < shader.getAutomaticParameterCount(stage))
    {
        return -1;
    }
    int first = 0;
    for (core::u8 earlier = 0; earlier < stage; ++earlier)
    {
        first += shader.getParameterCount(earlier) - shader.getAutomaticParameterCount(earlier);
    }
    return first + (id - shader.getAutomaticParameterCount(stage));
}

/// The definition of the driver's global parameter id, or null when it has none.
const SShaderParameterDef* globalDef(IVideoDriver* driver, core::u16 id)
{
    const CGlobalMaterialParameterManager* globals =
        driver != nullptr ? driver->getGlobalMaterialParameterManager() : nullptr;
    const SShaderParameterDef* def = globals != nullptr ? globals->getParameterDef(id) : nullptr;
    return def != nullptr && !def->Name.empty() ? def : nullptr;
}

}  // namespace

// ---- Renderers and techniques ----

bool CMaterialRendererManager::beginMaterialRenderer(const char* name, bool exactName)
{
    m_pendingExistingId = 0xFFFF;
    if (m_creation)
    {
        logError("Trying to create a newly material renderer while already creating one");
        return false;
    }
    core::stringc finalName;
    if (exactName)
    {
        m_pendingExistingId = m_renderers.getId(name);
        if (m_pendingExistingId != 0xFFFF)
        {
            os::Printer::log("Material renderer name exists already", name, ELL_INFORMATION);
            return false;
        }
        finalName = name != nullptr ? name : "";
    }
    else
    {
        char buffer[MAX_NAME_LENGTH + 1];
        if (!core::detail::createUniqueName(
                name != nullptr ? name : "MaterialRenderer", buffer, MAX_NAME_LENGTH,
                [this](const char* candidate) { return m_renderers.getId(candidate) != 0xFFFF; }))
        {
            logError("Could not generate a unique material name");
            return false;
        }
        finalName = buffer;
    }
    m_creation = std::make_unique<SCreationState>();
    m_creation->Name = std::move(finalName);
    return true;
}

bool CMaterialRendererManager::beginTechnique(const char* name, bool exactName)
{
    if (!m_creation)
    {
        logError("Trying to create a technique with no renderer in construction");
        return false;
    }
    if (m_creation->InTechnique)
    {
        logError("Trying to create a technique while already creating one");
        return false;
    }
    if (m_creation->Techniques.size() >= MAX_TECHNIQUES)
    {
        os::Printer::logf(ELL_ERROR,
                          "creating material renderer %s: can not add technique %s, maximum "
                          "number of techniques reached (%d)",
                          m_creation->Name.c_str(), name != nullptr ? name : "",
                          static_cast<int>(MAX_TECHNIQUES));
        return false;
    }
    if (name != nullptr && name[0] == '\0')
    {
        logError("Empty technique name");
        return false;
    }
    const auto taken = [this](const char* candidate)
    { return getTechniqueID(candidate).isValid(); };
    if (exactName)
    {
        if (taken(name != nullptr ? name : ""))
        {
            logError("Technique name exists already in material renderer under construction");
            return false;
        }
        m_creation->CurrentTechnique = name != nullptr ? name : "";
    }
    else
    {
        char buffer[MAX_NAME_LENGTH + 1];
        if (!core::detail::createUniqueName(name != nullptr ? name : "Technique", buffer,
                                            MAX_NAME_LENGTH, taken))
        {
            logError(
                "Could not generate a unique technique name within material renderer "
                "under construction");
            return false;
        }
        m_creation->CurrentTechnique = buffer;
    }
    m_creation->InTechnique = true;
    m_creation->CurrentPasses.clear();
    return true;
}

bool CMaterialRendererManager::addRenderPass(const boost::intrusive_ptr<IShader>& shader,
                                             const detail::renderpass::SRenderState& state)
{
    if (!m_creation)
    {
        return false;
    }
    if (!m_creation->InTechnique)
    {
        logError("Adding a renderpass outside of technique definition");
        return false;
    }
    if (!shader)
    {
        (void)addPinkWireFramePass();
        return false;
    }
    SPassBuild pass;
    pass.Pass.RenderState = state;
    pass.Pass.Shader = shader;
    pass.Pass.Changed = 1;
    std::size_t slots = 0;
    for (core::u8 stage = 0; stage < ESS_COUNT; ++stage)
    {
        slots += shader->getParameterCount(stage) - shader->getAutomaticParameterCount(stage);
    }
    pass.Slots.resize(slots);
    m_creation->CurrentPasses.push_back(std::move(pass));
    return true;
}

STemporaryID CMaterialRendererManager::getTechniqueID(const char* name) const
{
    if (!m_creation || name == nullptr)
    {
        return {};
    }
    for (const STechniqueBuild& technique : m_creation->Techniques)
    {
        if (technique.Name == name)
        {
            return {&technique};
        }
    }
    return {};
}

// ---- Parameters ----

STemporaryID CMaterialRendererManager::addParameterInternal(const char* name, core::u16 semantic,
                                                            core::u8 valueType, core::u32 arraySize,
                                                            bool reportDuplicate)
{
    if (!m_creation || name == nullptr)
    {
        return {};
    }
    if (valueType != ESPVT_UNKNOWN && isSampler(valueType) != (semantic == ESPT_TEXTURE))
    {
        logError("texture parameter type and value type mismatch");
        return {};
    }
    if (isLightProperty(semantic))
    {
        logError("Light parameter subtypes not allowed in materials, only in shaders.");
        return {};
    }
    if (isAutomaticShaderParameterType(semantic))
    {
        logError("Can not add automatic parameters to materials.");
        return {};
    }
    if (semantic == ESPT_TEXTURE_BIAS)
    {
        logError("Can not add automatically bound parameters to materials.");
        return {};
    }
    const auto found = m_creation->Parameters.find(std::string_view(name));
    if (found != m_creation->Parameters.end())
    {
        if (reportDuplicate)
        {
            os::Printer::logf(ELL_ERROR, "Duplicate parameter name : %s", name);
            return {};
        }
        return {&found->second};
    }
    SParameterBuild& parameter = m_creation->Parameters[core::stringc(name)];
    parameter.Def.Name = name;
    parameter.Def.Type = semantic;
    parameter.Def.ValueType = valueType;
    parameter.Def.Index = 255;
    parameter.Def.ArraySize = arraySize;
    parameter.DeduceType = semantic == ESPT_UNKNOWN;
    parameter.DeduceValueType = valueType == ESPVT_UNKNOWN;
    parameter.DeduceArraySize = arraySize == 0xFFFFFFFF;
    m_creation->Order.push_back(&parameter);
    return {&parameter};
}

STemporaryID CMaterialRendererManager::getParameterIDInternal(const char* name) const
{
    if (!m_creation || name == nullptr)
    {
        return {};
    }
    const auto found = m_creation->Parameters.find(std::string_view(name));
    return found != m_creation->Parameters.end() ? STemporaryID{&found->second} : STemporaryID{};
}

const SShaderParameterDef* CMaterialRendererManager::getParameterDef(STemporaryID parameter) const
{
    return m_creation && parameter.isValid()
               ? &static_cast<const SParameterBuild*>(parameter.Record)->Def
               : nullptr;
}

// ---- Bindings ----

CMaterialRendererManager::SPassBuild* CMaterialRendererManager::findPass(STemporaryID technique,
                                                                         core::u8 pass)
{
    auto* record =
        const_cast<STechniqueBuild*>(static_cast<const STechniqueBuild*>(technique.Record));
    if (record == nullptr || pass >= record->Passes.size())
    {
        logError("invalid pass");
        return nullptr;
    }
    return &record->Passes[pass];
}

bool CMaterialRendererManager::bindCore(const SShaderParameterDef& def, SParameterBuild* local,
                                        core::u16 globalId, core::u16 subtype, SPassBuild& pass,
                                        core::u16 id, core::u8 stage)
{
    IShader* shader = pass.Pass.Shader.get();
    const int slot = shader != nullptr ? slotIndex(*shader, id, stage) : -1;
    if (slot < 0 || static_cast<std::size_t>(slot) >= pass.Slots.size())
    {
        logError("invalid shader parameter id");
        return false;
    }
    const SShaderParameterDef& uniform = shader->getParameterDef(stage, id);
    if (uniform.Type == ESPT_TEXTURE && def.Type != ESPT_TEXTURE && def.Type != ESPT_UNKNOWN)
    {
        logError("texture parameter type mismatch");
        return false;
    }
    const bool wholeLight =
        uniform.Type != ESPT_TEXTURE && def.Type == ESPT_LIGHT && isLightProperty(subtype);
    if (!wholeLight && def.Type != subtype)
    {
        logError("invalid subtype");
        return false;
    }
    const auto notBindable = [](core::u32 semantic)
    { return semantic >= ESPT_TEXTURE_BIAS && semantic <= ESPT_LAST_AUTOMATIC; };
    if (notBindable(subtype) || (def.Type == ESPT_UNKNOWN && notBindable(uniform.Type)))
    {
        logError("parameter type is not bindable");
        return false;
    }
    const bool retype = subtype != ESPT_UNKNOWN && subtype != uniform.Type;
    if (retype && guessShaderParameterType(uniform.Name.c_str()) != uniform.Type)
    {
        logError("subtype mismatch with shader parameter type");
        return false;
    }
    const bool lightToLight = uniform.Type >= ESPT_LIGHT &&
                              uniform.Type <= ESPT_LIGHT_CONE_ANGLES &&
                              def.ValueType == ESPVT_LIGHT;
    if (def.ValueType != ESPVT_UNKNOWN && !lightToLight &&
        (getShaderParameterConversions(uniform.ValueType) & (1u << def.ValueType)) == 0)
    {
        logError("parameter value type mismatch");
        return false;
    }
    if (def.ArraySize != 0xFFFFFFFF && def.ArraySize != uniform.ArraySize)
    {
        logError("parameter array size mismatch");
        return false;
    }
    // Every check passed: only now may the uniform take the semantic the binding asks for.
    if (retype)
    {
        IShaderManager* shaders = m_driver != nullptr ? m_driver->getShaderManager() : nullptr;
        IShader* registered = shaders != nullptr ? shaders->getShader(shader->getID()) : nullptr;
        (void)(registered != nullptr ? registered : shader)->setParameterType(stage, id, subtype);
    }
    detail::materialrenderermanager::SSlot& target = pass.Slots[static_cast<std::size_t>(slot)];
    if (target.Local != nullptr && --target.Local->BindCount == 0)
    {
        target.Local->Def.Index = 255;
    }
    target = {};
    if (globalId == 0xFFFF)
    {
        target.Local = local;
        ++local->BindCount;
        local->Def.Index = uniform.Index;
    }
    else
    {
        target.GlobalId = globalId;
    }
    return true;
}

bool CMaterialRendererManager::bindParameter(STemporaryID parameter, core::u16 subtype,
                                             STemporaryID technique, core::u8 pass, core::u16 id,
                                             E_SHADER_STAGE stage)
{
    if (!m_creation || !parameter.isValid())
    {
        return false;
    }
    SPassBuild* target = findPass(technique, pass);
    auto* local =
        const_cast<SParameterBuild*>(static_cast<const SParameterBuild*>(parameter.Record));
    return target != nullptr &&
           bindCore(local->Def, local, 0xFFFF, subtype, *target, id, static_cast<core::u8>(stage));
}

bool CMaterialRendererManager::bindGlobalParameter(core::u16 globalId, core::u16 subtype,
                                                   STemporaryID technique, core::u8 pass,
                                                   core::u16 id, E_SHADER_STAGE stage)
{
    const SShaderParameterDef* def = globalDef(m_driver, globalId);
    if (!m_creation || def == nullptr)
    {
        logError("invalid global parameter");
        return false;
    }
    if (!technique.isValid())
    {
        logError("invalid technique");
        return false;
    }
    SPassBuild* target = findPass(technique, pass);
    if (target == nullptr)
    {
        return false;
    }
    if (!target->Pass.Shader)
    {
        logError("no shader in render pass");
        return false;
    }
    return bindCore(*def, nullptr, globalId, subtype, *target, id, static_cast<core::u8>(stage));
}

bool CMaterialRendererManager::bindGlobalParameter(core::u16 globalId, STemporaryID technique,
                                                   core::u8 pass, core::u16 id,
                                                   E_SHADER_STAGE stage)
{
    const SShaderParameterDef* def = globalDef(m_driver, globalId);
    if (!m_creation || def == nullptr)
    {
        logError("invalid global parameter");
        return false;
    }
    if (def->Type != ESPT_LIGHT)
    {
        return bindGlobalParameter(globalId, def->Type, technique, pass, id, stage);
    }
    // A light feeds one of its properties: the uniform says which.
    if (!technique.isValid())
    {
        logError("invalid technique");
        return false;
    }
    const auto* record = static_cast<const STechniqueBuild*>(technique.Record);
    const IShader* shader =
        pass < record->Passes.size() ? record->Passes[pass].Pass.Shader.get() : nullptr;
    if (shader == nullptr || stage >= ESS_COUNT || id >= shader->getParameterCount(stage))
    {
        logError("invalib global bind parameters");
        return false;
    }
    return bindGlobalParameter(globalId, shader->getParameterDef(stage, id).Type, technique, pass,
                               id, stage);
}

}  // namespace ferrix::video
