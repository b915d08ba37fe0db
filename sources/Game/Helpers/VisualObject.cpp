#include "Game/Helpers/VisualObject.h"

#include "Core/Application/Application.h"
#include "Core/Verizude/AssetManager.h"
#include "Core/Verizude/Nodes/MeshSceneNode.h"
#include "Core/Verizude/Nodes/RootSceneNode.h"
#include "Core/Verizude/SceneManager.h"
#include "Data/Collada/irrutils.h"
#include "Game/Objects/GameObject.h"
#include "Game/ObjectsSub/Animations/AnimController.h"

#include "ferrix/IDevice.h"
#include "ferrix/collada/CMeshSceneNode.h"
#include "ferrix/collada/CModularSkinnedMeshSceneNode.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/IMeshSceneNode.h"

#include <cstring>

namespace
{

/// The text a model's collision-box node names contain.
constexpr const char* COLLISION_BOX_MARK = "_colbox_";

/// The first node below root (root excluded), depth first, that passes match.
template <class Match>
ferrix::scene::ISceneNode* FindBelow(ferrix::scene::ISceneNode* root, const Match& match)
{
    for (ferrix::scene::ISceneNode& child : root->getChildren())
    {
        if (match(child))
        {
            return &child;
        }
        if (ferrix::scene::ISceneNode* found = FindBelow(&child, match))
        {
            return found;
        }
    }
    return nullptr;
}

ferrix::scene::CSceneManager* CurrentSceneManager()
{
    const ferrix::IDevice* device = Singleton<Application>::s_inst.m_device.get();
    return device != nullptr ? device->getSceneManager() : nullptr;
}

/// Makes the next render registration a full one.
void ForceRegister()
{
    if (auto* scene = dynamic_cast<SceneManager*>(CurrentSceneManager()))
    {
        scene->ForceRegister();
    }
}

}  // namespace

VisualObject::VisualObject(GameObject* owner, const char* file, const char* node)
    : m_owner(owner), m_parent(owner), m_animController(std::make_unique<AnimController>(nullptr))
{
    m_node = AssetManager::GetAssetManager()->loadSceneNode(
        file, node != nullptr && *node != '\0' ? node : nullptr, false, 0);
    if (!m_node)
    {
        return;
    }
    SetGameObject(owner);
    SyncPosition();
    SyncRotation();
    SyncScaling();
    // A static owner whose model does not animate is frozen where it stands: its tree is never
    // animated or updated again. Every other model animates in all its nodes.
    if (owner != nullptr && owner->IsStatic() && !owner->IsAnimated())
    {
        OptimizeStatic(m_node.get());
    }
    else
    {
        RecursiveSetBoolOnNode(m_node.get(), true, &setOnAnimateEnabled);
    }
    if (auto* root = dynamic_cast<RootSceneNode*>(m_node.get()))
    {
        root->RefreshBoundingBox();
    }
    if (ferrix::scene::CSceneManager* scene = CurrentSceneManager())
    {
        scene->getRootSceneNode()->addChild(m_node.get());
    }
    ForceRegister();
    m_animController = std::make_unique<AnimController>(m_node.get());
    Register();
    ApplyMeshBox();
}

VisualObject::VisualObject(GameObject* owner, boost::intrusive_ptr<ferrix::scene::ISceneNode> node)
    : m_owner(owner),
      m_parent(owner),
      m_node(std::move(node)),
      m_animController(std::make_unique<AnimController>(m_node.get()))
{
    Register();
}

void VisualObject::Register()
{
    if (!m_node)
    {
        return;
    }
    ferrix::scene::ISceneNode::NodeArray modular;
    if (ferrix::scene::CSceneManager* scene = CurrentSceneManager())
    {
        scene->getSceneNodesFromType(ferrix::collada::ESNT_COLLADA_MODULAR_SKINNED_MESH, modular,
                                     m_node.get());
    }
    if (!modular.empty())
    {
        m_modular = static_cast<ferrix::collada::CModularSkinnedMeshSceneNode*>(modular.back());
    }
    FindCollisionBox();
    CalcMeshBox();
}

void VisualObject::SetGameObject(GameObject* owner)
{
    m_owner = m_parent = owner;
    if (auto* root = dynamic_cast<RootSceneNode*>(m_node.get()))
    {
        root->SetGameObject(owner);
    }
}

