#include "Game/Lights/LightBase.h"

#include "Core/Application/Application.h"
#include "Core/Verizude/SceneManager.h"
#include "Game/Lights/LightSetManager.h"
#include "Game/Lights/PlayerLightTweaker.h"
#include "Utils/Assert.h"
#include "Utils/Singleton.h"

#include "ferrix/IDevice.h"
#include "ferrix/memory/EMemoryHint.h"
#include "ferrix/os/Printer.h"
#include "ferrix/scene/CLightSceneNode.h"
#include "ferrix/video/CLight.h"

#include <algorithm>
#include <iterator>

namespace
{

/// Colour components in files run to 255; the engine's to 1.
constexpr float COLOUR_SCALE = 255.0f;
/// The file gives the linear term in thousandths and the quadratic one in millionths.
constexpr float LINEAR_SCALE = 1000.0f;
constexpr float QUADRATIC_SCALE = 1000000.0f;
/// A radius at or below this leaves the light's own.
constexpr float MIN_RADIUS = 0.01f;

ferrix::scene::CSceneManager* EngineScene()
{
    const ferrix::IDevice* device = Singleton<Application>::s_inst.m_device.get();
    return device != nullptr ? device->getSceneManager() : nullptr;
}

/// The game scene's light sets; null without the game's scene.
LightSetManager* LightSets()
{
    auto* scene = dynamic_cast<SceneManager*>(EngineScene());
    return scene != nullptr ? &scene->GetLightSetManager() : nullptr;
}

ferrix::video::SColorf Opaque(const Point3D<float>& colour)
{
    return ferrix::video::SColorf(colour.x, colour.y, colour.z, 1.0f);
}

Point3D<float> Rgb(const ferrix::video::SColorf& colour)
{
    return Point3D<float>(colour.r, colour.g, colour.b);
}

}  // namespace

LightBase::LightBase() : GameObject(GO_LIGHT) {}

LightBase::~LightBase()
{
    // The tweakers and the scene's lists outlive the level's lights.
    for (PlayerLightTweaker* tweaker : Singleton<Application>::s_inst.m_lightTweakers)
    {
        if (tweaker != nullptr)
        {
            std::replace(std::begin(tweaker->m_lights), std::end(tweaker->m_lights),
                         static_cast<LightBase*>(this), static_cast<LightBase*>(nullptr));
        }
    }
    if (LightSetManager* sets = LightSets())
    {
        std::erase(sets->m_levelLights, m_irrLight.get());
        sets->m_automaticLights.remove(this);
    }
}

void LightBase::DeclareProperties()
{
    GameObject::DeclareProperties();
    AddProperty("radius", m_radius, 2.0f);
    AddProperty("attenuation", m_attenuation, Point3D<float>());
    AddProperty("ambientColor", m_ambientColor, Point3D<float>());
    AddProperty("diffuseColor", m_diffuseColor, Point3D<float>());
    AddProperty("specularColor", m_specularColor, Point3D<float>());
    AddProperty("automatic", m_automatic, false);
}

// ---- Set-up ----

void LightBase::InitPost()
{
    // "dae" names the light's scene file here, not a model for the object to show.
    std::string lightFile;
    std::swap(lightFile, m_modelFile);
    GameObject::InitPost();
    m_modelFile = lightFile;
    for (Point3D<float>* colour : {&m_ambientColor, &m_diffuseColor, &m_specularColor})
    {
        *colour = Point3D<float>(colour->x / COLOUR_SCALE, colour->y / COLOUR_SCALE,
                                 colour->z / COLOUR_SCALE);
    }
    m_attenuation.y /= LINEAR_SCALE;
    m_attenuation.z /= QUADRATIC_SCALE;
    m_fromFile = !lightFile.empty() && TakeLightFromFile(lightFile);
    if (!m_fromFile)
    {
        m_irrLight =
            ferrix::adopt(new (ferrix::memory::EMH_DEFAULT) ferrix::scene::CLightSceneNode(true));
    }
    ASSERT(m_irrLight && "Can't create a Light scene node");
    TurnOn();
    if (LightSetManager* sets = LightSets(); sets != nullptr && m_automatic)
    {
        sets->m_automaticLights.push_back(this);
    }
    SyncData();
}

