#include "Game/Helpers/VisualObject.h"

#include "Core/Application/Application.h"
#include "Core/Verizude/ColladaFactory.h"
#include "Game/Objects/GameObject.h"
#include "Game/ObjectsSub/Animations/AnimController.h"
#include "Utils/memory/MemoryContext.h"

#include "ferrix/IDevice.h"
#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CMeshSceneNode.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/collada/CSceneNodeAnimator.h"
#include "ferrix/os/Printer.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/IMeshSceneNode.h"

#include <cmath>
#include <cstring>
#include <string>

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

/// The scene of file, or with a node name only that node's subtree with the file's animator;
/// null when nothing loads.
boost::intrusive_ptr<ferrix::scene::ISceneNode> LoadScene(ferrix::video::IVideoDriver* driver,
                                                          const char* file, const char* node)
{
    using ferrix::collada::CColladaDatabase;
    if (node == nullptr || *node == '\0')
    {
        return CColladaDatabase::constructScene(driver, file, true, &ColladaFactory::s_factory);
    }
    const std::string nodeId = std::string(node) + "-node";
    boost::intrusive_ptr<ferrix::collada::CRootSceneNode> built = CColladaDatabase::constructNode(
        driver, file, nodeId.c_str(), &ColladaFactory::s_factory);
    if (!built)
    {
        return nullptr;
    }
    if (boost::intrusive_ptr<ferrix::collada::CSceneNodeAnimator> animator =
            CColladaDatabase::constructAnimator(file, &ColladaFactory::s_factory))
    {
        built->addAnimator(animator.get());
    }
    return built;
}

ferrix::scene::CSceneManager* CurrentSceneManager()
{
    const ferrix::IDevice* device = Singleton<Application>::s_inst.m_device.get();
    return device != nullptr ? device->getSceneManager() : nullptr;
}

}  // namespace

VisualObject::VisualObject(GameObject* owner, const char* file, const char* node)
    : m_owner(owner), m_parent(owner), m_animController(std::make_unique<AnimController>(nullptr))
{
    ferrix::scene::CSceneManager* scene = CurrentSceneManager();
    if (scene == nullptr || file == nullptr)
    {
        ferrix::os::Printer::log("VisualObject: no scene to load", file != nullptr ? file : "",
                                 ferrix::ELL_WARNING);
        return;
    }
    const MemoryContext booked(MemoryContext::LOAD_SCENE);
    m_node = LoadScene(scene->getVideoDriver(), file, node);
    if (!m_node)
    {
        ferrix::os::Printer::log("VisualObject: cannot load", file, ferrix::ELL_WARNING);
        return;
    }
    scene->getRootSceneNode()->addChild(m_node.get());
    m_animController = std::make_unique<AnimController>(m_node.get());
    FindCollisionBox();
}

VisualObject::VisualObject(GameObject* owner, boost::intrusive_ptr<ferrix::scene::ISceneNode> node)
    : m_owner(owner),
      m_parent(owner),
      m_node(std::move(node)),
      m_animController(std::make_unique<AnimController>(m_node.get()))
{
    FindCollisionBox();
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

VisualObject::~VisualObject()
{
    if (m_node)
    {
        m_node->remove();
    }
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
    if (m_node && m_parent != nullptr)
    {
        m_node->setRotation(ferrix::core::quaternion(m_parent->GetRotation().toVector()));
    }
}

void VisualObject::SyncScaling()
{
    if (m_node && m_parent != nullptr)
    {
        m_node->setScale(m_parent->GetScale().toVector());
    }
}

void VisualObject::SyncVisibility()
{
    if (m_node && m_owner != nullptr)
    {
        m_node->setVisible(m_owner->IsVisible());
    }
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
    if (m_node)
    {
        m_node->setVisible(visible);
    }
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
    if (m_node)
    {
        m_node->updateAbsolutePosition(false);
    }
}

void VisualObject::ApplyMeshBox()
{
    if (!m_node || m_owner == nullptr)
    {
        return;
    }
    if (!m_collisionBoxMesh)
    {
        m_owner->SetRelativeAABB(m_node->getBoundingBox(), false);
        return;
    }
    // The mesh's box in its parent's scale, turned and scaled as the model's root (only the two
    // corners), centred on the origin.
    const ferrix::core::aabbox3df& box = m_collisionBoxMesh->getBoundingBox();
    const ferrix::scene::ISceneNode* parent = m_collisionBoxMesh->getParent();
    const ferrix::core::vector3df scale =
        parent != nullptr ? parent->getScale() : ferrix::core::vector3df(1.0f, 1.0f, 1.0f);
    ferrix::core::matrix4 root = m_node->getRelativeTransformation();
    root.setTranslation({0.0f, 0.0f, 0.0f});
    ferrix::core::vector3df low = box.minEdge * scale;
    ferrix::core::vector3df high = box.maxEdge * scale;
    root.transformVect(low);
    root.transformVect(high);
    const ferrix::core::vector3df extent(std::abs(high.x - low.x) * 0.5f,
                                         std::abs(high.y - low.y) * 0.5f,
                                         std::abs(high.z - low.z) * 0.5f);
    m_owner->SetRelativeAABB(ferrix::core::aabbox3df(-extent, extent), true);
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
