#pragma once

#include "ferrix/IObject.h"
#include "ferrix/core/CMatrix4.h"
#include "ferrix/core/SAllocator.h"
#include "ferrix/core/aabbox3d.h"
#include "ferrix/core/engineString.h"
#include "ferrix/core/quaternion.h"
#include "ferrix/core/types.h"
#include "ferrix/core/vector3d.h"
#include "ferrix/io/IAttributeExchangingObject.h"
#include "ferrix/scene/ECullingTypes.h"
#include "ferrix/scene/ESceneNodeTypes.h"

#include <boost/intrusive/list.hpp>
#include <boost/intrusive_ptr.hpp>

#include <list>
#include <vector>

namespace ferrix
{
namespace video
{
class CMaterial;
}  // namespace video

namespace scene
{

class CSceneManager;
class ISceneNodeAnimator;
class ITriangleSelector;

/// Bits of a node's flag word.
enum E_SCENE_NODE_FLAG : core::u32
{
    /// Own visible switch and parent visibility both on.
    ESNF_EFFECTIVELY_VISIBLE = 0x1,
    ESNF_SCALE_CHANGED = 0x2,
    ESNF_ROTATION_CHANGED = 0x4,
    ESNF_POSITION_CHANGED = 0x8,
    /// The relative matrix changed since the absolute matrix was computed.
    ESNF_RELATIVE_CHANGED = 0x10,
    /// The absolute matrix was recomputed in the current animation pass.
    ESNF_ABSOLUTE_CHANGED = 0x20,
    ESNF_PARENT_CHANGED = 0x40,
    ESNF_DEBUG_OBJECT = 0x80,
    ESNF_BOUNDING_BOX_DIRTY = 0x100,
    /// onAnimate and onUpdateTime do their work only with this bit.
    ESNF_ANIMATED = 0x200,
    /// onAnimate does nothing while the node is not effectively visible.
    ESNF_ANIMATE_ONLY_WHEN_VISIBLE = 0x400,
    ESNF_SHADOW_CASTER = 0x800
};

/// Base of every node of the scene tree: its place in the tree (the parent holds one reference
/// on each child), its local transformation with cached relative and world matrices driven by
/// dirty bits, animators, identification, visibility and culling settings. Created with one
/// reference held by the creator. Main thread only.
class ISceneNode : public io::IAttributeExchangingObject,
                   public boost::intrusive::list_base_hook<>,
                   public IObject
{
public:
    /// The intrusive list of a node's children, in drawing and search order.
    using ChildList =
        boost::intrusive::list<ISceneNode,
                               boost::intrusive::base_hook<boost::intrusive::list_base_hook<>>,
                               boost::intrusive::constant_time_size<true>>;
    /// A node's animators; an animator may appear more than once.
    using AnimatorList = std::list<boost::intrusive_ptr<ISceneNodeAnimator>,
                                   core::SAllocator<boost::intrusive_ptr<ISceneNodeAnimator>>>;
    /// Output of getSceneNodesFromType.
    using NodeArray = std::vector<ISceneNode*, core::SAllocator<ISceneNode*>>;

    /// Sets the fields and computes the absolute matrix once.
    ISceneNode(core::s32 id = -1, const core::vector3df& position = core::vector3df(0, 0, 0),
               const core::quaternion& rotation = core::quaternion(),
               const core::vector3df& scale = core::vector3df(1.0f, 1.0f, 1.0f));
    /// Detaches and releases the children and the triangle selector.
    ~ISceneNode() override;

    // ---- Attributes ----

    /// Writes the base attributes; nothing for a null out.
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    /// Reads the base attributes back and updates the absolute matrix; nothing for a null in.
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

    // ---- Frame ----

    /// Registers the node for drawing; false keeps the scene manager out of the children.
    virtual bool onRegisterSceneNode();
    /// Animates the subtree: animators, own matrix, then the children.
    virtual void onAnimate(core::u32 timeMs);
    /// Passes the time to the animators' updateTime when visible and animated; not recursive.
    virtual void onUpdateTime(core::u32 timeMs);
    /// Draws the node for one registration; renderData is the registrant's own value.
    virtual void render(void* renderData) = 0;
    /// Vertices the node draws for renderData; −1 when unknown.
    virtual core::s32 getRenderVertexCount(void* renderData) const;

    // ---- Identification ----

    /// The node's name, owned by the node; never null.
    virtual const char* getName() const;
    /// Replaces the name; null gives the empty name.
    virtual void setName(const char* name);
    virtual void setName(const core::stringc& name);

    // ---- Transformation ----

    /// The local bounding box.
    virtual const core::aabbox3df& getBoundingBox() const = 0;
    /// The local box in world space, refreshed after an absolute recomputation.
    virtual const core::aabbox3df& getTransformedBoundingBox() const;
    /// The world matrix of the last updateAbsolutePosition.
    virtual const core::matrix4& getAbsoluteTransformation() const;
    /// Places the node at m in world space; position, rotation and scale follow from it.
    virtual void setAbsoluteTransformation(core::matrix4& m);
    /// The local matrix translation × rotation × scale, rebuilt when a component changed.
    virtual const core::matrix4& getRelativeTransformation() const;
    /// Decomposes m into position, rotation and scale and caches m itself.
    virtual void setRelativeTransformation(const core::matrix4& m);
    /// The own visible switch; the effective visibility propagates to the subtree.
    virtual void setVisible(bool visible);
    virtual core::s32 getID() const;
    virtual void setID(core::s32 id);
    /// Unique id of scene-file nodes; empty here.
    virtual const char* getUID() const;
    /// Scope id of scene-file nodes; empty here.
    virtual const char* getScopeID() const;

    // ---- Tree ----

    /// Appends child (moved from its old parent) and takes a reference on it. Ignores null, the
    /// node itself and any ancestor of the node (which would close a cycle).
    virtual void addChild(ISceneNode* child);
    /// Detaches and releases child; false when child is not a child of this node.
    [[nodiscard]] virtual bool removeChild(ISceneNode* child);
    /// Detaches and releases every child.
    virtual void removeAll();
    /// Detaches the node from its parent (which releases it); nothing without a parent.
    virtual void remove();

    // ---- Animators ----

    /// Appends a (not null) with a reference and binds it; the same animator may be added twice.
    virtual void addAnimator(ISceneNodeAnimator* animator);
    /// Unbinds and releases the first entry of animator; nothing when absent.
    virtual void removeAnimator(ISceneNodeAnimator* animator);
    virtual void removeAnimators();
    /// Holds a reference on an animator that bound itself; once per animator.
    virtual void addBindedAnimator(ISceneNodeAnimator* animator);
    virtual void removeBindedAnimator(ISceneNodeAnimator* animator);
    virtual void removeBindedAnimators();

    // ---- Materials ----

    /// The material at index; null in the base.
    virtual boost::intrusive_ptr<video::CMaterial> getMaterial(core::u32 index) const;
    virtual core::u32 getMaterialCount() const;
    virtual void notifyMaterialChanged();

    // ---- Local transformation ----

    virtual const core::vector3df& getScale() const;
    virtual void setScale(const core::vector3df& scale);
    virtual const core::quaternion& getRotation() const;
    virtual void setRotation(const core::quaternion& rotation);
    virtual const core::vector3df& getPosition() const;
    virtual void setPosition(const core::vector3df& position);

    // ---- Scene-file data ----

    /// The user-property record of scene-file nodes; null here.
    virtual const void* getUserProperty() const;
    /// The user-property text of scene-file nodes; null here.
    virtual const char* getUserPropertyStr() const;

    /// The held selector (not owned by the caller), or null.
    virtual ITriangleSelector* getTriangleSelector() const;
    /// Releases the old selector and holds selector (may be null).
    virtual void setTriangleSelector(ITriangleSelector* selector);

    /// Recomputes the world matrix when the node or its parent moved; optionally the subtree.
    virtual void updateAbsolutePosition(bool updateChildren);
    virtual E_SCENE_NODE_TYPE getType() const;
    /// A copy, or null when the node cannot be copied.
    virtual boost::intrusive_ptr<ISceneNode> clone();

    /// The game's back pointer; never dereferenced or freed here.
    virtual void setGameData(void* data);
    virtual void* getGameData() const;
    /// Added to the squared camera distance when transparent nodes are sorted.
    virtual void setCameraOffset(core::f32 offset);
    virtual core::f32 getCameraOffset() const;
    /// Key by which the render lists order drawing.
    virtual void setRenderingLayer(core::s32 layer);
    virtual core::s32 getRenderingLayer() const;
    virtual void onMaterialChanged();
    /// Restores a scene-file node's stored transformation; nothing here.
    virtual void resetTransform(bool recursive);
    /// Passes the switch on to every child; the base keeps nothing.
    virtual void setNodeHierarchyAsShadowCaster(bool caster);
    /// Unbinds and releases all animators; runs just before the last drop deletes the node.
    void onDelete() override;
    /// Takes the parent's effective visibility and passes changes on to the subtree.
    virtual void notifyVisibilityChanged(bool parentVisible);
    /// Called when the node joins another scene manager (after its children).
    virtual void onChangedSceneManager();

    // ---- Non-virtual ----

    void setAutomaticCulling(E_CULLING_TYPE culling) { m_automaticCulling = culling; }
    E_CULLING_TYPE getAutomaticCulling() const { return m_automaticCulling; }
    void setIsDebugObject(bool debug) { setFlag(ESNF_DEBUG_OBJECT, debug); }
    bool isDebugObject() const { return (m_flags & ESNF_DEBUG_OBJECT) != 0; }
    /// The effective visibility: this node and all its ancestors are switched visible.
    bool isTrulyVisible() const { return (m_flags & ESNF_EFFECTIVELY_VISIBLE) != 0; }
    /// The own visible switch.
    bool isVisible() const { return m_visible; }
    /// The whole flag word (E_SCENE_NODE_FLAG bits).
    core::u32 getFlags() const { return m_flags; }
    /// Switches animation (ESNF_ANIMATED) on or off.
    void setAnimated(bool animated) { setFlag(ESNF_ANIMATED, animated); }
    bool isAnimated() const { return (m_flags & ESNF_ANIMATED) != 0; }
    /// Switches ESNF_ANIMATE_ONLY_WHEN_VISIBLE on or off.
    void setAnimateOnlyWhenVisible(bool onlyVisible)
    {
        setFlag(ESNF_ANIMATE_ONLY_WHEN_VISIBLE, onlyVisible);
    }
    bool isAnimateOnlyWhenVisible() const
    {
        return (m_flags & ESNF_ANIMATE_ONLY_WHEN_VISIBLE) != 0;
    }
    /// Not owning; null at the top.
    ISceneNode* getParent() const { return m_parent; }
    /// The children in order; change the list only through addChild and removeChild.
    const ChildList& getChildren() const { return m_children; }
    ChildList& getChildren() { return m_children; }
    const AnimatorList& getAnimators() const { return m_animators; }
    /// Not owning; null outside a managed tree.
    CSceneManager* getSceneManager() const { return m_sceneManager; }
    /// The translation of the world matrix.
    core::vector3df getAbsolutePosition() const { return m_absolute.getTranslation(); }
    void setPosition(core::f32 x, core::f32 y, core::f32 z)
    {
        setPosition(core::vector3df(x, y, z));
    }
    /// Gives the subtree sm (children first, then this node's onChangedSceneManager).
    void setSceneManager(CSceneManager* sm);

    // ---- Searches (pre-order, the node itself first; null when nothing matches) ----

    /// Name equal to name ignoring ASCII letter case.
    ISceneNode* getSceneNodeFromName(const char* name);
    ISceneNode* getSceneNodeFromUID(const char* uid);
    ISceneNode* getSceneNodeFromScopeID(const char* scopeId);
    /// Type equal to type, or any node for ESNT_ANY.
    ISceneNode* getSceneNodeFromType(E_SCENE_NODE_TYPE type);
    /// Appends every match to out, the node itself first.
    void getSceneNodesFromType(E_SCENE_NODE_TYPE type, NodeArray& out);

protected:
    /// The copy step of clone overrides: source's settings, clones of its children and of its
    /// animators into this fresh node.
    void cloneMembers(ISceneNode* source);
    /// Attaches to parent; the internal step of addChild.
    void setParent(ISceneNode* parent);
    void setFlag(core::u32 bit, bool on) { m_flags = on ? (m_flags | bit) : (m_flags & ~bit); }
    /// Stores a world matrix a subclass computed its own way; flags are the caller's business.
    void setAbsoluteMatrix(const core::matrix4& m) { m_absolute = m; }
    /// True when the world box is due for recomputation; clears the mark.
    bool takeBoundingBoxDirty() const
    {
        const bool dirty = (m_flags & ESNF_BOUNDING_BOX_DIRTY) != 0;
        m_flags &= ~ESNF_BOUNDING_BOX_DIRTY;
        return dirty;
    }

private:
    void notifyHierarchyChanged() const;
    void applyVisibility();
    void detachAllChildren();
    bool isAncestorOrSelf(const ISceneNode* node) const;

    core::stringc m_name;
    core::matrix4 m_absolute;
    mutable core::matrix4 m_relative;
    core::vector3df m_position;
    core::quaternion m_rotation;
    core::vector3df m_scale;
    mutable core::aabbox3df m_transformedBox;
    ISceneNode* m_parent = nullptr;
    ChildList m_children;
    AnimatorList m_animators;
    AnimatorList m_bindedAnimators;
    core::s32 m_id;
    CSceneManager* m_sceneManager = nullptr;
    boost::intrusive_ptr<ITriangleSelector> m_triangleSelector;
    E_CULLING_TYPE m_automaticCulling = EAC_OFF;
    mutable core::u32 m_flags = 0x60F;
    bool m_visible = true;
    bool m_parentVisible = true;
    void* m_gameData = nullptr;
    core::f32 m_cameraOffset = 0.0f;
    core::s32 m_renderingLayer = 0;
};

}  // namespace scene
}  // namespace ferrix