bool LightBase::TakeLightFromFile(const std::string& file)
{
    auto* scene = dynamic_cast<SceneManager*>(EngineScene());
    if (scene == nullptr)
    {
        return false;
    }
    const boost::intrusive_ptr<ferrix::scene::ISceneNode> root =
        scene->LoadScene(file.c_str(), "", false, false);
    std::vector<ferrix::scene::ISceneNode*> lights;
    if (root != nullptr)
    {
        scene->SearchByType(root.get(), lights, ferrix::scene::ESNT_LIGHT);
    }
    if (lights.empty())
    {
        ferrix::os::Printer::logf(ferrix::ELL_WARNING, "light %s: no light in %s, a new one used",
                                  GetName().c_str(), file.c_str());
        return false;
    }
    m_irrLight = static_cast<ferrix::scene::CLightSceneNode*>(lights.front());
    return true;
}

void LightBase::SyncData()
{
    if (m_fromFile || !m_irrLight)
    {
        return;
    }
    ferrix::video::CLight& light = *m_irrLight->getLight();
    if (m_radius > MIN_RADIUS)
    {
        light.Radius = m_radius;
    }
    light.Attenuation = m_attenuation.toVector();
    light.AmbientColor = Opaque(m_ambientColor);
    light.DiffuseColor = Opaque(m_diffuseColor);
    light.SpecularColor = Opaque(m_specularColor);
}

// ---- Switching ----

void LightBase::TurnOn()
{
    ferrix::scene::CSceneManager* engine = EngineScene();
    if (!m_irrLight || engine == nullptr)
    {
        return;
    }
    engine->getRootSceneNode()->addChild(m_irrLight.get());
    if (LightSetManager* sets = LightSets();
        sets != nullptr &&
        std::ranges::find(sets->m_levelLights, m_irrLight.get()) == sets->m_levelLights.end())
    {
        sets->m_levelLights.push_back(m_irrLight.get());
    }
}

void LightBase::TurnOff()
{
    if (!m_irrLight)
    {
        return;
    }
    m_irrLight->remove();
    if (LightSetManager* sets = LightSets())
    {
        std::erase(sets->m_levelLights, m_irrLight.get());
    }
}

// ---- Setters ----

namespace
{

/// The node's light, or null with one log line naming the light and the operation.
ferrix::video::CLight* LightOf(ferrix::scene::CLightSceneNode* node, const LightBase& owner,
                               const char* operation)
{
    ferrix::video::CLight* light = node != nullptr ? node->getLight().get() : nullptr;
    if (light == nullptr)
    {
        ferrix::os::Printer::logf(ferrix::ELL_ERROR, "light %s: %s refused without a light",
                                  owner.GetName().c_str(), operation);
    }
    return light;
}

}  // namespace

bool LightBase::SetAmbientColor(const Point3D<float>& colour)
{
    ferrix::video::CLight* light = LightOf(m_irrLight.get(), *this, "ambient colour");
    if (light != nullptr)
    {
        m_ambientColor = colour;
        light->AmbientColor = Opaque(colour);
    }
    return light != nullptr;
}

bool LightBase::SetDiffuseColor(const Point3D<float>& colour)
{
    ferrix::video::CLight* light = LightOf(m_irrLight.get(), *this, "diffuse colour");
    if (light != nullptr)
    {
        m_diffuseColor = colour;
        light->DiffuseColor = Opaque(colour);
    }
    return light != nullptr;
}

bool LightBase::SetSpecularColor(const Point3D<float>& colour)
{
    ferrix::video::CLight* light = LightOf(m_irrLight.get(), *this, "specular colour");
    if (light != nullptr)
    {
        m_specularColor = colour;
        light->SpecularColor = Opaque(colour);
    }
    return light != nullptr;
}

bool LightBase::SetAttenuation(const Point3D<float>& fileUnits)
{
    ferrix::video::CLight* light = LightOf(m_irrLight.get(), *this, "attenuation");
    if (light != nullptr)
    {
        m_attenuation =
            Point3D<float>(fileUnits.x, fileUnits.y / LINEAR_SCALE, fileUnits.z / QUADRATIC_SCALE);
        light->Attenuation = m_attenuation.toVector();
    }
    return light != nullptr;
}

bool LightBase::setLightNode(ferrix::scene::CLightSceneNode* node)
{
    const ferrix::video::CLight* light = LightOf(node, *this, "new light node");
    if (light == nullptr)
    {
        return false;
    }
    m_irrLight = node;
    m_attenuation =
        Point3D<float>(light->Attenuation.x, light->Attenuation.y, light->Attenuation.z);
    m_ambientColor = Rgb(light->AmbientColor);
    m_diffuseColor = Rgb(light->DiffuseColor);
    m_specularColor = Rgb(light->SpecularColor);
    m_radius = light->Radius;
    return true;
}
