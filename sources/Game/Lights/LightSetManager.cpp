#include "Game/Lights/LightSetManager.h"

#include "Game/Objects/GameObject.h"
#include "Utils/Assert.h"

#include "ferrix/os/Printer.h"
#include "ferrix/scene/CLightSceneNode.h"
#include "ferrix/video/CLight.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"

#include <cstring>

namespace
{

/// The set names, by set index.
constexpr const char* light_set_names[LightSetManager::MAX_NUM_LIGHTSET] = {
    "PlayerLight", "SceneLight", "CameraLight", "MonsterLight"};
/// The light parameters a material is lit through, by binding order.
constexpr const char* LIGHT_PARAMETER_NAMES[LightSetManager::MAX_NUM_ACTIVE_LIGHT] = {
    "light0", "light1", "light2", "light3"};
/// Slots bound to light parameters: slot 4 never is.
constexpr int BOUND_SLOTS = 4;
/// The start of the nearest-light search, world units.
constexpr float NO_LIGHT_DISTANCE = 1000000000.0f;
/// Where an active light sits from its static light, world units per axis.
constexpr float ACTIVE_LIGHT_OFFSET = 20.0f;

bool ValidSlot(int set, int slot)
{
    return set >= 0 && set < LightSetManager::MAX_NUM_LIGHTSET && slot >= 0 &&
           slot < LightSetManager::MAX_NUM_LIGHT_PER_LIGHTSET;
}

}  // namespace

LightSetManager::LightSetManager()
{
    for (int set = 0; set < MAX_NUM_LIGHTSET; ++set)
    {
        m_names[set] = light_set_names[set];
    }
}

LightSetManager::~LightSetManager() = default;
LightSetManager::LightSetManager(LightSetManager&&) noexcept = default;
LightSetManager& LightSetManager::operator=(LightSetManager&&) noexcept = default;

int LightSetManager::GetLightSetIdFromName(const char* name)
{
    for (int set = 0; name != nullptr && set < MAX_NUM_LIGHTSET; ++set)
    {
        if (std::strcmp(light_set_names[set], name) == 0)
        {
            return set;
        }
    }
    return 0;
}

// ---- Sets ----

bool LightSetManager::SetLight(int set, int slot,
                               const boost::intrusive_ptr<ferrix::video::CLight>& light)
{
    if (!ValidSlot(set, slot))
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR, "light sets: no slot %d of set %d", slot, set);
        return false;
    }
    if (m_lights[set][slot] != light)
    {
        m_changed[set][slot] = true;
    }
    m_lights[set][slot] = light;
    return true;
}

ferrix::video::CLight* LightSetManager::GetLight(int set, int slot) const
{
    return ValidSlot(set, slot) ? m_lights[set][slot].get() : nullptr;
}

bool LightSetManager::IsChanged(int set, int slot) const
{
    return ValidSlot(set, slot) && m_changed[set][slot];
}

void LightSetManager::InitLightFilter(LightFilter& filter, bool all)
{
    filter.assign(MAX_NUM_LIGHT_PER_LIGHTSET, all);
}

bool LightSetManager::ApplySettings(int set,
                                    const boost::intrusive_ptr<ferrix::video::CMaterial>& material,
                                    const LightFilter& filter)
{
    if (set < 0 || set >= MAX_NUM_LIGHTSET || material == nullptr ||
        material->getRenderer() == nullptr)
    {
        ferrix::os::Printer::logf(
            ferrix::ELL_ERROR, "light sets: cannot apply set %d to %s", set,
            material != nullptr ? "a material without renderer" : "no material");
        return false;
    }
    const ferrix::video::CMaterialRenderer& renderer = *material->getRenderer();
    const auto slotOn = [&filter](int slot)
    { return static_cast<std::size_t>(slot) < filter.size() && filter[slot]; };
    int next = 0;
    const auto parameter = [&renderer, &next]
    {
        return next < MAX_NUM_ACTIVE_LIGHT ? renderer.getParameterID(LIGHT_PARAMETER_NAMES[next], 0)
                                           : static_cast<ferrix::core::u16>(0xFFFF);
    };
    for (int slot = 0; slot < BOUND_SLOTS; ++slot)
    {
        const ferrix::core::u16 id = slotOn(slot) ? parameter() : 0xFFFF;
        if (id != 0xFFFF && m_lights[set][slot] != nullptr)
        {
            (void)material->setParameter(id, 0, m_lights[set][slot]);
            ++next;
        }
    }
    for (int slot = 0; slot < BOUND_SLOTS; ++slot)
    {
        const ferrix::core::u16 id = slotOn(slot) ? 0xFFFF : parameter();
        if (id != 0xFFFF)
        {
            (void)material->setParameter(id, 0, m_activeLightLights[slot]);
            ++next;
        }
    }
    return true;
}

// ---- Active and static lights ----

bool LightSetManager::AddActiveLight(const ObjectHandle& object,
                                     ferrix::scene::CLightSceneNode* node)
{
    if (m_countActiveLight > MAX_NUM_ACTIVE_LIGHT - 2)
    {
        ReportAssertFailure("m_countActiveLight < MAX_NUM_ACTIVE_LIGHT - 1", __FILE__, __LINE__);
    }
    if (node == nullptr || m_countActiveLight >= MAX_NUM_ACTIVE_LIGHT)
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR, "light sets: active light %s refused",
                                  node == nullptr ? "without node" : "beyond the fourth");
        return false;
    }
    m_activeLights[m_countActiveLight] = {node, object};
    ++m_countActiveLight;
    return true;
}

bool LightSetManager::AddStaticLight(ferrix::scene::CLightSceneNode* node)
{
    if (node == nullptr || m_countStaticLight >= MAX_NUM_STATIC_LIGHT)
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR, "light sets: static light %s refused",
                                  node == nullptr ? "without node" : "beyond the eighth");
        return false;
    }
    m_staticLights[m_countStaticLight].node = node;
    ++m_countStaticLight;
    return true;
}

void LightSetManager::Update()
{
    if (!HasStaticLight())
    {
        return;
    }
    for (int active = 0; active < m_countActiveLight; ++active)
    {
        const GameObject* object = m_activeLights[active].object;
        if (object == nullptr)
        {
            continue;
        }
        const Point3D<float>& at = object->GetPosition();
        const ferrix::core::vector3df position(at.x, at.y, at.z);
        float nearest = NO_LIGHT_DISTANCE;
        const ferrix::scene::CLightSceneNode* chosen = nullptr;
        for (int i = 0; i < m_countStaticLight; ++i)
        {
            const auto distance = static_cast<float>(
                m_staticLights[i].node->getAbsolutePosition().getDistanceFrom(position));
            if (distance < nearest)
            {
                nearest = distance;
                chosen = m_staticLights[i].node.get();
            }
        }
        if (chosen != nullptr)
        {
            m_activeLights[active].node->setPosition(chosen->getAbsolutePosition() +
                                                     ferrix::core::vector3df(ACTIVE_LIGHT_OFFSET,
                                                                             ACTIVE_LIGHT_OFFSET,
                                                                             ACTIVE_LIGHT_OFFSET));
        }
    }
}
