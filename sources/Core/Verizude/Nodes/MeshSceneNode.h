#pragma once

#include "Core/Verizude/Nodes/SkinnedMeshSceneNodeEx.h"

#include "ferrix/collada/CMeshSceneNode.h"
#include "ferrix/collada/CModularSkinnedMeshSceneNode.h"
#include "ferrix/collada/CSkinnedMeshSceneNode.h"

#include <utility>

/// A game mesh node over the engine mesh node Base: drawing can be switched off while the node
/// stays in the scene (registered and culled as usual). Main thread only.
template <class Base>
class BaseMeshSceneNode : public Base
{
public:
    template <class... Args>
    explicit BaseMeshSceneNode(Args&&... args) : Base(std::forward<Args>(args)...)
    {
    }

    /// The engine node's drawing while rendering is enabled; nothing otherwise.
    void render(void* renderData) override
    {
        if (m_renderEnabled)
        {
            Base::render(renderData);
        }
    }
    /// Whether the node draws; true at construction.
    void SetRenderEnabled(bool enabled) { m_renderEnabled = enabled; }
    bool IsRenderEnabled() const { return m_renderEnabled; }

private:
    bool m_renderEnabled = true;
};

/// The game's static mesh node, over mesh (held) with no scene-file record, id -1, at the origin.
class MeshSceneNode : public BaseMeshSceneNode<ferrix::collada::CMeshSceneNode>
{
public:
    explicit MeshSceneNode(const boost::intrusive_ptr<ferrix::collada::IMesh>& mesh);
};

/// A game skinned mesh node over Base: it tells the game's scene manager when it registers, so
/// that its skin is prepared on the frames between two full registrations, and marks its skin
/// for recomputation whenever its world position is brought up to date.
template <class Base>
class GameSkinnedMeshSceneNode : public BaseMeshSceneNode<Base>, public SkinnedMeshSceneNodeEx
{
public:
    using BaseMeshSceneNode<Base>::BaseMeshSceneNode;

    /// Announces the node to the game's scene manager, then registers as the engine node does.
    bool onRegisterSceneNode() override;
    /// Marks every buffer's skin for recomputation, then updates as the engine node does.
    void updateAbsolutePosition(bool updateChildren) override;
    /// Prepares every buffer of the mesh as a registration would, registering nothing.
    void prepareSkinForRendering() override;
};

/// The game's skinned mesh node.
class SkinnedMeshSceneNode : public GameSkinnedMeshSceneNode<ferrix::collada::CSkinnedMeshSceneNode>
{
public:
    using GameSkinnedMeshSceneNode::GameSkinnedMeshSceneNode;
};

/// The game's modular skinned mesh node (a character of exchangeable parts).
class ModularSkinnedMeshSceneNode
    : public GameSkinnedMeshSceneNode<ferrix::collada::CModularSkinnedMeshSceneNode>
{
public:
    using GameSkinnedMeshSceneNode::GameSkinnedMeshSceneNode;
};
