// Scene manager: creation of the engine's own node kinds. Each node is attached under its
// parent (the root when none is given), which takes over the creation reference.
#include "ferrix/memory/allocHooks.h"
#include "ferrix/scene/CCameraSceneNode.h"
#include "ferrix/scene/CEmptySceneNode.h"
#include "ferrix/scene/CLightSceneNode.h"
#include "ferrix/scene/CSceneManager.h"
#include "scene/CBillboardSceneNode.h"
#include "scene/CMeshSceneNode.h"

namespace ferrix::scene
{

namespace
{

// Adds a newly made node under parent; the tree keeps the node alive.
template <class Node>
Node* attach(Node* node, ISceneNode* parent)
{
    const boost::intrusive_ptr<Node> made = adopt(node);
    parent->addChild(node);
    return node;
}

}  // namespace

ICameraSceneNode* CSceneManager::addCameraSceneNode(ISceneNode* parent,
                                                    const core::vector3df& position,
                                                    const core::vector3df& lookat, core::s32 id,
                                                    bool makeActive)
{
    auto* camera = attach(new (memory::EMH_DEFAULT) CCameraSceneNode(id, position, lookat, false),
                          parent != nullptr ? parent : getRootSceneNode());
    if (makeActive)
    {
        setActiveCamera(camera);
    }
    return camera;
}

CLightSceneNode* CSceneManager::addLightSceneNode(ISceneNode* parent,
                                                  const core::vector3df& position,
                                                  const video::SColorf& color, core::f32 radius,
                                                  core::s32 id)
{
    auto* light = new (memory::EMH_DEFAULT) CLightSceneNode(false);
    light->setID(id);
    light->setPosition(position);
    light->getLight()->DiffuseColor = color;
    light->getLight()->Radius = radius;
    light->doLightRecalc();
    return attach(light, parent != nullptr ? parent : getRootSceneNode());
}

IMeshSceneNode* CSceneManager::addMeshSceneNode(const boost::intrusive_ptr<IMesh>& mesh,
                                                ISceneNode* parent, core::s32 id,
                                                const core::vector3df& position,
                                                const core::quaternion& rotation,
                                                const core::vector3df& scale)
{
    return attach(new (memory::EMH_DEFAULT) CMeshSceneNode(mesh, id, position, rotation, scale),
                  parent != nullptr ? parent : getRootSceneNode());
}

IBillboardSceneNode* CSceneManager::addBillboardSceneNode(ISceneNode* parent,
                                                          const core::dimension2d<core::f32>& size,
                                                          const core::vector3df& position,
                                                          core::s32 id, video::SColor colorTop,
                                                          video::SColor colorBottom)
{
    if (getVideoDriver() == nullptr)
    {
        return nullptr;
    }
    return attach(new (memory::EMH_DEFAULT) CBillboardSceneNode(getVideoDriver(), id, position,
                                                                size, colorTop, colorBottom),
                  parent != nullptr ? parent : getRootSceneNode());
}

ISceneNode* CSceneManager::addEmptySceneNode(ISceneNode* parent, core::s32 id)
{
    return attach(new (memory::EMH_DEFAULT) CEmptySceneNode(id),
                  parent != nullptr ? parent : getRootSceneNode());
}

}  // namespace ferrix::scene
