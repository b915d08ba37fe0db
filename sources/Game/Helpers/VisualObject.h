#pragma once

#include "Utils/Point3D.h"

#include "ferrix/core/aabbox3d.h"

#include <boost/intrusive_ptr.hpp>

#include <memory>

namespace ferrix::collada
{
class CModularSkinnedMeshSceneNode;
}  // namespace ferrix::collada
namespace ferrix::scene
{
class ISceneNode;
}
class AnimController;
class GameObject;

/// The visual side of a game object: the scene node that draws it (loaded through the scene
/// asset loader, its root a RootSceneNode showing the owner), kept in step with the owner's
/// position, rotation, scale and zone visibility; the owner's bounding box from its meshes; the
/// animation controller; the modular skin and the weapons. Owned by its game object; main
/// thread only.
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
    /// Copy the parent's position, rotation or scale (nothing without a parent) to the node.
    void SyncPosition();
    void SyncRotation();
    void SyncScaling();
    /// Visible when the owner is, unless it is zonable, zoned and not in a visible zone.
    void SyncVisibility();
    /// Turns the node by Euler angles in radians (the game's convention); a rotation the node
    /// already has changes nothing, another one recomputes the mesh box and passes it on.
    void SetRotation(const Point3D<float>& angles);
    /// The same for the scale.
    void SetScaling(const Point3D<float>& scale);
    void SetScaling(float scale) { SetScaling(Point3D<float>(scale, scale, scale)); }
    /// The owner's relative box from the collision-box mesh or else the meshes, turned and
    /// scaled as the node and centred on the origin; the node's own box without meshes.
    void CalcMeshBox();
    const ferrix::core::aabbox3df& GetMeshBox() const { return m_meshBox; }

    // ---- Modular skin and weapons ----

    int GetModularCategoryCount() const;
    /// -1 without a modular node.
    int GetModularCategoryId(const char* category) const;
    int GetModularModuleCount(int category) const;
    /// "???" without a modular node.
    const char* GetModularModuleName(int category, int module) const;
    /// The index of the module named "#" + name + "-mesh-skin"; -1 without a modular node.
    int GetModularModuleId(int category, const char* name) const;
    /// Shows module of category (-1: nothing); the render lists are rebuilt.
    void SetModularSkin(int category, int module);
    /// Hangs the weapon file "data/3d/characters/prince/weapons/" + name + ".bdae" (null: none)
    /// for hand 1 or the other hand at the anchor of slot, replacing the one held there; a
    /// weapon that cannot be built is logged with its name and leaves the hand empty.
    void SetWeaponSkin(const char* name, int hand, int slot);
    ferrix::scene::ISceneNode* GetWeapon(int hand) const
    {
        return (hand == 1 ? m_weaponHand1 : m_weaponOther).get();
    }
    /// Sets the owner's position from the node's (without touching its destination).
    void ApplyPosition();
    void ApplyRotation() {}
    /// Makes the node recompute its absolute position now.
    void ForceUpdatePosition();
    /// Passes the mesh box and whether the model has a collision box to the owner.
    void ApplyMeshBox();
    /// The node named name (exactly) below the visual's node, or null; owned by the scene.
    ferrix::scene::ISceneNode* GetSpecificNode(const char* name) const;
    /// The first node of a scene-node type code below the visual's node, or null.
    ferrix::scene::ISceneNode* GetSpecificNode(int type) const;
    /// Whether the model has a node whose name contains "_colbox_" (a collision box).
    bool HasCollisionBox() const { return m_hasCollisionBox; }
    void Update() {}
    /// Plays the node's animations; never null. Owned by this object.
    AnimController* GetAnimController() const { return m_animController.get(); }
    /// Replaces (and deletes) the controller; null is ignored.
    void SetAnimController(std::unique_ptr<AnimController> controller);
    /// The game object whose node this is, and whose transform it follows; set by
    /// GameObject::SetVisualObject.
    void SetGameObject(GameObject* owner);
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
    /// The node's place in the scene, its modular node, collision box and mesh box.
    void Register();
    /// Removes node's animators and node from the scene.
    static void Release(ferrix::scene::ISceneNode& node);

    GameObject* m_owner;
    GameObject* m_parent;
    boost::intrusive_ptr<ferrix::scene::ISceneNode> m_node;
    /// The first mesh node below the collision-box node, or null.
    boost::intrusive_ptr<ferrix::scene::ISceneNode> m_collisionBoxMesh;
    bool m_hasCollisionBox = false;
    ferrix::core::aabbox3df m_meshBox{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    /// Whether the mesh box comes from meshes (or the collision box): only then do turns and
    /// scales pass it on to the owner, whose own box a model without meshes leaves alone.
    bool m_hasMeshes = false;
    ferrix::collada::CModularSkinnedMeshSceneNode* m_modular = nullptr;
    boost::intrusive_ptr<ferrix::scene::ISceneNode> m_weaponHand1;
    boost::intrusive_ptr<ferrix::scene::ISceneNode> m_weaponOther;
    std::unique_ptr<AnimController> m_animController;
    int m_lightSet = -1;
};
