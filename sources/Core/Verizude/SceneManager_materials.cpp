// The scene manager's material operations: look-ups by name over a model's mesh nodes, the
// colour effects and techniques of the game's materials, and the scene's fog.
#include "Core/Verizude/SceneManager.h"

#include "ferrix/collada/CMeshSceneNode.h"
#include "ferrix/collada/CSceneNode.h"
#include "ferrix/scene/ISceneNode.h"
#include "ferrix/video/CGlobalMaterialParameterManager.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/CTextureManager.h"
#include "ferrix/video/ITexture.h"
#include "ferrix/video/IVideoDriver.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace
{

/// A parameter id the renderer does not have.
constexpr ferrix::core::u16 NO_PARAMETER = 0xFFFF;
/// Values at or below this leave their parameter unchanged.
constexpr float UNCHANGED = -0.5f;
/// The id a renderer gives for a technique it lacks.
constexpr ferrix::core::u8 NO_TECHNIQUE = 255;

/// A fog colour component: truncated, negatives to 0, its low eight bits.
ferrix::core::u32 ColourByte(float component)
{
    if (!(component > 0.0f))
    {
        return 0;
    }
    const auto whole = static_cast<std::uint64_t>(std::min(component, 4294967295.0f));
    return static_cast<ferrix::core::u32>(whole & 0xFFu);
}

/// The name of material; empty for none.
const char* MaterialName(const boost::intrusive_ptr<ferrix::video::CMaterial>& material)
{
    return material ? material->getName().c_str() : "";
}

/// The fog's distances while it is off: beyond any depth a scene draws, so that a material made
/// to fade into the fog shows its own colour.
constexpr float NO_FOG_START = 1.0e9f;
constexpr float NO_FOG_END = 2.0e9f;

/// Sets the distances of fog index 0 among globals (may be null).
void SetFogStartEnd(ferrix::video::CGlobalMaterialParameterManager* globals, float start, float end)
{
    if (globals != nullptr)
    {
        (void)globals->setParameter(globals->getId("FogStartEnd0"), 0,
                                    ferrix::core::vector2df(start, end));
    }
}

ferrix::video::CGlobalMaterialParameterManager* GlobalParameters(
    const ferrix::video::IVideoDriver* driver)
{
    return driver != nullptr ? driver->getGlobalMaterialParameterManager() : nullptr;
}

/// The mesh, then skinned, then modular skinned nodes at and below start, each depth first.
ferrix::scene::ISceneNode::NodeArray MeshNodesUnder(ferrix::scene::ISceneNode* start)
{
    ferrix::scene::ISceneNode::NodeArray nodes;
    for (const ferrix::scene::E_SCENE_NODE_TYPE type :
         {ferrix::collada::ESNT_COLLADA_MESH, ferrix::collada::ESNT_COLLADA_SKINNED_MESH,
          ferrix::collada::ESNT_COLLADA_MODULAR_SKINNED_MESH})
    {
        start->getSceneNodesFromType(type, nodes);
    }
    return nodes;
}

bool BeginsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool BeginsWithAny(const char* text, std::initializer_list<const char*> prefixes)
{
    for (const char* prefix : prefixes)
    {
        if (BeginsWith(text, prefix))
        {
            return true;
        }
    }
    return false;
}

template <class Value>
void SetIfGiven(ferrix::video::CMaterial& material, const char* name, bool given,
                const Value& value)
{
    const ferrix::core::u16 id = material.getRenderer()->getParameterID(name, 0);
    if (given && id != NO_PARAMETER)
    {
        (void)material.setParameter(id, 0, value);
    }
}

}  // namespace

boost::intrusive_ptr<ferrix::video::CMaterial> SceneManager::GetMaterial(
    ferrix::scene::ISceneNode* start, const std::string& name, bool prefix)
{
    if (start == nullptr)
    {
        return nullptr;
    }
    for (ferrix::scene::ISceneNode* node : MeshNodesUnder(start))
    {
        for (ferrix::core::u32 i = 0; i < node->getMaterialCount(); ++i)
        {
            boost::intrusive_ptr<ferrix::video::CMaterial> material = node->getMaterial(i);
            const char* materialName = material ? material->getName().c_str() : "";
            if (prefix ? std::strncmp(materialName, name.c_str(), name.size()) == 0
                       : name == materialName)
            {
                return material;
            }
        }
    }
    return nullptr;
}

boost::intrusive_ptr<ferrix::video::CMaterial> SceneManager::GetMaterial(
    ferrix::scene::ISceneNode* start, const char* name, bool prefix)
{
    if (start == nullptr || name == nullptr)
    {
        return nullptr;
    }
    return GetMaterial(start, std::string(name), prefix);
}

void SceneManager::SetMaterialEffects(ferrix::video::CMaterial* material,
                                      const ferrix::core::vector3d<float>& colour, float saturation,
                                      float alpha)
{
    if (material == nullptr || !material->getRenderer())
    {
        return;
    }
    const char* renderer = material->getRenderer()->getName().c_str();
    const char* name = material->getName().c_str();
    if (!BeginsWithAny(renderer, {"HV_Diffuse", "HV_ColorEffects", "HV_Xray"}) ||
        std::strlen(name) <= 2 || !BeginsWithAny(name, {"HV_", "CE_", "XR_"}))
    {
        return;
    }
    SetIfGiven(*material, "Object_Color", colour.x > UNCHANGED, colour);
    SetIfGiven(*material, "Object_Saturation", saturation > UNCHANGED, saturation);
    SetIfGiven(*material, "Object_Alpha", alpha > UNCHANGED, alpha);
}