void VisualObject::FindCollisionBox()
{
    if (!m_node)
    {
        return;
    }
    ferrix::scene::ISceneNode* box =
        FindBelow(m_node.get(), [](const ferrix::scene::ISceneNode& node)
                  { return std::strstr(node.getName(), COLLISION_BOX_MARK) != nullptr; });
    m_hasCollisionBox = box != nullptr;
    if (box == nullptr)
    {
        return;
    }
    ferrix::scene::ISceneNode* mesh =
        box->getType() == ferrix::collada::ESNT_COLLADA_MESH
            ? box
            : FindBelow(box, [](const ferrix::scene::ISceneNode& node)
                        { return node.getType() == ferrix::collada::ESNT_COLLADA_MESH; });
    m_collisionBoxMesh = mesh;
    if (auto* gameMesh = dynamic_cast<MeshSceneNode*>(mesh))
    {
        // The box only shapes the body: it stays in the scene without drawing.
        gameMesh->SetRenderEnabled(false);
    }
    if (mesh != nullptr)
    {
        mesh->setVisible(false);
    }
}

void VisualObject::SetAnimController(std::unique_ptr<AnimController> controller)
{
    if (controller)
    {
        m_animController = std::move(controller);
    }
}

void VisualObject::Release(ferrix::scene::ISceneNode& node)
{
    node.removeAnimators();
    node.remove();
}

VisualObject::~VisualObject()
{
    m_animController.reset();
    for (const boost::intrusive_ptr<ferrix::scene::ISceneNode>& node :
         {m_node, m_weaponHand1, m_weaponOther})
    {
        if (node)
        {
            Release(*node);
        }
    }
    ForceRegister();
}

void VisualObject::SyncPosition()
{
    if (m_node && m_parent != nullptr)
    {
        m_node->setPosition(m_parent->GetPosition().toVector());
    }
}

void VisualObject::SyncRotation()
{
    if (m_parent != nullptr)
    {
        SetRotation(m_parent->GetRotation());
    }
}

void VisualObject::SyncScaling()
{
    if (m_parent != nullptr)
    {
        SetScaling(m_parent->GetScale());
    }
}

void VisualObject::SetRotation(const Point3D<float>& angles)
{
    if (!m_node)
    {
        return;
    }
    // The game's angles are the engine's with x and y swapped and x and z turned the other way.
    const ferrix::core::quaternion rotation(angles.y, -angles.x, -angles.z);
    const ferrix::core::quaternion& current = m_node->getRotation();
    if (rotation.x == current.x && rotation.y == current.y && rotation.z == current.z &&
        rotation.w == current.w)
    {
        return;
    }
    m_node->setRotation(rotation);
    CalcMeshBox();
    if (m_hasMeshes || m_hasCollisionBox)
    {
        ApplyMeshBox();
    }
}

void VisualObject::SetScaling(const Point3D<float>& scale)
{
    if (!m_node || m_node->getScale() == scale.toVector())
    {
        return;
    }
    m_node->setScale(scale.toVector());
    CalcMeshBox();
    if (m_hasMeshes || m_hasCollisionBox)
    {
        ApplyMeshBox();
    }
}

void VisualObject::SyncVisibility()
{
    if (m_owner == nullptr)
    {
        return;
    }
    const bool zonedAway =
        m_owner->IsZonable() && m_owner->IsZoningEnabled() && !m_owner->IsInVisibleZone();
    SetVisible(m_owner->IsVisible() && !zonedAway);
}

void VisualObject::ApplyPosition()
{
    if (m_node && m_owner != nullptr)
    {
        m_owner->SetPosition(Point3D<float>(m_node->getPosition()), false);
    }
}

void VisualObject::SetVisible(bool visible)
{
    if (!m_node)
    {
        return;
    }
    if (m_node->isVisible() != visible)
    {
        ForceRegister();
    }
    m_node->setVisible(visible);
}

void VisualObject::SetPosition(const Point3D<float>& position)
{
    if (m_node)
    {
        m_node->setPosition(position.toVector());
    }
}

void VisualObject::ForceUpdatePosition()
{
    if (auto* root = dynamic_cast<RootSceneNode*>(m_node.get()))
    {
        root->RequestPositionUpdate();
    }
    else if (m_node)
    {
        m_node->updateAbsolutePosition(false);
    }
}

void VisualObject::ApplyMeshBox()
{
    if (m_owner != nullptr)
    {
        m_owner->SetRelativeAABB(m_meshBox, m_hasCollisionBox);
    }
}

ferrix::scene::ISceneNode* VisualObject::GetSpecificNode(const char* name) const
{
    if (!m_node || name == nullptr)
    {
        return nullptr;
    }
    return FindBelow(m_node.get(), [name](const ferrix::scene::ISceneNode& node)
                     { return std::strcmp(node.getName(), name) == 0; });
}
