#include "Core/Verizude/Nodes/MeshSceneNode.h"

#include "Core/Verizude/SceneManager.h"

#include "ferrix/video/IVideoDriver.h"

MeshSceneNode::MeshSceneNode(const boost::intrusive_ptr<ferrix::collada::IMesh>& mesh)
    : BaseMeshSceneNode(mesh, nullptr, -1, ferrix::core::vector3df(0.0f, 0.0f, 0.0f),
                        ferrix::core::quaternion(0.0f, 0.0f, 0.0f, 1.0f),
                        ferrix::core::vector3df(1.0f, 1.0f, 1.0f))
{
}

template <class Base>
bool GameSkinnedMeshSceneNode<Base>::onRegisterSceneNode()
{
    if (auto* manager = dynamic_cast<SceneManager*>(this->getSceneManager()))
    {
        manager->registerSkinnedMesh(this);
    }
    return Base::onRegisterSceneNode();
}

template <class Base>
void GameSkinnedMeshSceneNode<Base>::updateAbsolutePosition(bool updateChildren)
{
    if (ferrix::collada::IMesh* mesh = this->getColladaMesh())
    {
        mesh->onAnimate(1);
    }
    Base::updateAbsolutePosition(updateChildren);
}

template <class Base>
void GameSkinnedMeshSceneNode<Base>::prepareSkinForRendering()
{
    ferrix::scene::CSceneManager* manager = this->getSceneManager();
    ferrix::video::IVideoDriver* driver = manager != nullptr ? manager->getVideoDriver() : nullptr;
    ferrix::collada::IMesh* mesh = this->getColladaMesh();
    const ferrix::core::u32 count = mesh != nullptr ? mesh->getMeshBufferCount() : 0;
    for (ferrix::core::u32 i = 0; driver != nullptr && i < count; ++i)
    {
        if (mesh->getMeshBuffer(i))
        {
            (void)mesh->onPrepareBufferForRendering(ferrix::collada::EPBS_REGISTRATION, driver, i);
        }
    }
}

template class GameSkinnedMeshSceneNode<ferrix::collada::CSkinnedMeshSceneNode>;
template class GameSkinnedMeshSceneNode<ferrix::collada::CModularSkinnedMeshSceneNode>;