void SceneManager::SetMaterialTexture(ferrix::video::CMaterial* target,
                                      const ferrix::video::CMaterial* source)
{
    if (target == nullptr || source == nullptr || !target->getRenderer() || !source->getRenderer())
    {
        return;
    }
    const ferrix::core::u16 from = source->getRenderer()->getParameterID("Diffuse", 0);
    const ferrix::core::u16 to = target->getRenderer()->getParameterID("Diffuse", 0);
    boost::intrusive_ptr<ferrix::video::ITexture> texture;
    if (from != NO_PARAMETER && to != NO_PARAMETER && source->getParameter(from, 0, texture) &&
        texture)
    {
        (void)target->setParameter(to, 0, texture);
    }
}

void SceneManager::SetMaterialRimLightEffects(ferrix::video::CMaterial* material, float level,
                                              const std::string& textureFile)
{
    if (material == nullptr || !material->getRenderer())
    {
        return;
    }
    const ferrix::video::CMaterialRenderer& renderer = *material->getRenderer();
    const char* name = material->getName().c_str();
    if (!BeginsWithAny(renderer.getName().c_str(), {"HV_Diffuse", "HV_Xray"}) ||
        std::strlen(name) <= 2 || !BeginsWithAny(name, {"HV_", "XR_"}))
    {
        return;
    }
    SetIfGiven(*material, "RimLight_Level", level > UNCHANGED, level);
    const ferrix::core::u16 rim = renderer.getParameterID("RimLight", 0);
    ferrix::video::IVideoDriver* driver = getVideoDriver();
    if (rim == NO_PARAMETER || textureFile.empty() || driver == nullptr ||
        driver->getTextureManager() == nullptr)
    {
        return;
    }
    boost::intrusive_ptr<ferrix::video::ITexture> current;
    if (material->getParameter(rim, 0, current) && current &&
        current->getName().find("char_rim_light_off.tga") != ferrix::core::stringc::npos)
    {
        // Rim light stays off for this material.
        return;
    }
    const std::string path = "data/3d/textures/" + textureFile;
    (void)material->setParameter(rim, 0, driver->getTextureManager()->getTexture(path.c_str()));
}

void SceneManager::SetMaterialRimLightEffects(ferrix::scene::ISceneNode* start, float level,
                                              const std::string& textureFile)
{
    for (ferrix::scene::ISceneNode* node :
         MeshNodesUnder(start != nullptr ? start : getRootSceneNode()))
    {
        for (ferrix::core::u32 i = 0; i < node->getMaterialCount(); ++i)
        {
            SetMaterialRimLightEffects(node->getMaterial(i).get(), level, textureFile);
        }
    }
}

// ---- Techniques ----

bool SceneManager::ChangeTechnique(const boost::intrusive_ptr<ferrix::video::CMaterial>& material,
                                   const char* name)
{
    if (!material || !material->getRenderer() || name == nullptr)
    {
        return false;
    }
    const ferrix::core::u8 id = material->getRenderer()->getTechniqueID(name);
    if (id == NO_TECHNIQUE || id == material->getTechnique())
    {
        return false;
    }
    material->setTechnique(id);
    return true;
}

void SceneManager::ChangeCustomXrayTechnique(
    const boost::intrusive_ptr<ferrix::video::CMaterial>& material, bool mask, bool allowFog, bool)
{
    const char* name = MaterialName(material);
    if (!BeginsWith(name, "XR_"))
    {
        return;
    }
    std::string technique;
    if (BeginsWith(name, "XR_XRAY"))
    {
        technique = mask ? "XR_mask_xray_alpha" : "XR_draw_xray_alpha";
        if (!mask && allowFog && m_lightSetManager.m_fogEnabled)
        {
            technique += "_fog";
        }
    }
    (void)ChangeTechnique(material, technique.c_str());
}

void SceneManager::ChangeCustomShadowProjectionTechnique(
    const boost::intrusive_ptr<ferrix::video::CMaterial>& material, bool allowFog, bool)
{
    const char* name = MaterialName(material);
    if (!BeginsWith(name, "SH_"))
    {
        return;
    }
    std::string technique;
    if (BeginsWith(name, "SH_SHADOW"))
    {
        technique =
            allowFog && m_lightSetManager.m_fogEnabled ? "SH_Draw_Shadow_Fg" : "SH_Draw_Shadow";
    }
    (void)ChangeTechnique(material, technique.c_str());
}

// ---- Fog ----

void SceneManager::EnableFog(float start, float end, const Point3D<float>& colour,
                             ferrix::scene::ISceneNode*)
{
    m_lightSetManager.m_fogEnabled = true;
    ferrix::video::CGlobalMaterialParameterManager* globals = GlobalParameters(getVideoDriver());
    if (globals == nullptr)
    {
        return;
    }
    SetFogStartEnd(globals, start, end);
    (void)globals->setParameter(
        globals->getId("FogColor0"), 0,
        ferrix::video::SColor(0, ColourByte(colour.x), ColourByte(colour.y), ColourByte(colour.z)));
}

void SceneManager::DisableFog(ferrix::scene::ISceneNode*)
{
    m_lightSetManager.m_fogEnabled = false;
    // The last fog's distances would go on fading the materials drawn with fog.
    SetFogStartEnd(GlobalParameters(getVideoDriver()), NO_FOG_START, NO_FOG_END);
}

void SceneManager::UpdateFog(float start, float end, const Point3D<float>&)
{
    if (m_lightSetManager.m_fogEnabled)
    {
        SetFogStartEnd(GlobalParameters(getVideoDriver()), start, end);
    }
}
