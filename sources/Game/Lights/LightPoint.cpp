#include "Game/Lights/LightPoint.h"

#include "Core/Application/Application.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/Verizude/SceneManager.h"
#include "Game/Lights/LightSetManager.h"
#include "Game/Lights/PlayerLightTweaker.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/PlayerCharacterName.h"
#include "Utils/Singleton.h"

#include "ferrix/IDevice.h"
#include "ferrix/os/Printer.h"
#include "ferrix/scene/CLightSceneNode.h"
#include "ferrix/video/CLight.h"

#include <cstring>

namespace
{

ferrix::video::SColor Bytes(const Point3D<float>& colour)
{
    const auto byte = [](float component)
    { return static_cast<ferrix::core::u32>(static_cast<ferrix::core::u8>(component * 255.0f)); };
    return ferrix::video::SColor(255, byte(colour.x), byte(colour.y), byte(colour.z));
}

}  // namespace

void LightPoint::DeclareProperties()
{
    LightBase::DeclareProperties();
    AddProperty("attachedTo", m_attachedTo, std::string());
    AddProperty("attachedOffset", m_attachedOffset, Point3D<float>());
}

void LightPoint::InitPost()
{
    LightBase::InitPost();
    if (m_irrLight)
    {
        m_irrLight->getLight()->Type = ferrix::video::ELT_POINT;
    }
    RefreshAttachment();
    // Lights outside every room are not updated: each starts in its place.
    Update();
}

void LightPoint::Update()
{
    if (!m_irrLight)
    {
        return;
    }
    const GameObject* attached = m_attached;
    const Point3D<float> at =
        attached != nullptr ? attached->GetPosition() + m_attachedOffset : m_attachedOffset;
    m_irrLight->setPosition(at.toVector());
}

void LightPoint::RefreshAttachment()
{
    Application& app = Singleton<Application>::s_inst;
    if (GetName().compare(0, std::strlen(PLAYER_LIGHT_PREFIX), PLAYER_LIGHT_PREFIX) == 0)
    {
        const PlayerInfo* player = app.m_playerManager != nullptr
                                       ? &app.m_playerManager->GetLocalPlayer(0, true)
                                       : nullptr;
        m_attachedTo = player != nullptr && player->m_character != nullptr
                           ? player->m_character->GetName()
                           : PlayerCharacterName(0);
        (void)AssignTweaker(0, 0);
    }
    if (!m_attachedTo.empty() && app.m_objectManager != nullptr)
    {
        if (const ObjectHandle found =
                app.m_objectManager->GetObjectByName(m_attachedTo.c_str(), -1, false);
            found.GetObject() != nullptr)
        {
            m_attached = found;
        }
    }
}

bool LightPoint::AssignTweaker(int set, int slot)
{
    if (set < 0 || set >= LightSetManager::MAX_NUM_LIGHTSET)
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR, "light %s: no light set %d", GetName().c_str(),
                                  set);
        return false;
    }
    if (slot < 0 || slot >= LightSetManager::MAX_NUM_LIGHT_PER_LIGHTSET || !m_irrLight)
    {
        return true;
    }
    Application& app = Singleton<Application>::s_inst;
    const ferrix::IDevice* device = app.m_device.get();
    if (auto* scene =
            device != nullptr ? dynamic_cast<SceneManager*>(device->getSceneManager()) : nullptr)
    {
        (void)scene->GetLightSetManager().SetLight(set, slot, m_irrLight->getLight());
    }
    if (PlayerLightTweaker* tweaker = app.m_lightTweakers[set])
    {
        tweaker->m_lights[slot] = this;
        tweaker->m_attenuation[slot] = Point3D<float>(m_attenuation.x, m_attenuation.y * 1000.0f,
                                                      m_attenuation.z * 1000000.0f);
        tweaker->m_ambientColor[slot] = Bytes(m_ambientColor);
        tweaker->m_diffuseColor[slot] = Bytes(m_diffuseColor);
        tweaker->m_specularColor[slot] = Bytes(m_specularColor);
    }
    return true;
}
