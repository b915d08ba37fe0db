// The game's frame over the engine's scene manager: registration every fourth frame with the
// lists kept in between, the level's lights, the game's pass order and the custom lists.
#include "Core/Verizude/SceneManager.h"

#include "Core/Application/Application.h"
#include "Core/Verizude/Nodes/SkinnedMeshSceneNodeEx.h"
#include "Core/Verizude/Nodes/SkyBoxMeshSceneNode.h"
#include "Data/Collada/BatchNodeCompiler.h"
#include "Data/Collada/GOBatchSceneNode.h"
#include "Game/Level/Level.h"
#include "Game/Scripts/ScriptManager.h"
#include "Utils/Singleton.h"

#include "ferrix/collada/CResFileManager.h"
#include "ferrix/core/heapsort.h"
#include "ferrix/video/CGlobalMaterialParameterManager.h"
#include "ferrix/video/IVideoDriver.h"

namespace
{

/// The layer argument that asks for the node's own rendering layer.
constexpr ferrix::core::s32 NODE_LAYER = 0x7FFFFFFF;

template <class List>
void SortList(List& list)
{
    if (list.size() >= 2)
    {
        ferrix::core::heapsort(list.data(), static_cast<ferrix::core::s32>(list.size()));
    }
}

}  // namespace

SceneManager::SceneManager(ferrix::video::IVideoDriver* driver,
                           const boost::intrusive_ptr<ferrix::io::IFileSystem>& fileSystem,
                           ferrix::gui::ICursorControl* cursorControl,
                           ferrix::gui::CGUIEnvironment* guiEnvironment)
    : CSceneManager(driver, fileSystem, cursorControl, nullptr, guiEnvironment)
{
}

SceneManager::~SceneManager() = default;

// ---- Frame ----

void SceneManager::drawAll(ferrix::scene::ISceneNode* start)
{
    m_lightSetManager.Update();
    _drawAll(start);
}

void SceneManager::_drawAll(ferrix::scene::ISceneNode* start)
{
    ferrix::video::IVideoDriver* driver = getVideoDriver();
    drawInit(driver);
    if (start == nullptr && isHierarchyChanged())
    {
        collectAllNodes();
    }
    setupCamera();
    _registerSceneNodes(start);
    // The level's lights stand for every light that registered itself.
    m_lightList.clear();
    for (std::size_t i = 0; i < m_lightSetManager.m_levelLights.size(); ++i)
    {
        m_lightList.push_back(
            {m_lightSetManager.m_levelLights[i], nullptr, static_cast<ferrix::core::f64>(i)});
    }
    drawShadowReceivers();
    _renderLists(driver);
    finishFrame();
}

void SceneManager::_registerSceneNodes(ferrix::scene::ISceneNode* start)
{
    // Shared by every scene manager: the frame after a forced or cut-scene registration
    // registers again.
    static bool needRegister = false;
    ++m_framesSinceRegistration;
    const bool cutScene = ScriptManager::s_inst.IsCutSceneMode();
    if (needRegister || cutScene)
    {
        m_framesSinceRegistration = 0;
    }
    needRegister = cutScene || m_forceRegistration;
    if (isVisibilityChanged() || m_framesSinceRegistration % m_registrationPeriod == 0)
    {
        clearRenderLists();
        m_registeredSkinnedMeshes.clear();
        registerSceneNodes(start);
        if (start != nullptr)
        {
            // A subtree's walk (the minimap's floors) does not meet the active camera, whose
            // registration the emptied lists have just dropped: without it the subtree would be
            // drawn through the last view and projection set.
            setupCamera();
        }
        m_framesSinceRegistration = 0;
        clearVisibilityChanged();
        m_forceRegistration = false;
        return;
    }
    // The kept lists draw the static batch's segments that are visible now: objects and rooms
    // hidden since the last registration drop out at once.
    const Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
    const batch::BatchNodeCompiler* compiler =
        level != nullptr ? level->m_batchCompiler.get() : nullptr;
    if (compiler != nullptr && compiler->IsCompiled() && compiler->GetBatchNode() != nullptr)
    {
        compiler->GetBatchNode()->updateSegmentVisibility();
    }
    for (SkinnedMeshSceneNodeEx* skinned : m_registeredSkinnedMeshes)
    {
        skinned->prepareSkinForRendering();
    }
}

void SceneManager::sortAndCutLights(ferrix::video::IVideoDriver* driver)
{
    SortList(m_lightList);
    const std::size_t maxLights = driver != nullptr ? driver->getMaxDynamicLights() : 0u;
    if (m_lightList.size() > maxLights)
    {
        m_lightList.resize(maxLights);
    }
}

void SceneManager::_renderLists(ferrix::video::IVideoDriver* driver)
{
    if (m_framesSinceRegistration == 0)
    {
        sortAndCutLights(driver);
        SortList(m_solidList);
        SortList(m_shadowList);
        SortList(m_postShadowList);
        SortList(m_transparentList);
    }
    // The camera's render sets the view and projection transforms.
    renderList(ferrix::scene::RENDER_PASS_CAMERA, m_cameraList, m_clearLists, false);
    if (driver != nullptr)
    {
        driver->deleteAllDynamicLights();
        if (ferrix::video::CGlobalMaterialParameterManager* globals =
                driver->getGlobalMaterialParameterManager())
        {
            (void)globals->setParameter(driver->getSceneAmbientLightParameterId(), 0,
                                        getAmbientLight());
        }
    }
    renderList(ferrix::scene::RENDER_PASS_LIGHT, m_lightList, m_clearLists, false);
    renderList(ferrix::scene::RENDER_PASS_SKY_BOX, m_skyBoxList, m_clearLists, false);
    renderListAutoBatching(ferrix::scene::RENDER_PASS_SOLID, m_solidList, m_clearLists, false);
    if (driver != nullptr)
    {
        driver->setColorMask(false, false, false, false);
    }
    renderList(ferrix::scene::RENDER_PASS_SHADOW, m_shadowList, m_clearLists, false);
    if (driver != nullptr)
    {
        driver->setColorMask(true, true, true, true);
    }
    renderList(ferrix::scene::RENDER_PASS_POST_SHADOW, m_postShadowList, m_clearLists, false);
    renderListAutoBatching(ferrix::scene::RENDER_PASS_TRANSPARENT, m_transparentList, m_clearLists,
                           false);
    clearDeletionList();
}

