// Scene manager, render side: the orderings of the render-list entries, the frame (drawAll and
// its steps), the drawing of the lists with the rendered-node records, automatic batching and
// the shadow passes. Registration and culling are in CSceneManager_registration.cpp.
//
// The solid and transparent lists, the long ones, sort by keys worked out when their entries
// register (material hash, vertex count) in linear time; their entries' less-than orders only
// entries whose keys tie.
//
// Lists are drawn by index over the count they had when drawing began, so a node that
// registers again from its render cannot invalidate the entry being drawn; the sentinel of the
// rendered-node records is a null entry pointer rather than an appended element.
#include "ferrix/core/heapsort.h"
#include "ferrix/scene/CCameraSceneNode.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/scene/IShadowVolumeSceneNode.h"
#include "ferrix/video/CGlobalMaterialParameterManager.h"
#include "ferrix/video/IVideoDriver.h"
#include "scene/keyedSort.h"

#include <bit>
#include <cstdint>
#include <functional>

namespace ferrix::scene
{

namespace
{

core::u32 renderDataKey(const void* renderData)
{
    return static_cast<core::u32>(reinterpret_cast<std::uintptr_t>(renderData));
}

/// The ordering shared by solid and transparent entries when one or both lack a material:
/// entries without one first, two without one by node address.
bool lessWithoutMaterial(const video::CMaterial* a, const ISceneNode* nodeA,
                         const video::CMaterial* b, const ISceneNode* nodeB)
{
    if (a == nullptr && b == nullptr)
    {
        return std::less<const ISceneNode*>()(nodeA, nodeB);
    }
    return a == nullptr;
}

/// Same pass count, and per pass the same shader and render state, and equal parameters.
bool areTechniquesInterchangeable(const video::CMaterial& a, core::u8 techniqueA,
                                  const video::CMaterial& b, core::u8 techniqueB)
{
    const core::u8 passCount = a.getRenderer() ? a.getRenderer()->getPassCount(techniqueA) : 0;
    const core::u8 otherCount = b.getRenderer() ? b.getRenderer()->getPassCount(techniqueB) : 0;
    if (passCount != otherCount)
    {
        return false;
    }
    for (core::u8 pass = 0; pass < passCount; ++pass)
    {
        const video::SRenderPass* mine = a.getRenderer()->getRenderPass(techniqueA, pass);
        const video::SRenderPass* theirs = b.getRenderer()->getRenderPass(techniqueB, pass);
        if (mine->Shader != theirs->Shader || !(mine->RenderState == theirs->RenderState))
        {
            return false;
        }
    }
    return a.areParametersEqual(techniqueA, passCount, b, techniqueB);
}

template <class Array>
void sortList(Array& list)
{
    if (list.size() >= 2)
    {
        core::heapsort(list.data(), static_cast<core::s32>(list.size()));
    }
}

// ---- Sort keys of the solid and transparent lists ----
// Each agrees with the entry's less-than (below), so the lists sort in linear time; only entries
// with equal keys are compared as entries.

/// Higher layers give smaller keys.
core::u64 layerKey(core::s32 layer)
{
    return ~(static_cast<core::u32>(layer) ^ 0x80000000u);
}

/// Larger distances give smaller keys; zeros of either sign are one distance. A NaN, which the
/// less-than never puts before or after anything, is placed as the farthest.
core::u32 distanceKey(core::f32 distance)
{
    const core::u32 bits = std::bit_cast<core::u32>(distance == 0.0f ? 0.0f : distance);
    const core::u32 ascending = (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
    return ~ascending;
}

/// Layer, then entries without material (by node address) before those with one (by hash, then
/// signed vertex count); addresses stay below bit 63.
template <class Entry>
detail::SSortKey solidKey(const Entry& entry)
{
    if (!entry.Material)
    {
        return {layerKey(entry.Layer) << 32, reinterpret_cast<std::uintptr_t>(entry.Node)};
    }
    return {layerKey(entry.Layer) << 32 | entry.Keys.MaterialHash,
            (1ull << 63) | (static_cast<core::u32>(entry.Keys.VertexCount) ^ 0x80000000u)};
}

/// Layer, then distance; equal distances go on to the materials through the less-than.
template <class Entry>
detail::SSortKey transparentKey(const Entry& entry)
{
    return {layerKey(entry.Layer) << 32 | distanceKey(entry.Distance), 0};
}

template <class Array, class KeyOf>
void sortListByKey(Array& list, KeyOf keyOf)
{
    detail::keyedSort(list.data(), static_cast<core::u32>(list.size()), keyOf);
}

}  // namespace

// ---- Entry orderings ----

bool CSceneManager::SRenderDataSortNodeEntry::operator<(const SRenderDataSortNodeEntry& other) const
{
    return renderDataKey(RenderData) < renderDataKey(other.RenderData);
}

bool CSceneManager::SDefaultNodeEntry::operator<(const SDefaultNodeEntry& other) const
{
    if (Layer != other.Layer)
    {
        return Layer > other.Layer;
    }
    if (!Material || !other.Material)
    {
        return lessWithoutMaterial(Material.get(), Node, other.Material.get(), other.Node);
    }
    if (Keys.MaterialHash == other.Keys.MaterialHash)
    {
        return Keys.VertexCount < other.Keys.VertexCount;
    }
    return Keys.MaterialHash < other.Keys.MaterialHash;
}

bool CSceneManager::STransparentNodeEntry::operator<(const STransparentNodeEntry& other) const
{
    if (Layer != other.Layer)
    {
        return Layer > other.Layer;
    }
    // Back to front; only exactly equal distances go on to the materials (NaN never does).
    if (Distance != other.Distance)
    {
        return Distance > other.Distance;
    }
    if (!Material || !other.Material)
    {
        return lessWithoutMaterial(Material.get(), Node, other.Material.get(), other.Node);
    }
    if (Keys.MaterialHash != other.Keys.MaterialHash)
    {
        return Keys.MaterialHash < other.Keys.MaterialHash;
    }
    const core::u8 technique = Material->getTechnique();
    const core::u8 otherTechnique = other.Material->getTechnique();
    if (areTechniquesInterchangeable(*Material, technique, *other.Material, otherTechnique))
    {
        return Keys.VertexCount < other.Keys.VertexCount;
    }
    const core::u8 passCount = Material->getRenderer()->getPassCount(technique);
    const core::u8 otherCount = other.Material->getRenderer()->getPassCount(otherTechnique);
    if (passCount != otherCount)
    {
        return passCount < otherCount;
    }
    return Material->compare(technique, passCount, *other.Material, otherTechnique);
}

// ---- Frame ----

void CSceneManager::drawAll(ISceneNode* node)
{
    drawInit(m_driver.get());
    if (node == nullptr && m_hierarchyChanged)
    {
        collectAllNodes();
    }
    setupCamera();
    registerSceneNodes(node);
    drawShadowReceivers();
    renderLists(m_driver.get());
    finishFrame();
}

void CSceneManager::drawAll(const ISceneNode::NodeArray& roots)
{
    drawInit(m_currentDriver);
    m_renderCandidates.clear();
    m_animatedNodes.clear();
    for (ISceneNode* root : roots)
    {
        collectAllNodes(root);
    }
    m_hierarchyChanged = false;
    setupCamera();
    registerSceneNodes(roots);
    drawShadowReceivers();
    renderLists(m_currentDriver);
    finishFrame();
}

void CSceneManager::finishFrame()
{
    m_currentRenderPass = RENDER_PASS_NONE;
    m_parameters->setAttribute("calls", static_cast<core::s32>(Stats.calls));
    m_parameters->setAttribute("culled", static_cast<core::s32>(Stats.culled));
    Stats = SStats{};
}

void CSceneManager::drawInit(video::IVideoDriver* driver)
{
    m_currentDriver = driver;
    m_parameters->setAttribute("drawn", core::s32{0});
    if (driver != nullptr)
    {
        driver->setOption(video::EDO_ALLOW_ZWRITE_ON_TRANSPARENT,
                          m_parameters->getBool("Allow_ZWrite_On_Transparent"));
    }
}

void CSceneManager::setupCamera()
{
    m_cameraPosition = core::vector3df(0.0f, 0.0f, 0.0f);
    if (m_activeCamera == nullptr)
    {
        return;
    }
    // The camera brings its matrices up to date and, being active, registers in pass 0.
    (void)m_activeCamera->onRegisterSceneNode();
    m_cameraPosition = m_activeCamera->getAbsolutePosition();
}

void CSceneManager::addShadowReceiverTarget(
    const boost::intrusive_ptr<IShadowReceiverTarget>& target)
{
    if (target)
    {
        m_shadowReceiverTargets.push_back(target);
    }
}

// ---- Rendered-node records ----

ISceneNode* CSceneManager::getCurrentRenderedNode(void** renderData, core::s32* layer) const
{
    if (renderData != nullptr)
    {
        *renderData = m_currentRenderedNode.RenderData;
    }
    if (layer != nullptr)
    {
        *layer = m_currentRenderedNode.Layer;
    }
    return m_currentRenderedNode.Node;
}

ISceneNode* CSceneManager::getNextRenderedNode(void** renderData, core::s32* layer) const
{
    if (renderData != nullptr)
    {
        *renderData = m_nextRenderedNode.RenderData;
    }
    if (layer != nullptr)
    {
        *layer = m_nextRenderedNode.Layer;
    }
    return m_nextRenderedNode.Node;
}

template <class Entry>
void CSceneManager::advanceRenderedNode(const Entry* entry)
{
    m_currentRenderedNode = m_nextRenderedNode;
    if (entry == nullptr)
    {
        m_nextRenderedNode = SRenderedNode{};
        return;
    }
    m_nextRenderedNode.Node = entry->Node;
    m_nextRenderedNode.RenderData = entry->RenderData;
    if constexpr (requires { entry->Layer; })
    {
        m_nextRenderedNode.Layer = entry->Layer;
    }
    else
    {
        m_nextRenderedNode.Layer = 0;
    }
}

// ---- List drawing ----

template <class Entry>
void CSceneManager::renderList(E_SCENE_NODE_RENDER_PASS pass, Array<Entry>& list, bool clearAfter,
                               bool cull)
{
    m_currentRenderPass = pass;
    const std::size_t count = list.size();
    advanceRenderedNode<Entry>(count > 0 ? &list[0] : nullptr);
    for (std::size_t i = 0; i < count; ++i)
    {
        advanceRenderedNode<Entry>(i + 1 < count ? &list[i + 1] : nullptr);
        if (!(cull && isCulled(m_currentRenderedNode.Node)))
        {
            m_currentRenderedNode.Node->render(m_currentRenderedNode.RenderData);
        }
    }
    advanceRenderedNode<Entry>(nullptr);
    if (clearAfter)
    {
        list.clear();
    }
}

template <class Entry>
void CSceneManager::renderListAutoBatching(E_SCENE_NODE_RENDER_PASS pass, Array<Entry>& list,
                                           bool clearAfter, bool cull)
{
    if (list.empty())
    {
        return;
    }
    video::IVideoDriver* driver = m_currentDriver;
    if (driver == nullptr)
    {
        renderList(pass, list, clearAfter, cull);
        return;
    }
    const auto limit = static_cast<core::s32>(driver->getBatchVertexLimit());
    m_currentRenderPass = pass;
    const std::size_t count = list.size();
    // The entries switch batching on and off as they join or stand alone; the driver's own
    // setting (the application's, the debugger's) is given back after the list.
    const bool batchingSetting = (driver->getOptions() & video::EDO_DYNAMIC_BATCHING) != 0;
    advanceRenderedNode<Entry>(&list[0]);
    bool previousOpen = true;
    for (std::size_t i = 0; i < count; ++i)
    {
        const Entry* next = i + 1 < count ? &list[i + 1] : nullptr;
        advanceRenderedNode<Entry>(next);
        if (cull && isCulled(m_currentRenderedNode.Node))
        {
            continue;
        }
        const Entry& current = list[i];
        const bool tooBig = current.Keys.VertexCount > limit;
        bool joinsNext = false;
        // Batching pays only where a batch baker merges the draws; for materials without one it
        // is pure cost (measured on the OpenGL ES 2.0 driver, whose GLSL shaders have none).
        // Hash codes of different shaders may meet, so both sides must have a baker.
        if (!tooBig && next != nullptr && current.Material && next->Material &&
            current.Keys.Batchable && next->Keys.Batchable && next->Keys.VertexCount <= limit)
        {
            joinsNext = current.Material == next->Material ||
                        current.Keys.MaterialHash == next->Keys.MaterialHash;
        }
        const bool batching = (driver->getOptions() & video::EDO_DYNAMIC_BATCHING) != 0;
        if (batching)
        {
            // A lone entry is not batched.
            if (tooBig || (previousOpen && !joinsNext))
            {
                driver->setOption(video::EDO_DYNAMIC_BATCHING, false);
            }
        }
        else if (joinsNext)
        {
            driver->setOption(video::EDO_DYNAMIC_BATCHING, true);
        }
        m_currentRenderedNode.Node->render(m_currentRenderedNode.RenderData);
        previousOpen = !joinsNext;
    }
    driver->setOption(video::EDO_DYNAMIC_BATCHING, batchingSetting);
    advanceRenderedNode<Entry>(static_cast<const Entry*>(nullptr));
    if (clearAfter)
    {
        list.clear();
    }
}

template void CSceneManager::renderList<CSceneManager::SUnsortedNodeEntry>(
    E_SCENE_NODE_RENDER_PASS, Array<SUnsortedNodeEntry>&, bool, bool);
template void CSceneManager::renderList<CSceneManager::SDistanceNodeEntry>(
    E_SCENE_NODE_RENDER_PASS, Array<SDistanceNodeEntry>&, bool, bool);
template void CSceneManager::renderList<CSceneManager::SRenderDataSortNodeEntry>(
    E_SCENE_NODE_RENDER_PASS, Array<SRenderDataSortNodeEntry>&, bool, bool);
template void CSceneManager::renderList<CSceneManager::SDefaultNodeEntry>(E_SCENE_NODE_RENDER_PASS,
                                                                          Array<SDefaultNodeEntry>&,
                                                                          bool, bool);
template void CSceneManager::renderList<CSceneManager::STransparentNodeEntry>(
    E_SCENE_NODE_RENDER_PASS, Array<STransparentNodeEntry>&, bool, bool);
template void CSceneManager::renderListAutoBatching<CSceneManager::SDefaultNodeEntry>(
    E_SCENE_NODE_RENDER_PASS, Array<SDefaultNodeEntry>&, bool, bool);
template void CSceneManager::renderListAutoBatching<CSceneManager::STransparentNodeEntry>(
    E_SCENE_NODE_RENDER_PASS, Array<STransparentNodeEntry>&, bool, bool);

void CSceneManager::renderLists(video::IVideoDriver* driver)
{
    // The camera's render sets the view and projection transforms.
    renderList(RENDER_PASS_CAMERA, m_cameraList, true, false);

    if (driver != nullptr)
    {
        driver->deleteAllDynamicLights();
        if (video::CGlobalMaterialParameterManager* globals =
                driver->getGlobalMaterialParameterManager())
        {
            (void)globals->setParameter(driver->getSceneAmbientLightParameterId(), 0,
                                        m_ambientLight);
        }
    }

    // Only the lights the driver can bind are drawn, nearest first.
    sortList(m_lightList);
    const std::size_t maxLights = driver != nullptr ? driver->getMaxDynamicLights() : 0u;
    if (m_lightList.size() > maxLights)
    {
        m_lightList.resize(maxLights);
    }
    renderList(RENDER_PASS_LIGHT, m_lightList, true, false);

    renderList(RENDER_PASS_SKY_BOX, m_skyBoxList, true, false);

    sortListByKey(m_solidList, [](const auto& entry) { return solidKey(entry); });
    renderList(RENDER_PASS_SOLID, m_solidList, true, false);

    const bool hadShadows = !m_shadowList.empty();
    if (driver != nullptr)
    {
        driver->setColorMask(false, false, false, false);
    }
    sortList(m_shadowList);
    renderList(RENDER_PASS_SHADOW, m_shadowList, true, false);
    if (driver != nullptr)
    {
        driver->setColorMask(true, true, true, true);
        if (hadShadows)
        {
            drawShadowQuad();
        }
    }

    sortList(m_postShadowList);
    renderList(RENDER_PASS_POST_SHADOW, m_postShadowList, true, false);

    sortListByKey(m_transparentList, [](const auto& entry) { return transparentKey(entry); });
    renderList(RENDER_PASS_TRANSPARENT, m_transparentList, true, false);

    // No list refers to a node any more: queued nodes may leave the tree now.
    clearDeletionList();
}

void CSceneManager::drawShadowQuad()
{
    // The shadow-volume nodes make the shared material; without it there is nothing to darken.
    const boost::intrusive_ptr<video::CMaterial>& material = IShadowVolumeSceneNode::Material;
    if (!material)
    {
        return;
    }
    material->setTechnique(IShadowVolumeSceneNode::TechniqueDraw);
    m_currentDriver->setMaterial(material, material->getTechnique(), nullptr);
    m_currentDriver->drawFullScreenQuad(m_shadowColors);
}

// ---- Shadow receivers ----

void CSceneManager::drawShadowReceivers()
{
    if (m_shadowReceiverTargets.empty() || m_shadowCasterList.empty() || m_currentDriver == nullptr)
    {
        m_shadowCasterList.clear();
        return;
    }
    video::IVideoDriver* driver = m_currentDriver;
    const boost::intrusive_ptr<ICameraSceneNode> heldCamera(m_activeCamera);
    const video::SColor savedClearColor = driver->getClearColor();
    for (const boost::intrusive_ptr<IShadowReceiverTarget>& target : m_shadowReceiverTargets)
    {
        driver->setClearColor(target->ClearColor);
        ICameraSceneNode* camera = target->Camera != nullptr ? target->Camera : heldCamera.get();
        if (camera != m_activeCamera)
        {
            setActiveCamera(camera);
        }
        target->begin(driver);
        // The mirrored projection is the target's only; the camera gets its own back after.
        const core::matrix4 projection =
            camera != nullptr ? camera->getProjectionMatrix() : core::matrix4();
        const bool orthogonal = camera != nullptr && camera->isOrthogonal();
        const core::s32 passCount = target->getPassCount();
        for (core::s32 pass = 0; pass < passCount; ++pass)
        {
            target->setPass(pass);
            if (camera != nullptr)
            {
                applyShadowReceiverCamera(camera, projection);
            }
            target->beginPass(driver);
            driver->clearBuffers(video::ECB_COLOR | video::ECB_DEPTH);
            renderList(RENDER_PASS_SHADOW_CASTER, m_shadowCasterList, false, true);
            target->endPass(driver);
        }
        if (camera != nullptr)
        {
            camera->setProjectionMatrix(projection, orthogonal);
        }
    }
    m_shadowCasterList.clear();
    driver->setClearColor(savedClearColor);
    setActiveCamera(heldCamera.get());
}

void CSceneManager::applyShadowReceiverCamera(ICameraSceneNode* camera,
                                              const core::matrix4& projection)
{
    camera->updateAbsolutePosition(false);
    if (auto* engineCamera = dynamic_cast<CCameraSceneNode*>(camera))
    {
        engineCamera->recalculateMatrices();
    }
    // The target's image is mirrored in x.
    core::matrix4 mirrored = projection;
    mirrored[0] = -mirrored[0];
    mirrored[4] = -mirrored[4];
    mirrored[8] = -mirrored[8];
    mirrored[12] = -mirrored[12];
    camera->setProjectionMatrix(mirrored, false);
    camera->render(nullptr);
}

}  // namespace ferrix::scene
