// Effects of scene files into material renderers. One builder serves the three profiles; a
// profile says which section of the effect it reads, how a pass record becomes a shader and how
// a bind finds its shader parameter. Every record is reached through the loaded file's checked
// accessors, and every stored index (technique, pass, bind, effect parameter) is checked against
// its array before use, so a hostile file yields missing passes or binds, never a stray read.
#include "ferrix/collada/createMaterialRenderer.h"

#include "collada/SProfileGLESTraits.h"
#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CColladaFactory.h"
#include "ferrix/collada/CResFile.h"
#include "ferrix/io/IReadFile.h"
#include "ferrix/os/Printer.h"
#include "ferrix/res/File.h"
#include "ferrix/video/CGLSLShaderManager.h"
#include "ferrix/video/CGlobalMaterialParameterManager.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/CMaterialRendererManager.h"
#include "ferrix/video/IVideoDriver.h"
#include "video/CNullShaderManager.h"
#include "video/fixedGLDefaults.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

namespace ferrix::collada
{

namespace
{

using video::IShader;
using video::STemporaryID;
using State = video::detail::renderpass::SRenderState;

constexpr core::u32 FIXED_FUNCTION_TYPES = 0x7;
constexpr core::u32 PROGRAMMABLE_TYPES = 0x18;
constexpr core::u8 GLOBAL_BIND = 1;
constexpr core::u8 UNKNOWN_VALUE_TYPE = 255;

core::u32 bits(core::u32 word, core::u32 first, core::u32 count)
{
    return (word >> first) & ((1u << count) - 1u);
}

const char* text(const res::File& file, pointer<char> p)
{
    const char* found = file.getString(p);
    return found != nullptr ? found : "";
}

template <class T>
vector<T> retype(const vector<void>& items)
{
    return vector<T>{items.Count, pointer<T>{items.Data.Word}};
}

/// The OpenGL ES 2.0 profile: GLSL code stored by name and text.
struct SProfileGLES2Traits
{
    using Pass = SPassGLES2;
    using Bind = SBindGLES2;

    static const SEffectProfileEx& section(const SEffect& effect) { return effect.Gles2; }

    static boost::intrusive_ptr<IShader> makeShader(video::IVideoDriver* driver,
                                                    const res::File& file, const Pass& pass)
    {
        auto* manager = dynamic_cast<video::CGLSLShaderManager*>(driver->getShaderManager());
        const char* vertexName = text(file, pass.VertexName);
        const char* vertexCode = text(file, pass.VertexCode);
        const char* fragmentName = text(file, pass.FragmentName);
        const char* fragmentCode = text(file, pass.FragmentCode);
        if (manager == nullptr || vertexName[0] == '\0' || fragmentName[0] == '\0')
        {
            return nullptr;
        }
        const std::string name = std::string(vertexName) + vertexCode + fragmentName + fragmentCode;
        if (IShader* registered = manager->getShader(name.c_str()))
        {
            return registered;
        }
        const boost::intrusive_ptr<io::IReadFile> vertex =
            io::createMemoryReadFile(const_cast<char*>(vertexCode),
                                     static_cast<long>(std::strlen(vertexCode)), vertexName, false);
        const boost::intrusive_ptr<io::IReadFile> fragment = io::createMemoryReadFile(
            const_cast<char*>(fragmentCode), static_cast<long>(std::strlen(fragmentCode)),
            fragmentName, false);
        return manager->createShader(name.c_str(), vertexName, nullptr, fragmentName, nullptr,
                                     vertex.get(), fragment.get());
    }

    static core::u16 findParameter(const IShader& shader, const res::File& file, const Bind& bind)
    {
        return shader.getParameterID(text(file, bind.Symbol), bind.Stage, 0);
    }

    static bool namesCode(const res::File& file, const Pass& pass)
    {
        return text(file, pass.VertexName)[0] != '\0' || text(file, pass.FragmentName)[0] != '\0';
    }

    static std::string symbol(const res::File& file, const Bind& bind)
    {
        return text(file, bind.Symbol);
    }
};

/// The null driver's profile: the fixed-function section, shaders that do nothing.
struct SProfileNullTraits
{
    using Pass = SPassGLES;
    using Bind = SBindGLES;

