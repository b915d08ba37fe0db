// The visual object's mesh box, its modular skin and its weapons.
#include "Core/Application/Application.h"
#include "Core/Verizude/ColladaFactory.h"
#include "Game/Helpers/VisualObject.h"

#include "ferrix/IDevice.h"
#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CModularSkinnedMeshSceneNode.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/os/Printer.h"
#include "ferrix/scene/CSceneManager.h"

#include <algorithm>
#include <string>

namespace
{

/// The weapon models' folder.
constexpr const char* WEAPON_FOLDER = "data/3d/characters/prince/weapons/";
/// The anchors of the weapon slots 0 to 2.
constexpr const char* SLOT_ANCHORS[] = {"anchor_shield_left_offset", "anchor_weapon_right_offset",
                                        "anchor_weapon_left_offset"};

/// node's box with both corners multiplied by its parent's scale.
ferrix::core::aabbox3df ParentScaledBox(const ferrix::scene::ISceneNode& node)
{
    ferrix::core::aabbox3df box = node.getBoundingBox();
    if (const ferrix::scene::ISceneNode* parent = node.getParent())
    {
        box.minEdge *= parent->getScale();
        box.maxEdge *= parent->getScale();
    }
    return box;
}

}  // namespace

void VisualObject::CalcMeshBox()
{
    if (!m_node)
    {
        return;
    }
    ferrix::core::aabbox3df box;
    if (m_collisionBoxMesh)
    {
        box = ParentScaledBox(*m_collisionBoxMesh);
    }
    else
    {
        ferrix::scene::CSceneManager* scene = m_node->getSceneManager();
        ferrix::scene::ISceneNode::NodeArray meshes;
        if (scene != nullptr)
        {
            scene->getSceneNodesFromType(ferrix::collada::ESNT_COLLADA_SKINNED_MESH, meshes,
                                         m_node.get());
            if (meshes.empty())
            {
                scene->getSceneNodesFromType(ferrix::collada::ESNT_COLLADA_MESH, meshes,
                                             m_node.get());
            }
        }
        m_hasMeshes = !meshes.empty();
        if (!m_hasMeshes)
        {
            // A model of bare nodes (a placeholder) is boxed by its own box.
            m_meshBox = m_node->getBoundingBox();
            return;
        }
        box = ParentScaledBox(*meshes.front());
        for (const ferrix::scene::ISceneNode* mesh : meshes)
        {
            box.addInternalBox(ParentScaledBox(*mesh));
        }
    }
    // Turned and scaled as the node (only the two corners), then centred on the origin.
    ferrix::core::matrix4 turn = m_node->getRelativeTransformation();
    turn.setTranslation({0.0f, 0.0f, 0.0f});
    turn.transformVect(box.minEdge);
    turn.transformVect(box.maxEdge);
    box.repair();
    const ferrix::core::vector3df half = (box.maxEdge - box.minEdge) * 0.5f;
    m_meshBox = ferrix::core::aabbox3df(-half, half);
}

ferrix::scene::ISceneNode* VisualObject::GetSpecificNode(int type) const
{
    ferrix::scene::CSceneManager* scene = m_node ? m_node->getSceneManager() : nullptr;
    return scene != nullptr ? scene->getSceneNodeFromType(
                                  static_cast<ferrix::scene::E_SCENE_NODE_TYPE>(type), m_node.get())
                            : nullptr;
}

int VisualObject::GetModularCategoryCount() const
{
    return m_modular != nullptr ? static_cast<int>(m_modular->getCategoryCount()) : 0;
}

int VisualObject::GetModularCategoryId(const char* category) const
{
    return m_modular != nullptr && category != nullptr ? m_modular->getCategoryId(category) : -1;
}

int VisualObject::GetModularModuleCount(int category) const
{
    return m_modular != nullptr && category >= 0 && category < GetModularCategoryCount()
               ? static_cast<int>(
                     m_modular->getCategoryModuleCount(static_cast<ferrix::core::u32>(category)))
               : 0;
}

const char* VisualObject::GetModularModuleName(int category, int module) const
{
    if (module < 0 || module >= GetModularModuleCount(category))
    {
        return "???";
    }
    const char* name = m_modular->getModuleName(static_cast<ferrix::core::u32>(category),
                                                static_cast<ferrix::core::u32>(module));
    return name != nullptr ? name : "???";
}

int VisualObject::GetModularModuleId(int category, const char* name) const
{
    (void)category;
    if (m_modular == nullptr || name == nullptr)
    {
        return -1;
    }
    const std::string id = std::string("#") + name + "-mesh-skin";
    return m_modular->getModuleId(id.c_str());
}

void VisualObject::SetModularSkin(int category, int module)
{
    if (m_modular == nullptr || category < 0 || category >= GetModularCategoryCount())
    {
        return;
    }
    if (!m_modular->setCategoryModule(static_cast<ferrix::core::u32>(category), module))
    {
        ferrix::os::Printer::log("VisualObject: no such module",
                                 GetModularModuleName(category, module), ferrix::ELL_WARNING);
        return;
    }
    if (ferrix::scene::CSceneManager* scene = m_node->getSceneManager())
    {
        scene->notifyVisibilityChanged();
    }
}

void VisualObject::SetWeaponSkin(const char* name, int hand, int slot)
{
    boost::intrusive_ptr<ferrix::scene::ISceneNode> weapon;
    if (name != nullptr)
    {
        const ferrix::IDevice* device = Singleton<Application>::s_inst.m_device.get();
        const std::string file = std::string(WEAPON_FOLDER) + name + ".bdae";
        if (device != nullptr)
        {
            weapon = ferrix::collada::CColladaDatabase::constructScene(
                device->getVideoDriver(), file.c_str(), &ColladaFactory::s_factory);
        }
        if (!weapon)
        {
            ferrix::os::Printer::log("VisualObject: cannot build the weapon", file.c_str(),
                                     ferrix::ELL_WARNING);
        }
    }
    boost::intrusive_ptr<ferrix::scene::ISceneNode>& held =
        hand == 1 ? m_weaponHand1 : m_weaponOther;
    if (held)
    {
        Release(*held);
    }
    held = weapon;
    if (!weapon || slot < 0 || slot >= static_cast<int>(std::size(SLOT_ANCHORS)))
    {
        return;
    }
    if (ferrix::scene::ISceneNode* anchor = GetSpecificNode(SLOT_ANCHORS[slot]))
    {
        anchor->addChild(weapon.get());
    }
}