void SceneManager::clearRenderLists()
{
    m_cameraList.clear();
    m_lightList.clear();
    m_skyBoxList.clear();
    m_solidList.clear();
    m_shadowList.clear();
    m_postShadowList.clear();
    m_transparentList.clear();
}

void SceneManager::ForceRegister()
{
    notifyVisibilityChanged();
    m_forceRegistration = true;
}

void SceneManager::registerSkinnedMesh(SkinnedMeshSceneNodeEx* node)
{
    m_registeredSkinnedMeshes.push_back(node);
}

void SceneManager::clear()
{
    m_preloadedScenes.clear();
    m_skyBox = nullptr;
    m_mapHolder = nullptr;
    CSceneManager::clear();
    m_lightSetManager = LightSetManager();
    DisableFog(nullptr);
    if (ferrix::collada::CResFileManager::Inst != nullptr)
    {
        (void)ferrix::collada::CResFileManager::Inst->unloadAll();
    }
    if (ferrix::video::IVideoDriver* driver = getVideoDriver())
    {
        driver->removeUnused();
    }
}

// ---- Custom passes ----

bool SceneManager::registerNodeForCustomRendering(
    ferrix::scene::ISceneNode* node, const boost::intrusive_ptr<ferrix::video::CMaterial>& material,
    void* renderData, E_SCENE_NODE_CUSTOM_RENDER_PASS pass, const ferrix::core::vector3df* position,
    ferrix::core::s32 layer)
{
    if (node == nullptr)
    {
        return false;
    }
    switch (pass)
    {
        case CUSTOM_RENDER_PASS_CAMERA:
        case CUSTOM_RENDER_PASS_LIGHT:
        case CUSTOM_RENDER_PASS_SKY_BOX:
        case CUSTOM_RENDER_PASS_AUTOMATIC:
        case CUSTOM_RENDER_PASS_SOLID:
        case CUSTOM_RENDER_PASS_5:
        case CUSTOM_RENDER_PASS_6:
            return registerNodeForRendering(
                node, material, renderData,
                static_cast<ferrix::scene::E_SCENE_NODE_RENDER_PASS>(pass), position, layer);
        case CUSTOM_RENDER_PASS_TRANSPARENT:
            return registerNodeForRendering(node, material, renderData,
                                            ferrix::scene::RENDER_PASS_TRANSPARENT, position,
                                            layer);
        case CUSTOM_RENDER_PASS_9:
        case CUSTOM_RENDER_PASS_10:
        {
            Array<SDefaultNodeEntry>& list =
                pass == CUSTOM_RENDER_PASS_9 ? m_customList9 : m_customList10;
            list.push_back({node, renderData, material,
                            layer == NODE_LAYER ? node->getRenderingLayer() : layer,
                            sortKeys(node, renderData, material)});
            return true;
        }
        default:
            return false;
    }
}

void SceneManager::renderCustomList(int pass, Array<SDefaultNodeEntry>& list)
{
    m_currentCustomPass = pass;
    renderList(pass <= static_cast<int>(ferrix::scene::RENDER_PASS_TRANSPARENT)
                   ? static_cast<ferrix::scene::E_SCENE_NODE_RENDER_PASS>(pass)
                   : ferrix::scene::RENDER_PASS_NONE,
               list, true, false);
}

void SceneManager::renderCustomLists(ferrix::video::IVideoDriver* driver)
{
    m_currentCustomPass = CUSTOM_RENDER_PASS_CAMERA;
    renderList(ferrix::scene::RENDER_PASS_CAMERA, m_cameraList, true, false);
    if (driver != nullptr)
    {
        driver->deleteAllDynamicLights();
    }
    sortAndCutLights(driver);
    m_currentCustomPass = CUSTOM_RENDER_PASS_LIGHT;
    renderList(ferrix::scene::RENDER_PASS_LIGHT, m_lightList, true, false);
    m_currentCustomPass = CUSTOM_RENDER_PASS_SKY_BOX;
    renderList(ferrix::scene::RENDER_PASS_SKY_BOX, m_skyBoxList, true, false);
    SortList(m_solidList);
    renderCustomList(CUSTOM_RENDER_PASS_SOLID, m_solidList);
    SortList(m_postShadowList);
    m_currentCustomPass = CUSTOM_RENDER_PASS_6;
    renderList(ferrix::scene::RENDER_PASS_POST_SHADOW, m_postShadowList, true, false);
    SortList(m_transparentList);
    m_currentCustomPass = CUSTOM_RENDER_PASS_TRANSPARENT;
    renderList(ferrix::scene::RENDER_PASS_TRANSPARENT, m_transparentList, true, false);
    SortList(m_customList10);
    renderCustomList(CUSTOM_RENDER_PASS_10, m_customList10);
    if (driver != nullptr)
    {
        // What the last list draws is never hidden by what came before.
        driver->clearBuffers(ferrix::video::ECB_DEPTH);
    }
    SortList(m_customList9);
    renderCustomList(CUSTOM_RENDER_PASS_9, m_customList9);
    clearDeletionList();
}