    static const SEffectProfile& section(const SEffect& effect) { return effect.Gles1; }

    static boost::intrusive_ptr<IShader> makeShader(video::IVideoDriver* driver, const res::File&,
                                                    const Pass&)
    {
        // Named after a count of the shaders made this way, so that each pass gets its own.
        static core::u32 s_shaderCount = 0;
        auto* manager = dynamic_cast<video::CNullShaderManager*>(driver->getShaderManager());
        if (manager == nullptr)
        {
            return nullptr;
        }
        char name[8];
        std::snprintf(name, sizeof(name), "%u", s_shaderCount++ % 1000000u);
        return manager->createShader(name);
    }

    static bool namesCode(const res::File&, const Pass&) { return true; }

    static core::u16 findParameter(const IShader& shader, const res::File&, const Bind& bind)
    {
        return shader.getParameterID(static_cast<video::E_SHADER_PARAMETER_TYPE>(bind.Semantic),
                                     bind.Stage, 0);
    }

    static std::string symbol(const res::File& file, const Bind& bind)
    {
        return SProfileGLESTraits::symbol(file, bind);
    }
};

/// What building keeps per effect: the slot of each stored technique and parameter.
struct SEffectSlots
{
    std::vector<STemporaryID> Techniques;
    std::vector<STemporaryID> Parameters;
};

template <class Traits>
class CProfileBuilder
{
public:
    CProfileBuilder(video::IVideoDriver* driver, const char* name)
        : m_driver(driver), m_manager(*driver->getMaterialRendererManager()), m_name(name)
    {
    }

    /// Techniques, passes and parameter bindings of one effect of the list.
    void addEffect(const res::File& file, const SEffect& effect, bool first)
    {
        const auto& section = Traits::section(effect);
        const bool hasParameters = section.NewParams.Count > 0;
        SEffectSlots slots;
        slots.Techniques.resize(section.Techniques.Count);
        bool anyBind = false;
        for (core::u32 t = 0; t < section.Techniques.Count; ++t)
        {
            const STechnique* technique = file.at(section.Techniques, t);
            if (technique == nullptr)
            {
                continue;
            }
            const char* techniqueName = text(file, technique->Name);
            if (!first)
            {
                slots.Techniques[t] = m_manager.getTechniqueID(techniqueName);
            }
            if (!slots.Techniques[t].isValid() && m_manager.beginTechnique(techniqueName, true))
            {
                anyBind |= addPasses(file, *technique, techniqueName);
                slots.Techniques[t] = m_manager.endTechnique(!hasParameters, 0);
            }
        }
        if (hasParameters || anyBind)
        {
            addParameters(file, section.NewParams, first, slots);
            bindAll(file, section, slots);
        }
    }

private:
    /// Adds the passes of technique; true when one of them has a bind.
    bool addPasses(const res::File& file, const STechnique& technique, const char* techniqueName)
    {
        const vector<typename Traits::Pass> passes =
            retype<typename Traits::Pass>(technique.Passes);
        std::vector<boost::intrusive_ptr<IShader>>& shaders = m_shaders[techniqueName];
        bool anyBind = false;
        for (core::u32 p = 0; p < passes.Count; ++p)
        {
            const typename Traits::Pass* pass = file.at(passes, p);
            if (pass == nullptr)
            {
                continue;
            }
            const boost::intrusive_ptr<IShader> shader = Traits::makeShader(m_driver, file, *pass);
            // A pass that names no code is drawn with the pink wireframe on purpose.
            if (!shader && Traits::namesCode(file, *pass))
            {
                os::Printer::logf(ELL_ERROR, "%s/%s: no shader for this pass, using pink wireframe",
                                  m_name, techniqueName);
            }
            (void)m_manager.addRenderPass(shader, renderStateFromBlock(pass->States));
            shaders.push_back(shader);
            anyBind |= pass->Binds.Count > 0;
        }
        return anyBind;
    }

