#include "ferrix/video/IVideoDriver.h"

#include "ferrix/IDevice.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/os/Timer.h"
#include "ferrix/scene/CAppendMeshBuffer.h"
#include "ferrix/video/C2DDriver.h"
#include "ferrix/video/CGlobalMaterialParameterManager.h"
#include "ferrix/video/CMaterialRendererManager.h"
#include "ferrix/video/CTextureManager.h"
#include "video/CVideoDriverTweakable.h"
#include "video/SDebuggerEvent.h"

#include <algorithm>
#include <cstdio>

// Design note: this is the driver-independent half of every driver. Material commits are
// skipped when nothing changed since the last one; with dynamic batching on, materials pass
// through the batch baker of their first pass's shader first. Dynamic lights and fog live in
// global material parameters registered by init.

namespace ferrix::video
{

namespace
{

constexpr const char* DYNAMIC_LIGHT_PREFIX = "DynamicLight";
constexpr core::u32 FOG_SLOTS = 4;

bool isPowerOfTwo(core::u32 value)
{
    return value != 0 && (value & (value - 1)) == 0;
}

}  // namespace

// ---- Construction ----

IVideoDriver::IVideoDriver(IDevice* device, boost::intrusive_ptr<IShaderManager> shaderManager,
                           CMaterialRendererManager* materialRendererManager,
                           CTextureManager* textureManager,
                           CGlobalMaterialParameterManager* globalParameterManager,
                           boost::intrusive_ptr<CLight> defaultLight)
    : IReferenceCounted(1),
      m_defaultLight(std::move(defaultLight)),
      m_device(device),
      m_shaderManager(std::move(shaderManager)),
      m_materialRendererManager(materialRendererManager),
      m_textureManager(textureManager),
      m_globalParameterManager(globalParameterManager)
{
    m_features |= EDF_TEXTURE_2D;
    if (m_shaderManager)
    {
        m_shaderManager->init(this, true);
    }
    if (!m_defaultLight)
    {
        m_defaultLight = CLight::allocate();
        m_defaultLight->Type = ELT_AMBIENT;
        m_defaultLight->AmbientColor = SColorf(0.0f, 0.0f, 0.0f, 0.0f);
        m_defaultLight->DiffuseColor = SColorf(0.0f, 0.0f, 0.0f, 0.0f);
        m_defaultLight->SpecularColor = SColorf(0.0f, 0.0f, 0.0f, 0.0f);
        m_defaultLight->Attenuation = core::vector3df(1.0f, 0.0f, 0.0f);
        m_defaultLight->Radius = 0.0f;
        m_defaultLight->OuterCone = 0.0f;
        m_defaultLight->InnerCone = 0.0f;
        m_defaultLight->Falloff = 0.0f;
        m_defaultLight->CastShadows = false;
    }
    if (m_materialRendererManager == nullptr)
    {
        m_ownMaterialRendererManager.reset(new (memory::EMH_DEFAULT)
                                               CMaterialRendererManager(this));
        m_materialRendererManager = m_ownMaterialRendererManager.get();
    }
    if (m_textureManager == nullptr)
    {
        m_ownTextureManager.reset(new (memory::EMH_DEFAULT) CTextureManager(this));
        m_textureManager = m_ownTextureManager.get();
    }
    if (m_globalParameterManager == nullptr)
    {
        m_ownGlobalParameterManager.reset(new (memory::EMH_DEFAULT)
                                              CGlobalMaterialParameterManager(this));
        m_globalParameterManager = m_ownGlobalParameterManager.get();
    }
    else
    {
        lookUpGlobalParameters();
    }
    m_tweakable.reset(new (memory::EMH_DEFAULT) CVideoDriverTweakable(this));
}

bool IVideoDriver::DynamicBatching = false;

debugger::CTweakable* IVideoDriver::getTweakable() const
{
    return m_tweakable.get();
}

void IVideoDriver::destroyTweakable()
{
    m_tweakable.reset();
}

bool IVideoDriver::captureFramebufferImpl(const boost::intrusive_ptr<ITexture>&,
                                          const core::position2d<core::s32>&,
                                          const core::rect<core::s32>&, core::u8,
                                          E_TEXTURE_CUBE_MAP_FACE, bool)
{
    return false;
}

void IVideoDriver::lookUpGlobalParameters()
{
    char name[64];
    std::snprintf(name, sizeof(name), "%s0", DYNAMIC_LIGHT_PREFIX);
    m_firstDynamicLightId = m_globalParameterManager->getId(name);
    if (m_firstDynamicLightId == 0xFFFF)
    {
        return;
    }
    for (core::u32 slot = 0; slot < FOG_SLOTS; ++slot)
    {
        std::snprintf(name, sizeof(name), "%s%u", "FogColor", slot);
        m_fogColorIds[slot] = m_globalParameterManager->getId(name);
    }
    m_sceneAmbientLightId = m_globalParameterManager->getId("SceneAmbientLight");
}

IVideoDriver::~IVideoDriver()
{
    destroySourceClone();
    m_batchMaterial.reset();
    m_batchBaker.reset();
    // The managers die in this order, each only when the driver made it.
    m_ownMaterialRendererManager.reset();
    m_ownTextureManager.reset();
    m_ownGlobalParameterManager.reset();
    m_tweakable.reset();
    m_renderTargets.clear();
    // The shaders tell the driver when they die: let them go while it still exists.
    m_shaderManager.reset();
}

void IVideoDriver::init(core::u16 maxLights, core::u16 maxDynamicLights, core::u8 stencilBits)
{
    m_maxLights = maxLights;
    m_maxDynamicLights = maxDynamicLights;
    m_stencilBits = stencilBits;
    CGlobalMaterialParameterManager& parameters = *m_globalParameterManager;
    char name[64];
    for (core::u32 light = 0; light < maxDynamicLights; ++light)
    {
        if (light == 0)
        {
            std::snprintf(name, sizeof(name), "%s0", DYNAMIC_LIGHT_PREFIX);
        }
        else
        {
            std::snprintf(name, sizeof(name), "%s%u", DYNAMIC_LIGHT_PREFIX, light);
        }
        const core::u16 id =
            parameters.addParameter(name, ESPT_LIGHT, ESPVT_LIGHT, 1, static_cast<core::u8>(light));
        parameters.grabInternal(id);
        (void)parameters.setParameter(id, 0, m_defaultLight);
        if (light == 0)
        {
            m_firstDynamicLightId = id;
        }
    }
    m_sceneAmbientLightId = parameters.addParameter("SceneAmbientLight", ESPT_SCENE_AMBIENT_LIGHT,
                                                    ESPVT_COLORF, 1, 255);
    parameters.grabInternal(m_sceneAmbientLightId);
    for (core::u32 slot = 0; slot < FOG_SLOTS; ++slot)
    {
        std::snprintf(name, sizeof(name), "%s%u", "FogColor", slot);
        const core::u16 colorId =
            parameters.addParameter(name, ESPT_FOG_COLOR, ESPVT_COLOR, 1, 255);
        parameters.grabInternal(colorId);
        (void)parameters.setParameter(colorId, 0, SColor(255, 255, 0, 128));
        m_fogColorIds[slot] = colorId;

        std::snprintf(name, sizeof(name), "%s%u", "FogDensity", slot);
        const core::u16 densityId =
            parameters.addParameter(name, ESPT_FOG_DENSITY, ESPVT_FLOAT, 1, 255);
        parameters.grabInternal(densityId);
        (void)parameters.setParameter(densityId, 0, 1.0f);

        std::snprintf(name, sizeof(name), "%s%u", "FogStartEnd", slot);
        const core::u16 startEndId =
            parameters.addParameter(name, ESPT_FOG_START_END, ESPVT_FLOAT2, 1, 255);
        parameters.grabInternal(startEndId);
        (void)parameters.setParameter(startEndId, 0, core::vector2df(0.0f, 1.0f));
    }
}

void IVideoDriver::releaseGlobalParameters()
{
    if (!m_ownGlobalParameterManager || m_sceneAmbientLightId == 0xFFFF)
    {
        return;
    }
    CGlobalMaterialParameterManager& parameters = *m_globalParameterManager;
    for (core::u32 light = 0; m_firstDynamicLightId != 0xFFFF && light < m_maxDynamicLights;
         ++light)
    {
        parameters.dropInternal(static_cast<core::u16>(m_firstDynamicLightId + light));
    }
    parameters.dropInternal(m_sceneAmbientLightId);
    for (core::u16& colorId : m_fogColorIds)
    {
        // The slot's density and start-end follow its colour.
        for (core::u32 offset = 0; colorId != 0xFFFF && offset < 3; ++offset)
        {
            parameters.dropInternal(static_cast<core::u16>(colorId + offset));
        }
        colorId = 0xFFFF;
    }
    m_firstDynamicLightId = 0xFFFF;
    m_sceneAmbientLightId = 0xFFFF;
    m_dynamicLightCount = 0;
    parameters.clearParameters();
}

// ---- Frame ----

bool IVideoDriver::beginScene()
{
    m_primitivesDrawn = 0;
    m_drawCalls = 0;
    m_drawCalls2D = 0;
    m_textureBindings = 0;
    return true;
}

bool IVideoDriver::endScene()
{
    m_fpsCounter.registerFrame(os::Timer::getRealTime(), m_primitivesDrawn, m_drawCalls,
                               m_drawCalls2D, m_textureBindings);
    return true;
}

void IVideoDriver::setOption(core::u32 options, bool on)
{
    if (on)
    {
        m_options |= options;
        return;
    }
    m_options &= ~options;
    if ((options & EDO_DYNAMIC_BATCHING) != 0)
    {
        flush();
    }
}

core::u32 IVideoDriver::getPrimitiveCountDrawn(core::u32 mode) const
{
    switch (mode)
    {
        case 0:
            return m_fpsCounter.getPrimitive();
        case 1:
            return m_fpsCounter.getPrimitiveAverage();
        default:
            return m_fpsCounter.getPrimitiveTotal();
    }
}

void IVideoDriver::removeUnused()
{
    if (m_device != nullptr && m_device->get2DDriver() != nullptr)
    {
        m_device->get2DDriver()->freeTextures();
    }
    m_materialRendererManager->removeAllBatchBaker();
    m_materialRendererManager->clearUnusedInstances();
    (void)m_materialRendererManager->removeAll(false);
    m_textureManager->clearPlaceHolders();
    (void)m_textureManager->removeAll(false);
}

// ---- Render targets ----

void IVideoDriver::pushRenderTarget(const boost::intrusive_ptr<IRenderTarget>& target)
{
    if (!target)
    {
        return;
    }
    const detail::SDebuggerEvent event(debugger::EEK_PUSH_RENDER_TARGET);
    m_stateFlags |= ESF_PUSHING_RENDER_TARGET;
    m_renderTargets.push_back(target);
    target->bind();
    m_stateFlags &= ~ESF_PUSHING_RENDER_TARGET;
}

boost::intrusive_ptr<IRenderTarget> IVideoDriver::popRenderTarget()
{
    if (m_renderTargets.empty())
    {
        return nullptr;
    }
    if (m_renderTargets.size() == 1)
    {
        return m_renderTargets.back();
    }
    const detail::SDebuggerEvent event(debugger::EEK_POP_RENDER_TARGET);
    boost::intrusive_ptr<IRenderTarget> top = m_renderTargets.back();
    top->unbind();
    m_renderTargets.pop_back();
    m_renderTargets.back()->bind();
    return top;
}

// ---- Materials ----

void IVideoDriver::setMaterial(
    const boost::intrusive_ptr<CMaterial>& material, core::u8 technique,
    const boost::intrusive_ptr<CMaterialVertexAttributeMap>& attributeMap)
{
    CMaterial* toSet = material.get();
    core::u8 techniqueToSet = technique;
    if ((m_options & EDO_DYNAMIC_BATCHING) == 0)
    {
        m_batchBaker.reset();
        commitMaterial(toSet, techniqueToSet, attributeMap.get());
        return;
    }

    CMaterial* m = material.get();
    const bool unchanged = m != nullptr && m == m_cloneSource && !m->isDirty(m->getTechnique()) &&
                           technique == m_currentTechnique;
    if (m_batchBaker)
    {
        if (!unchanged && !m_batchBaker->isCompatible(m, technique))
        {
            flush();
            if (m == nullptr)
            {
                m_batchBaker.reset();
                m_batchMaterial.reset();
            }
            else
            {
                replaceBatchBaker(m, technique);
            }
        }
        else if ((m_stateFlags & ESF_APPEND_BUFFER_CHANGED) != 0)
        {
            m_batchBaker->configureAppendBuffer(m_currentAppendBuffer);
        }
    }
    else if (m == nullptr)
    {
        m_batchMaterial.reset();
    }
    else
    {
        replaceBatchBaker(m, technique);
    }

    if (!unchanged)
    {
        destroySourceClone();
        if (m != nullptr)
        {
            m_sourceClone = m->cloneHeap(nullptr);
            m_cloneSource = m;
            m_cloneTechnique = technique;
            // Without a baker the material itself is committed below, which needs its dirty
            // bit to see that its values changed.
            if (m_batchBaker)
            {
                m->clearDirty(technique);
            }
            const CMaterialRenderer* renderer = m->getRenderer().get();
            if (m->isHashStale(technique) && renderer != nullptr &&
                renderer->getPassCount(m->getTechnique()) == 1)
            {
                m->updateParametersHashCode(technique);
            }
        }
    }
    m_stateFlags &= ~ESF_APPEND_BUFFER_CHANGED;

    // A material whose first pass has no batch baker cannot be batched; it is drawn with its
    // own state instead of a batch material.
    if (m_batchBaker || m == nullptr)
    {
        // A baker may keep techniques of several looks and select the one the draws need.
        toSet = m_batchMaterial.get();
        techniqueToSet = toSet != nullptr ? toSet->getTechnique() : 0;
    }
    commitMaterial(toSet, techniqueToSet, attributeMap.get());
}

void IVideoDriver::replaceBatchBaker(CMaterial* material, core::u8 technique)
{
    CMaterialRenderer* renderer = material->getRenderer().get();
    SRenderPass* firstPass = renderer != nullptr ? renderer->getRenderPass(technique, 0) : nullptr;
    m_batchBaker =
        firstPass != nullptr && firstPass->Shader ? firstPass->Shader->getBatchBaker() : nullptr;
    if (!m_batchBaker)
    {
        m_batchMaterial.reset();
        return;
    }
    m_batchMaterial = m_batchBaker->getBatchMaterial(material, technique);
    m_batchBaker->configureAppendBuffer(m_currentAppendBuffer);
}

void IVideoDriver::commitMaterial(CMaterial* material, core::u8 technique,
                                  CMaterialVertexAttributeMap* attributeMap)
{
    m_currentAttributeMap = attributeMap;
    if (material == nullptr)
    {
        m_currentMaterial = nullptr;
        m_currentTechnique = 255;
        return;
    }
    m_currentMaterial = material;
    m_currentTechnique = technique;
    CMaterialRenderer* renderer = material->getRenderer().get();
    const core::u8 passCount = renderer != nullptr ? renderer->getPassCount(technique) : 0;
    if (material == m_lastCommittedMaterial && !material->isDirty(material->getTechnique()) &&
        technique == m_lastCommittedTechnique)
    {
        const SRenderPass* firstPass =
            renderer != nullptr ? renderer->getRenderPass(technique, 0) : nullptr;
        if (passCount > 1 || (firstPass != nullptr && firstPass->Changed != 0) ||
            !isCommittedPassStateCurrent())
        {
            commitMaterialRenderer(renderer);
        }
        return;
    }
    commitCurrentMaterial();
    m_lastCommittedMaterial = material;
    m_lastCommittedTechnique = technique;
    material->clearDirty(technique);
    if (material->isHashStale(technique) && renderer != nullptr &&
        renderer->getPassCount(material->getTechnique()) == 1)
    {
        material->updateParametersHashCode(technique);
    }
}

void IVideoDriver::destroySourceClone()
{
    CMaterial::destroyHeapClone(m_sourceClone);
    m_sourceClone = nullptr;
    m_cloneSource = nullptr;
    m_cloneTechnique = 255;
}

void IVideoDriver::clearBatchingState()
{
    m_batchBaker.reset();
    m_batchMaterial.reset();
    destroySourceClone();
}

void IVideoDriver::onMaterialDestroyed(CMaterial* material)
{
    if (material == m_currentMaterial)
    {
        m_currentMaterial = nullptr;
        m_currentAttributeMap = nullptr;
        m_currentTechnique = 255;
    }
    if (material == m_lastCommittedMaterial)
    {
        m_lastCommittedMaterial = nullptr;
        m_lastCommittedTechnique = 255;
    }
}

void IVideoDriver::onShaderDestroyed(IShader* shader)
{
    if (shader == m_currentShader)
    {
        m_currentShader = nullptr;
    }
}

// ---- Dynamic lights ----

void IVideoDriver::addDynamicLight(const boost::intrusive_ptr<CLight>& light)
{
    if (m_dynamicLightCount >= m_maxDynamicLights)
    {
        return;
    }
    (void)m_globalParameterManager->setParameter(
        static_cast<core::u16>(m_firstDynamicLightId + m_dynamicLightCount), 0, light);
    ++m_dynamicLightCount;
}

const boost::intrusive_ptr<CLight>& IVideoDriver::getDynamicLight(core::u16 index) const
{
    static const boost::intrusive_ptr<CLight> NullLight;
    if (index >= m_dynamicLightCount)
    {
        return NullLight;
    }
    const boost::intrusive_ptr<CLight>* stored = m_globalParameterManager->getLightSlot(
        static_cast<core::u16>(m_firstDynamicLightId + index), 0);
    return stored != nullptr ? *stored : NullLight;
}

void IVideoDriver::deleteAllDynamicLights()
{
    for (core::u16 i = 0; i < m_dynamicLightCount; ++i)
    {
        (void)m_globalParameterManager->setParameter(
            static_cast<core::u16>(m_firstDynamicLightId + i), 0, m_defaultLight);
    }
    m_dynamicLightCount = 0;
}

// ---- Textures ----

boost::intrusive_ptr<ITexture> IVideoDriver::createTexture(const char* name,
                                                           const STextureDesc& desc)
{
    const core::u32 type = desc.Type;
    const core::u32 typeBit = type < 24 ? (static_cast<core::u32>(EDF_TEXTURE_2D) << type) : 0u;
    if ((m_features & typeBit) == 0)
    {
        os::Printer::logf(ELL_ERROR, "adding texture %s: %s type not supported", name,
                          getTextureTypeName(type));
        return nullptr;
    }
    const bool is3D = type == ETT_3D;
    if (desc.Width == 0 || desc.Height == 0 || desc.Depth == 0)
    {
        os::Printer::logf(ELL_ERROR,
                          "adding texture %s: null dimension not supported (provided: %dx%dx%u)",
                          name, desc.Width, desc.Height, desc.Depth);
        return nullptr;
    }
    if ((m_features & EDF_NON_SQUARE_TEXTURE) == 0 &&
        (desc.Width != desc.Height || (is3D && static_cast<core::u32>(desc.Width) != desc.Depth)))
    {
        os::Printer::logf(
            ELL_ERROR, "adding texture %s: non square dimension not supported (provided: %dx%dx%u)",
            name, desc.Width, desc.Height, desc.Depth);
        return nullptr;
    }
    if (type != ETT_RECTANGLE && (m_features & EDF_NON_POWER_OF_TWO_TEXTURE) == 0 &&
        (!isPowerOfTwo(static_cast<core::u32>(desc.Width)) ||
         !isPowerOfTwo(static_cast<core::u32>(desc.Height)) || (is3D && !isPowerOfTwo(desc.Depth))))
    {
        os::Printer::logf(ELL_ERROR,
                          "adding texture %s: non power-of-two dimension not supported "
                          "(provided: %dx%dx%u)",
                          name, desc.Width, desc.Height, desc.Depth);
        return nullptr;
    }
    const core::s32 largest = std::max(desc.Width, desc.Height);
    if (desc.Width < 0 || desc.Height < 0 ||
        (m_maxTextureSize.width > 0 && largest > m_maxTextureSize.width) ||
        (is3D && m_maxTextureSize.width > 0 &&
         desc.Depth > static_cast<core::u32>(m_maxTextureSize.width)))
    {
        os::Printer::logf(ELL_ERROR,
                          "adding texture %s: size %dx%dx%u beyond the largest texture size %d",
                          name, desc.Width, desc.Height, desc.Depth, m_maxTextureSize.width);
        return nullptr;
    }
    if (ITexture::computeDataSize(desc) > 0xFFFFFFFFu)
    {
        os::Printer::logf(
            ELL_ERROR, "adding texture %s: data of %dx%dx%u %s beyond 32 bits of bytes", name,
            desc.Width, desc.Height, desc.Depth, getPixelFormatName(desc.PixelFormat));
        return nullptr;
    }
    const pixel_format::SBlockSize block = pixel_format::getBlockSize(desc.PixelFormat);
    if (static_cast<core::u32>(desc.Width) % block.width != 0 ||
        static_cast<core::u32>(desc.Height) % block.height != 0 || desc.Depth % block.depth != 0)
    {
        os::Printer::logf(ELL_ERROR,
                          "adding texture %s: texture size is not a multiple of its pixel "
                          "format's (%s) block size (%ux%ux%u)",
                          name, getPixelFormatName(desc.PixelFormat), block.width, block.height,
                          block.depth);
        return nullptr;
    }
    return createTextureImpl(name, desc);
}

void IVideoDriver::forceCommitTexture(const boost::intrusive_ptr<ITexture>& texture)
{
    if ((m_options & EDO_FORCE_COMMIT_TEXTURE) == 0 || !texture)
    {
        return;
    }
    const bool batching = (m_options & EDO_DYNAMIC_BATCHING) != 0;
    if (batching)
    {
        setOption(EDO_DYNAMIC_BATCHING, false);
    }
    // The renderer's shared instance, brought back to its defaults, serves every commit.
    boost::intrusive_ptr<CMaterial> instance = m_materialRendererManager->getMaterialInstance(
        m_materialRendererManager->createMaterialRenderer(EMT_FORCE_COMMIT_TEXTURE), true);
    const core::u32 type = texture->getType();
    // Technique t binds the renderer's sampler of texture type t; parameters without a use in
    // this driver's passes are not kept, so the sampler is found by its value type.
    core::u16 parameter = 0xFFFF;
    for (core::u16 id = 0; instance && id < instance->getRenderer()->getParameterCount(); ++id)
    {
        if (instance->getRenderer()->getParameterDef(id).ValueType == ESPVT_SAMPLER2D + type)
        {
            parameter = id;
            break;
        }
    }
    if (instance && type < ETT_COUNT)
    {
        (void)instance->setParameter(parameter, 0, texture);
        CMaterial* savedMaterial = m_currentMaterial;
        const core::u8 savedTechnique = m_currentTechnique;
        CMaterialVertexAttributeMap* savedMap = m_currentAttributeMap;
        commitMaterial(instance.get(), static_cast<core::u8>(type),
                       m_forceCommitAttributeMaps[type].get());
        if (m_forceCommitStreams)
        {
            draw(m_forceCommitStreams, CPrimitiveStream(EPT_POINTS, 0, 1), nullptr, nullptr);
        }
        (void)instance->setParameter(parameter, 0, nullptr);
        if (savedMaterial != nullptr)
        {
            commitMaterial(savedMaterial, savedTechnique, savedMap);
        }
        else
        {
            m_currentMaterial = nullptr;
            m_currentTechnique = savedTechnique;
            m_currentAttributeMap = savedMap;
        }
    }
    if (batching)
    {
        setOption(EDO_DYNAMIC_BATCHING, true);
    }
}

}  // namespace ferrix::video
