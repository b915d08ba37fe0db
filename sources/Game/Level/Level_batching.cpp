// Loading steps 21 to 24: the level's static objects merged into one batch node, so that the
// running frames draw the static scenery in a few calls.
#include "Core/Application/Application.h"
#include "Core/Device/Device.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/Verizude/SceneManager.h"
#include "Data/Collada/BatchNodeCompiler.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Level/Level.h"
#include "Game/Level/LevelConfig.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/GameObject.h"
#include "Utils/Singleton.h"

#include "ferrix/IDevice.h"
#include "ferrix/scene/CSceneManager.h"

#include <string>

namespace
{

/// Types batched whenever they are in the level.
bool IsScenery(const std::string& type)
{
    return type == "Module" || type == "Decor";
}

/// Types batched when their activation conditions hold.
bool IsStaticWhenActive(const std::string& type)
{
    for (const char* name : {"DestructibleContainer", "OpenableContainer", "Door", "TimerTrap",
                             "TriggerTrap", "AnimatedDecor"})
    {
        if (type == name)
        {
            return true;
        }
    }
    return false;
}

}  // namespace

void Level::_LoadBatchList()
{
    const ObjectManager* manager = Singleton<Application>::s_inst.m_objectManager;
    if (m_batchCompiler == nullptr || manager == nullptr)
    {
        return;
    }
    // Characters stay out: their skinned bodies move every frame, and a frozen copy of their
    // first pose would draw beside them.
    for (const auto& [id, entry] : manager->GetObjects())
    {
        if (entry.object == nullptr || !entry.object->IsGameObject() || entry.object->IsUnderlay())
        {
            continue;
        }
        auto* object = static_cast<GameObject*>(entry.object);
        const std::string& type = object->GetGameType();
        if (IsScenery(type) || (IsStaticWhenActive(type) && object->MeetCondition()))
        {
            m_batchCompiler->AddObject(object);
        }
    }
}

void Level::_MapBatchNodes()
{
    if (m_batchCompiler == nullptr)
    {
        return;
    }
    for (GameObject* object : m_batchCompiler->GetObjects())
    {
        if (const VisualObject* visual = object->GetVisualObject())
        {
            m_batchCompiler->_MapMeshNode(object, visual->GetSceneNode());
        }
    }
}

void Level::_LoadBatching()
{
    if (m_batchCompiler == nullptr)
    {
        return;
    }
    const LevelConfig* config = m_levelConfig;
    const bool quantize =
        config != nullptr &&
        (Device::IsHighPerformance() ? config->m_progQuantize : config->m_fixQuantize);
    const ferrix::IDevice* device = Singleton<Application>::s_inst.m_device.get();
    // The compile draws the listed nodes: no list of an earlier frame may hold a node since
    // freed.
    auto* scene =
        device != nullptr ? dynamic_cast<SceneManager*>(device->getSceneManager()) : nullptr;
    if (scene != nullptr)
    {
        scene->clearRenderLists();
    }
    m_batchCompiler->Compile(quantize);
    if (scene != nullptr)
    {
        scene->ForceRegister();
    }
    batch::GOBatchSceneNode* node = m_batchCompiler->GetBatchNode();
    if (node != nullptr && m_batchCompiler->IsCompiled() && device != nullptr)
    {
        device->getSceneManager()->getRootSceneNode()->addChild(node);
        node->setVisible(true);
    }
}
