// The level's side of its lights and fog: the fog switched on for the whole scene, the fog
// settings handed to the first light tweaker, and the lights re-attached once the players'
// characters exist.
#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/Verizude/SceneManager.h"
#include "Game/Level/Level.h"
#include "Game/Level/LevelConfig.h"
#include "Game/Lights/LightBase.h"
#include "Game/Lights/PlayerLightTweaker.h"
#include "Utils/Singleton.h"

#include "ferrix/IDevice.h"

#include <list>

void Level::EnableFog(ferrix::scene::ISceneNode* node)
{
    const ferrix::IDevice* device = Singleton<Application>::s_inst.m_device.get();
    auto* scene =
        device != nullptr ? dynamic_cast<SceneManager*>(device->getSceneManager()) : nullptr;
    if (scene == nullptr || m_levelConfig == nullptr)
    {
        return;
    }
    scene->EnableFog(static_cast<float>(m_levelConfig->m_fogStart),
                     static_cast<float>(m_levelConfig->m_fogEnd), m_levelConfig->m_fogColor, node);
}

void Level::_CopyFogToLightTweaker()
{
    PlayerLightTweaker* tweaker = Singleton<Application>::s_inst.m_lightTweakers[0];
    if (tweaker == nullptr || m_levelConfig == nullptr)
    {
        return;
    }
    const Point3D<float>& colour = m_levelConfig->m_fogColor;
    const auto byte = [](float component)
    { return static_cast<ferrix::core::u32>(component) & 0xFFu; };
    tweaker->m_fogColor =
        ferrix::video::SColor(255, byte(colour.x), byte(colour.y), byte(colour.z));
    tweaker->m_fogStart = static_cast<float>(m_levelConfig->m_fogStart);
    tweaker->m_fogEnd = static_cast<float>(m_levelConfig->m_fogEnd);
    tweaker->m_fogDirectionMask = m_levelConfig->m_fogDirectionMask;
}

void Level::_RefreshLightAttachments()
{
    const ObjectManager* manager = Singleton<Application>::s_inst.m_objectManager;
    if (manager == nullptr)
    {
        return;
    }
    std::list<LightBase*> lights;
    manager->GetLightBaseList(lights);
    for (LightBase* light : lights)
    {
        light->RefreshAttachment();
    }
}