    void addParameters(const res::File& file, const vector<SNewParam>& params, bool first,
                       SEffectSlots& slots)
    {
        slots.Parameters.assign(params.Count, STemporaryID());
        for (core::u32 k = 0; k < params.Count; ++k)
        {
            const SNewParam* param = file.at(params, k);
            if (param == nullptr)
            {
                continue;
            }
            const char* paramName = text(file, param->Id);
            if (param->DimensionCount > 1)
            {
                os::Printer::logf(ELL_WARNING,
                                  "%s/%s: multidimensional parameters not supported yet", m_name,
                                  paramName);
            }
            const core::u32* dimension = file.get(param->Dimensions);
            const core::u32 size = dimension != nullptr ? *dimension : 1;
            if (!first)
            {
                slots.Parameters[k] = m_manager.getParameterIDInternal(paramName);
            }
            if (!slots.Parameters[k].isValid())
            {
                slots.Parameters[k] = m_manager.addParameterInternal(
                    paramName, static_cast<core::u16>(param->Semantic), UNKNOWN_VALUE_TYPE, size,
                    true);
            }
        }
    }

    template <class Section>
    void bindAll(const res::File& file, const Section& section, const SEffectSlots& slots)
    {
        for (core::u32 t = 0; t < section.Techniques.Count; ++t)
        {
            const STechnique* technique = file.at(section.Techniques, t);
            if (technique == nullptr || !slots.Techniques[t].isValid())
            {
                continue;
            }
            const char* techniqueName = text(file, technique->Name);
            const std::vector<boost::intrusive_ptr<IShader>>& shaders = m_shaders[techniqueName];
            const vector<typename Traits::Pass> passes =
                retype<typename Traits::Pass>(technique->Passes);
            // Passes beyond those built (a reused technique with fewer passes) have nothing to
            // bind to.
            for (core::u32 p = 0; p < passes.Count && p < shaders.size(); ++p)
            {
                const typename Traits::Pass* pass = file.at(passes, p);
                for (core::u32 b = 0; pass != nullptr && b < pass->Binds.Count; ++b)
                {
                    const typename Traits::Bind* bind = file.at(pass->Binds, b);
                    if (bind != nullptr)
                    {
                        bindOne(file, section, slots, techniqueName, slots.Techniques[t],
                                static_cast<core::u8>(p), shaders[p].get(), *bind);
                    }
                }
            }
        }
    }

    template <class Section>
    void bindOne(const res::File& file, const Section& section, const SEffectSlots& slots,
                 const char* techniqueName, STemporaryID technique, core::u8 pass,
                 const IShader* shader, const typename Traits::Bind& bind)
    {
        const core::u16 id =
            shader != nullptr ? Traits::findParameter(*shader, file, bind) : core::u16(0xFFFF);
        if (id == 0xFFFF || bind.Stage >= video::ESS_COUNT)
        {
            os::Printer::logf(ELL_ERROR, "%s/%s: invalid bind symbol: %s", m_name, techniqueName,
                              Traits::symbol(file, bind).c_str());
            return;
        }
        const auto stage = static_cast<video::E_SHADER_STAGE>(bind.Stage);
        const video::SShaderParameterDef& uniform = shader->getParameterDef(bind.Stage, id);
        if (bind.Kind == GLOBAL_BIND)
        {
            bindGlobal(text(file, pointer<char>{bind.Source}), uniform, technique, pass, id, stage);
            return;
        }
        const SNewParam* param = bind.Source < slots.Parameters.size()
                                     ? file.at(section.NewParams, bind.Source)
                                     : nullptr;
        if (param == nullptr)
        {
            os::Printer::logf(ELL_ERROR, "%s/%s: bind names no effect parameter (%u)", m_name,
                              techniqueName, bind.Source);
            return;
        }
        const STemporaryID slot = slots.Parameters[bind.Source];
        if (param->ParameterType == EPT_LIGHT)
        {
            (void)m_manager.bindParameter(slot, uniform.Type, technique, pass, id, stage);
        }
        else if (const video::SShaderParameterDef* def = m_manager.getParameterDef(slot))
        {
            (void)m_manager.bindParameter(slot, def->Type, technique, pass, id, stage);
        }
    }

