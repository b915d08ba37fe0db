// Scene node base: construction, the transformation caches, visibility, the tree and the
// animator lists. Attributes, searches and cloning are in ISceneNode_attributes.cpp.
//
// The transformation is recomputed only as far as something changed: setters mark the
// component (position, rotation, scale bits), getRelativeTransformation rebuilds the local
// matrix and marks it for the world matrix, updateAbsolutePosition recomputes the world matrix
// and marks it for the children and for the world bounding box, and the end of onAnimate clears
// the "moved in this pass" bit again.
#include "ferrix/scene/ISceneNode.h"

#include "ferrix/os/Printer.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ISceneNodeAnimator.h"
#include "ferrix/scene/ITriangleSelector.h"
#include "ferrix/video/CMaterial.h"
#include "scene/sceneNodeMath.h"

#include <iterator>

namespace ferrix::scene
{

namespace
{

constexpr core::u32 LOCAL_CHANGE_BITS =
    ESNF_SCALE_CHANGED | ESNF_ROTATION_CHANGED | ESNF_POSITION_CHANGED;
constexpr core::u32 RECOMPUTE_BITS =
    LOCAL_CHANGE_BITS | ESNF_RELATIVE_CHANGED | ESNF_PARENT_CHANGED;

}  // namespace

// ---- Construction ----

ISceneNode::ISceneNode(core::s32 id, const core::vector3df& position,
                       const core::quaternion& rotation, const core::vector3df& scale)
    : m_position(position), m_rotation(rotation), m_scale(scale), m_id(id)
{
    updateAbsolutePosition(false);
}

ISceneNode::~ISceneNode()
{
    detachAllChildren();
    notifyHierarchyChanged();
    m_triangleSelector.reset();
}

// ---- Frame ----

bool ISceneNode::onRegisterSceneNode()
{
    return true;
}

void ISceneNode::onAnimate(core::u32 timeMs)
{
    if ((m_flags & ESNF_ANIMATE_ONLY_WHEN_VISIBLE) != 0 && !isTrulyVisible())
    {
        return;
    }
    if ((m_flags & ESNF_ANIMATED) == 0)
    {
        return;
    }
    // The next entry is taken before each call, so an entry may remove itself.
    for (auto it = m_animators.begin(); it != m_animators.end();)
    {
        const boost::intrusive_ptr<ISceneNodeAnimator> animator = *it++;
        animator->animateNode(this, timeMs);
    }
    updateAbsolutePosition(false);
    for (auto it = m_children.begin(); it != m_children.end();)
    {
        ISceneNode& child = *it++;
        child.onAnimate(timeMs);
    }
    m_flags &= ~ESNF_ABSOLUTE_CHANGED;
}

void ISceneNode::onUpdateTime(core::u32 timeMs)
{
    if (!isTrulyVisible() || (m_flags & ESNF_ANIMATED) == 0)
    {
        return;
    }
    for (const boost::intrusive_ptr<ISceneNodeAnimator>& animator : m_animators)
    {
        animator->updateTime(timeMs);
    }
}

core::s32 ISceneNode::getRenderVertexCount(void*) const
{
    return -1;
}

// ---- Identification ----

const char* ISceneNode::getName() const
{
    return m_name.c_str();
}

void ISceneNode::setName(const char* name)
{
    m_name = name != nullptr ? name : "";
}

void ISceneNode::setName(const core::stringc& name)
{
    m_name = name;
}

core::s32 ISceneNode::getID() const
{
    return m_id;
}

void ISceneNode::setID(core::s32 id)
{
    m_id = id;
}

const char* ISceneNode::getUID() const
{
    return "";
}

const char* ISceneNode::getScopeID() const
{
    return "";
}

// ---- Transformation ----

const core::aabbox3df& ISceneNode::getTransformedBoundingBox() const
{
    if ((m_flags & ESNF_BOUNDING_BOX_DIRTY) != 0)
    {
        m_transformedBox = transformBoxAxisAligned(m_absolute, getBoundingBox());
        m_flags &= ~ESNF_BOUNDING_BOX_DIRTY;
    }
    return m_transformedBox;
}

const core::matrix4& ISceneNode::getAbsoluteTransformation() const
{
    return m_absolute;
}

void ISceneNode::setAbsoluteTransformation(core::matrix4& m)
{
    m_absolute = m;
    core::matrix4 relative = m;
    if (m_parent != nullptr)
    {
        const core::matrix4& parentWorld = m_parent->getAbsoluteTransformation();
        core::matrix4 inverse(core::matrix4::EM4CONST_NOTHING);
        if (parentWorld.getInverse(inverse))
        {
            if (inverse.getDefinitelyIdentityMatrix())
            {
                relative = m;
            }
            else if (m.getDefinitelyIdentityMatrix())
            {
                relative = inverse;
            }
            else
            {
                relative = inverse * m;
            }
        }
        // A singular parent has no sound relative matrix: the node keeps m as its local one.
    }
    m_relative = relative;
    m_position = relative.getTranslation();
    m_scale = axisLengths(relative);
    m_rotation = rotationFromAxes(relative, true);
    m_flags |= ESNF_ABSOLUTE_CHANGED;
}

const core::matrix4& ISceneNode::getRelativeTransformation() const
{
    const core::u32 changed = m_flags & LOCAL_CHANGE_BITS;
    if (changed == 0)
    {
        return m_relative;
    }
    if (changed == ESNF_POSITION_CHANGED)
    {
        m_relative[12] = m_position.x;
        m_relative[13] = m_position.y;
        m_relative[14] = m_position.z;
    }
    else
    {
        m_relative = buildLocalMatrix(m_position, m_rotation, m_scale);
    }
    m_flags = (m_flags & ~LOCAL_CHANGE_BITS) | ESNF_RELATIVE_CHANGED;
    return m_relative;
}

void ISceneNode::setRelativeTransformation(const core::matrix4& m)
{
    setPosition(m.getTranslation());
    setRotation(rotationFromAxes(m, false));
    setScale(axisLengths(m));
    m_relative = m;
    m_flags = (m_flags & ~LOCAL_CHANGE_BITS) | ESNF_RELATIVE_CHANGED;
}

void ISceneNode::updateAbsolutePosition(bool updateChildren)
{
    bool recompute = (m_flags & RECOMPUTE_BITS) != 0;
    if (m_parent != nullptr)
    {
        recompute = recompute || (m_parent->m_flags & ESNF_ABSOLUTE_CHANGED) != 0;
    }
    if (recompute)
    {
        const core::matrix4& relative = getRelativeTransformation();
        if (m_parent == nullptr)
        {
            m_absolute = relative;
        }
        else
        {
            const core::matrix4& parentWorld = m_parent->getAbsoluteTransformation();
            if (parentWorld.getDefinitelyIdentityMatrix())
            {
                m_absolute = relative;
            }
            else if (relative.getDefinitelyIdentityMatrix())
            {
                m_absolute = parentWorld;
            }
            else
            {
                m_absolute = multiplyAffine(parentWorld, relative);
            }
        }
        m_flags = (m_flags | ESNF_ABSOLUTE_CHANGED | ESNF_BOUNDING_BOX_DIRTY) &
                  ~(ESNF_RELATIVE_CHANGED | ESNF_PARENT_CHANGED);
    }
    if (updateChildren)
    {
        for (ISceneNode& child : m_children)
        {
            child.updateAbsolutePosition(true);
        }
    }
}

const core::vector3df& ISceneNode::getScale() const
{
    return m_scale;
}

void ISceneNode::setScale(const core::vector3df& scale)
{
    m_scale = scale;
    m_flags |= ESNF_SCALE_CHANGED;
}

const core::quaternion& ISceneNode::getRotation() const
{
    return m_rotation;
}

void ISceneNode::setRotation(const core::quaternion& rotation)
{
    m_rotation = rotation;
    m_flags |= ESNF_ROTATION_CHANGED;
}

const core::vector3df& ISceneNode::getPosition() const
{
    return m_position;
}

void ISceneNode::setPosition(const core::vector3df& position)
{
    m_position = position;
    m_flags |= ESNF_POSITION_CHANGED;
}

// ---- Visibility ----

void ISceneNode::setVisible(bool visible)
{
    if (visible == m_visible)
    {
        return;
    }
    m_visible = visible;
    applyVisibility();
}

void ISceneNode::notifyVisibilityChanged(bool parentVisible)
{
    m_parentVisible = parentVisible;
    applyVisibility();
}

void ISceneNode::applyVisibility()
{
    const bool wasVisible = isTrulyVisible();
    const bool nowVisible = m_visible && m_parentVisible;
    setFlag(ESNF_EFFECTIVELY_VISIBLE, nowVisible);
    if (wasVisible != nowVisible)
    {
        for (ISceneNode& child : m_children)
        {
            child.notifyVisibilityChanged(nowVisible);
        }
    }
}

// ---- Tree ----

void ISceneNode::addChild(ISceneNode* child)
{
    if (child == nullptr || child == this)
    {
        return;
    }
    if (isAncestorOrSelf(child))
    {
        os::Printer::log("Refused to add an ancestor of a scene node as its child",
                         child->getName(), ELL_WARNING);
        return;
    }
    // The child list holds one reference on each child, taken here and given back when the
    // child leaves the list (removeChild, detachAllChildren).
    child->grab();
    child->remove();
    m_children.push_back(*child);
    child->setParent(this);
    notifyHierarchyChanged();
    child->notifyVisibilityChanged(isTrulyVisible());
}

void ISceneNode::setParent(ISceneNode* parent)
{
    // Leaving the old parent's list must not delete this node.
    const boost::intrusive_ptr<ISceneNode> self(this);
    remove();
    m_parent = parent;
    m_flags |= ESNF_PARENT_CHANGED;
    if (parent->m_sceneManager != m_sceneManager)
    {
        setSceneManager(parent->m_sceneManager);
    }
}

void ISceneNode::setSceneManager(CSceneManager* sm)
{
    m_sceneManager = sm;
    for (ISceneNode& child : m_children)
    {
        child.setSceneManager(sm);
    }
    onChangedSceneManager();
}

bool ISceneNode::removeChild(ISceneNode* child)
{
    if (child == nullptr || child->m_parent != this)
    {
        return false;
    }
    if (child->is_linked())
    {
        m_children.erase(m_children.iterator_to(*child));
    }
    child->m_parent = nullptr;
    child->drop();  // gives back the child list's reference, taken in addChild
    return true;
}

void ISceneNode::removeAll()
{
    detachAllChildren();
    notifyHierarchyChanged();
}

void ISceneNode::remove()
{
    if (m_parent != nullptr)
    {
        m_parent->removeChild(this);
    }
}

void ISceneNode::detachAllChildren()
{
    while (!m_children.empty())
    {
        ISceneNode& child = m_children.front();
        m_children.pop_front();
        child.m_parent = nullptr;
        child.drop();  // gives back the child list's reference, taken in addChild
    }
}

bool ISceneNode::isAncestorOrSelf(const ISceneNode* node) const
{
    for (const ISceneNode* n = this; n != nullptr; n = n->m_parent)
    {
        if (n == node)
        {
            return true;
        }
    }
    return false;
}

void ISceneNode::notifyHierarchyChanged() const
{
    if (m_sceneManager != nullptr)
    {
        m_sceneManager->notifyHierarchyChanged();
    }
}

// ---- Animators ----

void ISceneNode::addAnimator(ISceneNodeAnimator* animator)
{
    if (animator == nullptr)
    {
        return;
    }
    m_animators.emplace_back(animator);
    animator->onBind(this);
    notifyHierarchyChanged();
}

void ISceneNode::removeAnimator(ISceneNodeAnimator* animator)
{
    for (auto it = m_animators.begin(); it != m_animators.end(); ++it)
    {
        if (*it == animator)
        {
            // The list's reference keeps the animator alive through its unbinding.
            animator->onUnbind(this);
            m_animators.erase(it);
            notifyHierarchyChanged();
            return;
        }
    }
}

void ISceneNode::removeAnimators()
{
    for (const boost::intrusive_ptr<ISceneNodeAnimator>& animator : m_animators)
    {
        animator->onUnbind(this);
    }
    m_animators.clear();
    notifyHierarchyChanged();
}

void ISceneNode::addBindedAnimator(ISceneNodeAnimator* animator)
{
    if (animator == nullptr)
    {
        return;
    }
    for (const boost::intrusive_ptr<ISceneNodeAnimator>& held : m_bindedAnimators)
    {
        if (held == animator)
        {
            return;
        }
    }
    m_bindedAnimators.emplace_back(animator);
}

void ISceneNode::removeBindedAnimator(ISceneNodeAnimator* animator)
{
    for (auto it = m_bindedAnimators.begin(); it != m_bindedAnimators.end(); ++it)
    {
        if (*it == animator)
        {
            animator->onUnbind(this);
            m_bindedAnimators.erase(it);
            return;
        }
    }
}

void ISceneNode::removeBindedAnimators()
{
    for (const boost::intrusive_ptr<ISceneNodeAnimator>& animator : m_bindedAnimators)
    {
        animator->onUnbind(this);
    }
    m_bindedAnimators.clear();
}

void ISceneNode::onDelete()
{
    removeBindedAnimators();
    removeAnimators();
}

// ---- Materials and other settings ----

boost::intrusive_ptr<video::CMaterial> ISceneNode::getMaterial(core::u32) const
{
    return nullptr;
}

core::u32 ISceneNode::getMaterialCount() const
{
    return 0;
}

void ISceneNode::notifyMaterialChanged() {}

const void* ISceneNode::getUserProperty() const
{
    return nullptr;
}

const char* ISceneNode::getUserPropertyStr() const
{
    return nullptr;
}

ITriangleSelector* ISceneNode::getTriangleSelector() const
{
    return m_triangleSelector.get();
}

void ISceneNode::setTriangleSelector(ITriangleSelector* selector)
{
    m_triangleSelector = selector;
}

E_SCENE_NODE_TYPE ISceneNode::getType() const
{
    return ESNT_UNKNOWN;
}

boost::intrusive_ptr<ISceneNode> ISceneNode::clone()
{
    return nullptr;
}

void ISceneNode::setGameData(void* data)
{
    m_gameData = data;
}

void* ISceneNode::getGameData() const
{
    return m_gameData;
}

void ISceneNode::setCameraOffset(core::f32 offset)
{
    m_cameraOffset = offset;
}

core::f32 ISceneNode::getCameraOffset() const
{
    return m_cameraOffset;
}

void ISceneNode::setRenderingLayer(core::s32 layer)
{
    m_renderingLayer = layer;
}

core::s32 ISceneNode::getRenderingLayer() const
{
    return m_renderingLayer;
}

void ISceneNode::onMaterialChanged() {}

void ISceneNode::resetTransform(bool) {}

void ISceneNode::setNodeHierarchyAsShadowCaster(bool caster)
{
    for (ISceneNode& child : m_children)
    {
        child.setNodeHierarchyAsShadowCaster(caster);
    }
}

void ISceneNode::onChangedSceneManager() {}

}  // namespace ferrix::scene
