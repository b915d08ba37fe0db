#include "Game/Lights/PlayerLightTweaker.h"

#include "Core/Application/Application.h"
#include "Game/Level/Level.h"
#include "Game/Level/LevelConfig.h"
#include "Game/Lights/LightBase.h"
#include "Utils/Assert.h"
#include "Utils/Singleton.h"

#include "ferrix/IDevice.h"
#include "ferrix/video/CGlobalMaterialParameterManager.h"
#include "ferrix/video/IVideoDriver.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace
{

constexpr float COLOUR_SCALE = 255.0f;

ferrix::video::CGlobalMaterialParameterManager* GlobalParameters()
{
    const ferrix::IDevice* device = Singleton<Application>::s_inst.m_device.get();
    ferrix::video::IVideoDriver* driver = device != nullptr ? device->getVideoDriver() : nullptr;
    return driver != nullptr ? driver->getGlobalMaterialParameterManager() : nullptr;
}

/// The running level with its configuration; null without one.
Level* RunningLevel()
{
    Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
    if (level != nullptr && level->m_levelConfig == nullptr)
    {
        ReportAssertFailure("m_levelConfig != 0", __FILE__, __LINE__);
        return nullptr;
    }
    return level;
}

Point3D<float> Unit(const ferrix::video::SColor& colour)
{
    return Point3D<float>(static_cast<float>(colour.getRed()) / COLOUR_SCALE,
                          static_cast<float>(colour.getGreen()) / COLOUR_SCALE,
                          static_cast<float>(colour.getBlue()) / COLOUR_SCALE);
}

bool Starts(const char* name, std::string_view prefix)
{
    return std::string_view(name).substr(0, prefix.size()) == prefix;
}

}  // namespace

PlayerLightTweaker::PlayerLightTweaker()
{
    char name[64];
    for (int slot = 0; slot < SLOTS; ++slot)
    {
        for (const auto& [axis, member] :
             {std::pair{'X', &m_attenuation[slot].x}, std::pair{'Y', &m_attenuation[slot].y},
              std::pair{'Z', &m_attenuation[slot].z}})
        {
            std::snprintf(name, sizeof(name), "m_attenuation[%d].%c", slot, axis);
            registerVariable(name, *member);
        }
        std::snprintf(name, sizeof(name), "m_ambientColor[%d]", slot);
        registerVariable(name, m_ambientColor[slot]);
        std::snprintf(name, sizeof(name), "m_diffuseColor[%d]", slot);
        registerVariable(name, m_diffuseColor[slot]);
        std::snprintf(name, sizeof(name), "m_specularColor[%d]", slot);
        registerVariable(name, m_specularColor[slot]);
    }
    registerVariable("m_fogColor", m_fogColor);
    registerVariable("m_fogStart", m_fogStart);
    registerVariable("m_fogEnd", m_fogEnd);
    registerVariable("m_fogDirectionMask.X", m_fogDirectionMask.x);
    registerVariable("m_fogDirectionMask.Y", m_fogDirectionMask.y);
    registerVariable("m_fogDirectionMask.Z", m_fogDirectionMask.z);
    registerVariable("m_lightType", m_lightType);
    // A missing file leaves the start values; the lights fill their slots later.
    (void)loadXML(SAVED_VALUES_FILE, true);
}

int PlayerLightTweaker::SlotOf(const char* name)
{
    const char* open = std::strchr(name, '[');
    const int slot = open != nullptr ? open[1] - '0' : -1;
    return slot >= 0 && slot < SLOTS ? slot : -1;
}

void PlayerLightTweaker::onSetValue(const char* name)
{
    if (name == nullptr)
    {
        return;
    }
    const int slot = SlotOf(name);
    LightBase* light = slot >= 0 ? m_lights[slot] : nullptr;
    if (Starts(name, "m_attenuation"))
    {
        if (light != nullptr)
        {
            (void)light->SetAttenuation(m_attenuation[slot]);
        }
    }
    else if (Starts(name, "m_ambientColor"))
    {
        if (light != nullptr)
        {
            (void)light->SetAmbientColor(Unit(m_ambientColor[slot]));
        }
    }
    else if (Starts(name, "m_diffuseColor"))
    {
        if (light != nullptr)
        {
            (void)light->SetDiffuseColor(Unit(m_diffuseColor[slot]));
        }
    }
    else if (Starts(name, "m_specularColor"))
    {
        if (light != nullptr)
        {
            (void)light->SetSpecularColor(Unit(m_specularColor[slot]));
        }
    }
    else if (Starts(name, "m_fogColor"))
    {
        ApplyFogColor();
    }
    else if (Starts(name, "m_fogStart") || Starts(name, "m_fogEnd"))
    {
        ApplyFogRange();
    }
    else if (Starts(name, "m_fogDirectionMask"))
    {
        ApplyFogDirection();
    }
}

void PlayerLightTweaker::ApplyFogColor()
{
    if (ferrix::video::CGlobalMaterialParameterManager* globals = GlobalParameters())
    {
        (void)globals->setParameter(globals->getId("FogColor0"), 0, m_fogColor);
    }
    if (Level* level = RunningLevel())
    {
        const Point3D<float> colour(static_cast<float>(m_fogColor.getRed()),
                                    static_cast<float>(m_fogColor.getGreen()),
                                    static_cast<float>(m_fogColor.getBlue()));
        level->m_levelConfig->m_fogColor = colour;
        level->m_levelConfig->m_clearColor = colour;
    }
}

void PlayerLightTweaker::ApplyFogRange()
{
    if (ferrix::video::CGlobalMaterialParameterManager* globals = GlobalParameters())
    {
        (void)globals->setParameter(globals->getId("FogStartEnd0"), 0,
                                    ferrix::core::vector2df(m_fogStart, m_fogEnd));
    }
    Level* level = RunningLevel();
    if (level == nullptr)
    {
        return;
    }
    level->m_levelConfig->m_fogStart = static_cast<std::int32_t>(m_fogStart);
    level->m_levelConfig->m_fogEnd = static_cast<std::int32_t>(m_fogEnd);
    if (m_fogEnd > 0.0f && m_fogOn == 0.0f)
    {
        m_fogOn = 1.0f;
        level->EnableFog(nullptr);
    }
}

void PlayerLightTweaker::ApplyFogDirection()
{
    if (Level* level = RunningLevel())
    {
        level->m_levelConfig->m_fogDirectionMask = m_fogDirectionMask;
        level->EnableFog(nullptr);
    }
}