    void bindGlobal(const char* globalName, const video::SShaderParameterDef& uniform,
                    STemporaryID technique, core::u8 pass, core::u16 id,
                    video::E_SHADER_STAGE stage)
    {
        video::CGlobalMaterialParameterManager* globals =
            m_driver->getGlobalMaterialParameterManager();
        if (globals == nullptr)
        {
            return;
        }
        core::u16 globalId = globals->getId(globalName);
        if (globalId == 0xFFFF)
        {
            const bool light =
                uniform.Type >= video::ESPT_LIGHT && uniform.Type <= video::ESPT_LIGHT_CONE_ANGLES;
            globalId = globals->addParameter(
                globalName, light ? core::u16(video::ESPT_LIGHT) : uniform.Type,
                light ? core::u8(video::ESPVT_LIGHT) : uniform.ValueType, uniform.ArraySize,
                uniform.Index);
        }
        (void)m_manager.bindGlobalParameter(globalId, uniform.Type, technique, pass, id, stage);
    }

    video::IVideoDriver* m_driver;
    video::CMaterialRendererManager& m_manager;
    const char* m_name;
    /// The shaders of the passes built so far, by technique name.
    std::map<std::string, std::vector<boost::intrusive_ptr<IShader>>> m_shaders;
};

/// Writes the defaults of renderer from the effects' parameters, matched by name in order.
template <class Traits>
void writeDefaults(const SEffectList& list, video::CMaterialRenderer& renderer,
                   CRootSceneNode* root)
{
    core::u16 j = 0;
    for (const SEffectList::SEntry& entry : list.Entries)
    {
        const res::File* file = entry.Database->getFile();
        if (file == nullptr)
        {
            continue;
        }
        const vector<SNewParam>& params = Traits::section(*entry.Effect).NewParams;
        for (core::u32 k = 0; k < params.Count && j < renderer.getParameterCount(); ++k)
        {
            const SNewParam* param = file->at(params, k);
            while (param != nullptr && j < renderer.getParameterCount() &&
                   renderer.getParameterDef(j).Name == text(*file, param->Id))
            {
                (void)setMaterialParameter(*entry.Database, &renderer, j, *param, root);
                ++j;
            }
        }
    }
}

template <class Traits>
boost::intrusive_ptr<video::CMaterialRenderer> createMaterialRendererForProfile(
    video::IVideoDriver* driver, const char* name, const SEffectList& list, CRootSceneNode* root)
{
    if (list.Entries.empty())
    {
        return nullptr;
    }
    video::CMaterialRendererManager& manager = *driver->getMaterialRendererManager();
    if (video::CMaterialRenderer* existing = manager.getRenderer(manager.getId(name)))
    {
        return existing;
    }
    if (!manager.beginMaterialRenderer(name, true))
    {
        // Another renderer is under construction: ending here would end that one.
        os::Printer::logf(ELL_ERROR, "failed to create material renderer %s", name);
        return nullptr;
    }
    CProfileBuilder<Traits> builder(driver, name);
    bool first = true;
    for (const SEffectList::SEntry& entry : list.Entries)
    {
        if (const res::File* file = entry.Database->getFile())
        {
            builder.addEffect(*file, *entry.Effect, first);
        }
        first = false;
    }
    const boost::intrusive_ptr<video::CMaterialRenderer> renderer =
        manager.getRenderer(manager.endMaterialRenderer());
    if (!renderer)
    {
        os::Printer::logf(ELL_ERROR, "failed to create material renderer %s", name);
        return nullptr;
    }
    if constexpr (std::is_same_v<Traits, SProfileGLESTraits>)
    {
        // The fixed pipeline reads every colour and matrix of its configuration, declared by the
        // effect or not: those the effect leaves out keep the pipeline's own values, not zero.
        video::setFixedFunctionDefaults(*renderer);
    }
    writeDefaults<Traits>(list, *renderer, root);
    return renderer;
}

}  // namespace

State renderStateFromBlock(const SRenderStatesBlock& block)
{
    State state;
    state.Word0 = 0;
    state.Flags = 0;
    state.BlendColor = video::SColor(0);
    state.setBlendFunc(static_cast<video::E_BLEND_FACTOR>(bits(block.BlendFactors, 0, 4)),
                       static_cast<video::E_BLEND_FACTOR>(bits(block.BlendFactors, 4, 4)));
    state.setStencilRefAndMask(block.StencilRef, block.StencilMask);
    state.setBlendEquation(static_cast<video::E_BLEND_EQUATION>(bits(block.WordA, 12, 3)));
    state.setStencilFunc(static_cast<video::E_COMPARE_FUNC>(bits(block.WordA, 18, 3)));
    for (core::u32 op = 0; op < 3; ++op)
    {
        state.setStencilOp(op, static_cast<video::E_STENCIL_OP>(bits(block.WordA, 21 + 3 * op, 3)));
    }
    state.setCullFace(static_cast<video::E_FACE_SIDE>(bits(block.WordA, 30, 2)));
    state.setDepthFunc(static_cast<video::E_COMPARE_FUNC>(bits(block.WordB, 12, 3)));
    state.setPolygonModes(static_cast<video::E_POLYGON_MODE>(bits(block.WordB, 15, 2)),
                          static_cast<video::E_POLYGON_MODE>(bits(block.WordB, 17, 2)));
    const std::pair<core::u32, State::E_FLAG> flags[] = {{19, State::EF_BLEND},
                                                         {20, State::EF_CULL_FACE},
                                                         {21, State::EF_FRONT_FACE_CW},
                                                         {22, State::EF_DEPTH_TEST},
                                                         {23, State::EF_DEPTH_MASK},
                                                         {25, State::EF_POLYGON_OFFSET_FILL},
                                                         {26, State::EF_POLYGON_OFFSET_LINE},
                                                         {27, State::EF_POLYGON_OFFSET_POINT},
                                                         {28, State::EF_SAMPLE_ALPHA_TO_COVERAGE},
                                                         {29, State::EF_SAMPLE_COVERAGE},
                                                         {30, State::EF_SAMPLE_COVERAGE_INVERT}};
    for (const auto& [bit, flag] : flags)
    {
        state.set(flag, bits(block.WordB, bit, 1) != 0);
    }
    state.set(State::EF_STENCIL_TEST, bits(block.WordC, 0, 1) != 0);
    state.BlendColor = video::SColor(block.BlendColor);
    state.LineWidth = block.LineWidth;
    state.PointSize = block.PointSize;
    state.PolygonOffsetFactor = block.PolygonOffsetFactor;
    state.PolygonOffsetUnits = block.PolygonOffsetUnits;
    state.SampleCoverageValue = block.SampleCoverageValue;
    return state;
}

bool hasEffectProfile(const video::IVideoDriver& driver)
{
    const core::u32 type = driver.getDriverType();
    return (type & (FIXED_FUNCTION_TYPES | PROGRAMMABLE_TYPES)) != 0 || type == video::EDT_NULL;
}

bool hasTechniqueFor(const video::IVideoDriver& driver, const SEffect& effect)
{
    const core::u32 type = driver.getDriverType();
    if ((type & FIXED_FUNCTION_TYPES) != 0)
    {
        return SProfileGLESTraits::section(effect).Techniques.Count > 0;
    }
    if ((type & PROGRAMMABLE_TYPES) != 0)
    {
        return SProfileGLES2Traits::section(effect).Techniques.Count > 0;
    }
    return type == video::EDT_NULL && SProfileNullTraits::section(effect).Techniques.Count > 0;
}

boost::intrusive_ptr<video::CMaterialRenderer> createMaterialRenderer(const CColladaDatabase&,
                                                                      video::IVideoDriver* driver,
                                                                      const char* name,
                                                                      const SEffectList& list,
                                                                      CRootSceneNode* root)
{
    if (driver == nullptr || driver->getMaterialRendererManager() == nullptr || name == nullptr)
    {
        return nullptr;
    }
    const core::u32 type = driver->getDriverType();
    if ((type & FIXED_FUNCTION_TYPES) != 0)
    {
        return createMaterialRendererForProfile<SProfileGLESTraits>(driver, name, list, root);
    }
    if ((type & PROGRAMMABLE_TYPES) != 0)
    {
        return createMaterialRendererForProfile<SProfileGLES2Traits>(driver, name, list, root);
    }
    if (type == video::EDT_NULL)
    {
        return createMaterialRendererForProfile<SProfileNullTraits>(driver, name, list, root);
    }
    return nullptr;
}

}  // namespace ferrix::collada
