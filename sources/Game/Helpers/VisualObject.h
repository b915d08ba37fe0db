#pragma once

#include "Utils/Point3D.h"

#include <boost/intrusive_ptr.hpp>

#include <memory>

namespace ferrix::scene
{
class ISceneNode;
}
class AnimController;
class GameObject;

/// The visual side of a game object: the scene node that draws it, kept in step with the
/// owner's position, rotation, scale and visibility. Until the presentation layer arrives it
/// loads a model file as a mesh node of the application's scene manager. Owned by its game
/// object; main thread only.
class VisualObject
{
public:
    /// Builds the owner's node from the scene file (node names the part to take, may be null);
    /// the node is null when the file cannot be loaded or no scene manager exists (logged).
    VisualObject(GameObject* owner, const char* file, const char* node);
    /// A visual around an existing node (null allowed).
    VisualObject(GameObject* owner, boost::intrusive_ptr<ferrix::scene::ISceneNode> node);
    /// Takes the node out of the scene; deletes the animation controller.
    ~VisualObject();
    VisualObject(const VisualObject&) = delete;
    VisualObject& operator=(const VisualObject&) = delete;

    /// The node, or null; owned by this object and the scene.
    ferrix::scene::ISceneNode* GetSceneNode() const { return m_node.get(); }
    /// Copy the parent's position, rotation or scale (nothing without a parent), or the owner's
    /// visibility, to the node.
    void SyncPosition();
    void SyncRotation();
    void SyncScaling();
    void SyncVisibility();
    /// Sets the owner's position from the node's (without touching its destination).
    void ApplyPosition();
    void ApplyRotation() {}
    /// Makes the node recompute its absolute position now.
    void ForceUpdatePosition();
    /// The owner's relative bounding box becomes the collision-box mesh's box (scaled by its
    /// parent and centred on the origin) or, without one, the node's local box; nothing without
    /// a node.
    void ApplyMeshBox();
    /// The node named name (exactly) below the visual's node, or null; owned by the scene.
    ferrix::scene::ISceneNode* GetSpecificNode(const char* name) const;
    /// Whether the model has a node whose name contains "_colbox_" (a collision box).
    bool HasCollisionBox() const { return m_hasCollisionBox; }
    void Update() {}
    /// Plays the node's animations; never null. Owned by this object.
    AnimController* GetAnimController() const { return m_animController.get(); }
    /// Replaces (and deletes) the controller; null is ignored.
    void SetAnimController(std::unique_ptr<AnimController> controller);
    /// The game object whose node this is, and whose transform it follows; set by
    /// GameObject::SetVisualObject.
    void SetGameObject(GameObject* owner) { m_owner = m_parent = owner; }
    /// The game object whose transform the node follows; null leaves the node where it is put.
    void SetParent(GameObject* parent) { m_parent = parent; }
    /// Shows or hides the node, whatever the owner's visibility.
    void SetVisible(bool visible);
    /// Places the node.
    void SetPosition(const Point3D<float>& position);
    /// The light set-up the visual is lit by (LightSetManager ids), -1 for none.
    void SetLightSet(int id) { m_lightSet = id; }
    int GetLightSet() const { return m_lightSet; }

private:
    /// Finds the collision box below the node and hides its mesh, which only shapes the body.
    void FindCollisionBox();

    GameObject* m_owner;
    GameObject* m_parent;
    boost::intrusive_ptr<ferrix::scene::ISceneNode> m_node;
    /// The first mesh node below the collision-box node, or null.
    boost::intrusive_ptr<ferrix::scene::ISceneNode> m_collisionBoxMesh;
    bool m_hasCollisionBox = false;
    std::unique_ptr<AnimController> m_animController;
    int m_lightSet = -1;
};
