// The scene manager's material operations: look-ups by name over a model's mesh nodes, and the
// colour effects of the game's materials.
#include "Core/Verizude/SceneManager.h"

#include "ferrix/collada/CMeshSceneNode.h"
#include "ferrix/collada/CSceneNode.h"
#include "ferrix/scene/ISceneNode.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"

#include <cstring>

namespace
{

/// A parameter id the renderer does not have.
constexpr ferrix::core::u16 NO_PARAMETER = 0xFFFF;
/// Values at or below this leave their parameter unchanged.
constexpr float UNCHANGED = -0.5f;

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
    ferrix::scene::ISceneNode::NodeArray nodes;
    for (const ferrix::scene::E_SCENE_NODE_TYPE type :
         {ferrix::collada::ESNT_COLLADA_MESH, ferrix::collada::ESNT_COLLADA_SKINNED_MESH,
          ferrix::collada::ESNT_COLLADA_MODULAR_SKINNED_MESH})
    {
        start->getSceneNodesFromType(type, nodes);
    }
    for (ferrix::scene::ISceneNode* node : nodes)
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
