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

bool Level::IsBatchedAtLoad(const GameObject& object)
{
    if (object.IsUnderlay())
    {
        return false;
    }
    const std::string& type = object.GetGameType();
    if (IsScenery(type))
    {
        return true;
    }
    // The name test comes after the scenery's: a "Player_Start" module is batched.
    if (type == "Player" || object.GetName().find("Player") != std::string::npos)
    {
        return false;
    }
    // Characters stay out: their skinned bodies move every frame, and a frozen copy of their
    // first pose would draw beside them.
    return IsStaticWhenActive(type) && object.MeetCondition();
}

void Level::_LoadBatchList()
{
    const ObjectManager* manager = Singleton<Application>::s_inst.m_objectManager;
    if (m_batchCompiler == nullptr || manager == nullptr)
    {
        return;
    }
    for (const auto& [id, entry] : manager->GetObjects())
    {
        if (entry.object != nullptr && entry.object->IsGameObject() &&
            IsBatchedAtLoad(*static_cast<GameObject*>(entry.object)))
        {
            m_batchCompiler->AddObject(static_cast<GameObject*>(entry.object));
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
    const ferrix::IDevice* device = Singleton<Application>::s_inst.m_device.get();
    ferrix::scene::CSceneManager* engine = device != nullptr ? device->getSceneManager() : nullptr;
    // The compile draws the listed nodes: no list of an earlier frame may hold a node since
    // freed.
    auto* scene = dynamic_cast<SceneManager*>(engine);
    if (scene != nullptr)
    {
        scene->clearRenderLists();
    }
    const BatchBufferSizes sizes =
        ChooseBatchBufferSizes(m_levelConfig, Device::IsHighPerformance());
    if (engine != nullptr)
    {
        engine->setBatchBufferLimits(DriverLimit(sizes.vertexBytes), DriverLimit(sizes.indexBytes));
    }
    m_batchCompiler->Compile(sizes.quantize);
    if (scene != nullptr)
    {
        scene->ForceRegister();
    }
    batch::GOBatchSceneNode* node = m_batchCompiler->GetBatchNode();
    if (node != nullptr && m_batchCompiler->IsCompiled() && engine != nullptr)
    {
        engine->getRootSceneNode()->addChild(node);
        node->setVisible(true);
    }
}

Level::BatchBufferSizes Level::ChooseBatchBufferSizes(const LevelConfig* config, bool programmable)
{
    if (config == nullptr)
    {
        return {};
    }
    return programmable ? BatchBufferSizes{config->m_progVertexBufferSize,
                                           config->m_progIndexBufferSize, config->m_progQuantize}
                        : BatchBufferSizes{config->m_fixVertexBufferSize,
                                           config->m_fixIndexBufferSize, config->m_fixQuantize};
}

ferrix::core::u32 Level::DriverLimit(std::int32_t bytes)
{
    // The driver may run 2% past the configured size; a negative size gives no room.
    return bytes > 0
               ? static_cast<ferrix::core::u32>(static_cast<double>(bytes) * BATCH_LIMIT_FACTOR)
               : 0u;
}
