#include "Core/Verizude/Nodes/RootSceneNode.h"

#include "Core/Verizude/Nodes/Animators/AnimApplicator.h"
#include "Data/Collada/irrutils.h"
#include "Game/Objects/GameObject.h"
#include "Game/Scripts/ScriptManager.h"

#include "ferrix/collada/ISceneNodeAnimator.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/scene/CEmptySceneNode.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/scene/ISceneNodeAnimator.h"
#include "ferrix/scene/ITimelineController.h"
#include "ferrix/scene/SViewVolume.h"

#include <vector>

namespace
{

/// The names of the node whose animated position is the root motion, tried in order; the
/// character's root bone is the first found from the second on.
constexpr const char* DISPLACEMENT_NAMES[] = {"root_camera", "Bip01", "Root", "root_character"};

/// Whether box lies outside volume: apart from its box, or wholly beyond one of its planes.
bool OutsideVolume(const ferrix::core::aabbox3df& box, const ferrix::scene::SViewVolume& volume)
{
    if (!box.intersectsWithBox(volume.BoundingBox))
    {
        return true;
    }
    for (const ferrix::core::plane3df& plane : volume.Planes)
    {
        // The corner nearest the inside of the plane.
        const ferrix::core::vector3df corner(
            plane.normal.x >= 0.0f ? box.minEdge.x : box.maxEdge.x,
            plane.normal.y >= 0.0f ? box.minEdge.y : box.maxEdge.y,
            plane.normal.z >= 0.0f ? box.minEdge.z : box.maxEdge.z);
        if (plane.normal.dotProduct(corner) + plane.d > 0.0f)
        {
            return true;
        }
    }
    return false;
}

}  // namespace

RootSceneNode::RootSceneNode(const ferrix::collada::CColladaDatabase& database)
    : ferrix::collada::CRootSceneNode(database)
{
}

RootSceneNode::~RootSceneNode() = default;

void RootSceneNode::UpdateEnlargedViewFrustum(ferrix::scene::CSceneManager* sceneManager)
{
    const ferrix::scene::ICameraSceneNode* active =
        sceneManager != nullptr ? sceneManager->getActiveCamera() : nullptr;
    if (active == nullptr)
    {
        return;
    }
    ferrix::scene::CCameraSceneNode& camera = s_enlargedCamera;
    camera.setPosition(active->getAbsolutePosition());
    camera.updateAbsolutePosition(false);
    camera.setTarget(active->getTarget());
    camera.setUpVector(active->getUpVector());
    if (camera.getNearValue() != active->getNearValue())
    {
        camera.setNearValue(active->getNearValue());
    }
    if (camera.getFarValue() != active->getFarValue())
    {
        camera.setFarValue(active->getFarValue());
    }
    if (camera.getAspectRatio() != active->getAspectRatio())
    {
        camera.setAspectRatio(active->getAspectRatio());
    }
    const float fov = active->getFOV() * s_frustumScale;
    if (camera.getFOV() != fov)
    {
        camera.setFOV(fov);
    }
    camera.recalculateMatrices();
}

void RootSceneNode::ResetDebugCounters()
{
    s_dbgAnimatedNodeCount = 0;
    s_dbgUpdateTimeNodeCount = 0;
    s_dbgNumUpdateAbsolutePosition = 0;
}

void RootSceneNode::setVisible(bool visible)
{
    m_showRequest = visible;
    if (!visible)
    {
        CRootSceneNode::setVisible(false);
    }
}

void RootSceneNode::updateAbsolutePosition(bool updateChildren)
{
    ++s_dbgNumUpdateAbsolutePosition;
    CRootSceneNode::updateAbsolutePosition(updateChildren);
}

void RootSceneNode::onUpdateTime(ferrix::core::u32 timeMs)
{
    if (!isTrulyVisible() || !isAnimated())
    {
        return;
    }
    for (const auto& animator : getAnimators())
    {
        animator->updateTime(timeMs);
    }
}

bool RootSceneNode::IsOutsideEnlargedView() const
{
    ferrix::core::aabbox3df box = m_gameObject->GetAbsoluteAABB();
    const ferrix::core::vector3df extent = m_gameObject->GetRelativeAABB().getExtent();
    if (extent.x == 0.0f && extent.y == 0.0f)
    {
        box.addInternalBox(getTransformedBoundingBox());
    }
    const ferrix::scene::SViewVolume* volume = s_enlargedCamera.getViewFrustum();
    return volume != nullptr && OutsideVolume(box, *volume);
}

void RootSceneNode::onAnimate(ferrix::core::u32 timeMs)
{
    bool justShown = false;
    if (m_showRequest && !isVisible())
    {
        CRootSceneNode::setVisible(true);
        if (getSceneManager() != nullptr)
        {
            getSceneManager()->notifyVisibilityChanged();
        }
        m_showRequest = false;
        justShown = true;
    }
    if ((isAnimateOnlyWhenVisible() && !isTrulyVisible()) || !isAnimated())
    {
        m_lastAnimationTime = timeMs;
        return;
    }
    // Away from the camera a node animated only when visible gets one more full step, then
    // time-only steps until it is back in view.
    bool cheap = false;
    bool lastFull = false;
    if (m_gameObject != nullptr && !justShown && !ScriptManager::s_inst.IsCutSceneMode() &&
        isAnimateOnlyWhenVisible() && IsOutsideEnlargedView())
    {
        lastFull = m_pendingFullAnimation;
        cheap = !lastFull;
    }
    if (cheap)
    {
        CheapStep(timeMs);
    }
    else
    {
        FullStep(timeMs);
        m_pendingFullAnimation = !lastFull;
    }
    m_lastAnimationTime = timeMs;
}

void RootSceneNode::FullStep(ferrix::core::u32 timeMs)
{
    ++s_dbgAnimatedNodeCount;
    for (auto it = getAnimators().begin(); it != getAnimators().end();)
    {
        const boost::intrusive_ptr<ferrix::scene::ISceneNodeAnimator> animator = *it++;
        animator->animateNode(this, timeMs);
    }
    if (m_displacementEnabled)
    {
        (void)_HandleDisplacement(timeMs);
    }
    updateAbsolutePosition(false);
    // The next entry is taken before each call, so a child may remove itself.
    for (auto it = getChildren().begin(); it != getChildren().end();)
    {
        ferrix::scene::ISceneNode& child = *it++;
        child.onAnimate(timeMs);
    }
    setFlag(ferrix::scene::ESNF_ABSOLUTE_CHANGED, false);
}

void RootSceneNode::CheapStep(ferrix::core::u32 timeMs)
{
    onUpdateTime(timeMs);
    bool moved = false;
    if (m_displacementEnabled)
    {
        for (const auto& animator : getAnimators())
        {
            if (AnimApplicator* applicator = GetApplicator(animator.get()))
            {
                applicator->AnimateNode(timeMs);
            }
        }
        moved = _HandleDisplacement(timeMs);
        setFlag(ferrix::scene::ESNF_ABSOLUTE_CHANGED, false);
    }
    if (moved || m_positionUpdatePending)
    {
        updateAbsolutePosition(true);
        m_positionUpdatePending = false;
    }
    ++s_dbgUpdateTimeNodeCount;
    m_pendingFullAnimation = false;
}

void RootSceneNode::_EnableDisplacement(bool enable)
{
    if (!enable || m_displacementNode)
    {
        if (!enable && m_displacementEnabled && m_holder)
        {
            // A clip without root motion is drawn where it puts the model, not where the last
            // step of the walk left the holder.
            m_holder->setPosition(ferrix::core::vector3df(0.0f, 0.0f, 0.0f));
            m_holder->updateAbsolutePosition(false);
        }
        m_displacementEnabled = enable;
        return;
    }
    for (const char* name : DISPLACEMENT_NAMES)
    {
        ferrix::scene::ISceneNode* found = findSceneNodeRef(this, name);
        if (found == nullptr)
        {
            continue;
        }
        if (!m_displacementNode)
        {
            m_displacementNode = found;
        }
        if (name != DISPLACEMENT_NAMES[0] && !m_characterRoot)
        {
            m_characterRoot = found;
        }
    }
    if (!m_displacementNode)
    {
        m_characterRoot = nullptr;
        return;
    }
    if (m_characterRoot == m_displacementNode)
    {
        m_characterRoot = nullptr;
    }
    m_holder = boost::intrusive_ptr<ferrix::scene::ISceneNode>(
        new (ferrix::memory::EMH_DEFAULT) ferrix::scene::CEmptySceneNode(-1), false);
    std::vector<boost::intrusive_ptr<ferrix::scene::ISceneNode>> children;
    for (ferrix::scene::ISceneNode& child : getChildren())
    {
        children.emplace_back(&child);
    }
    for (const auto& child : children)
    {
        m_holder->addChild(child.get());
    }
    addChild(m_holder.get());
    for (const auto& animator : getAnimators())
    {
        AnimApplicator* applicator = GetApplicator(animator.get());
        if (applicator == nullptr)
        {
            enable = false;
            break;
        }
        applicator->SetRefNode(m_displacementNode.get());
    }
    m_displacementEnabled = enable;
}

ferrix::core::matrix4 RootSceneNode::SkeletonPlacement() const
{
    ferrix::core::matrix4 placement;
    for (const ferrix::scene::ISceneNode* node = m_displacementNode->getParent();
         node != nullptr && node != m_holder.get() && node != this; node = node->getParent())
    {
        placement = node->getRelativeTransformation() * placement;
    }
    return placement;
}

bool RootSceneNode::_HandleDisplacement(ferrix::core::u32 timeMs)
{
    (void)timeMs;
    ferrix::core::vector3df bone = m_displacementNode->getPosition();
    ferrix::core::vector3df delta(0.0f, 0.0f, 0.0f);
    for (const auto& animator : getAnimators())
    {
        if (const AnimApplicator* applicator = GetApplicator(animator.get()))
        {
            delta += applicator->GetDelta();
        }
    }
    // The bone moves in its parent's frame; a model that stands, turns or scales its skeleton
    // under the holder brings both into this node's frame first.
    const ferrix::core::matrix4 placement = SkeletonPlacement();
    placement.rotateVect(bone);
    placement.rotateVect(delta);

    const ferrix::core::vector3df scale = getScale();
    // Turned as the node draws its model, so the model walks the way it faces.
    const ferrix::core::vector3df r =
        getRotation() * ferrix::core::vector3df(delta.x * scale.x, delta.y * scale.y, 0.0f);
    setPosition(getPosition() + r);
    m_holder->setPosition(-bone);
    m_holder->updateAbsolutePosition(false);
    return r != ferrix::core::vector3df(0.0f, 0.0f, 0.0f);
}

void RootSceneNode::NewAnim(bool displacement)
{
    _EnableDisplacement(displacement);
    if (!m_displacementEnabled || !m_displacementNode || m_lastAnimationTime == 0)
    {
        return;
    }
    for (const auto& animator : getAnimators())
    {
        if (AnimApplicator* applicator = GetApplicator(animator.get()))
        {
            applicator->ResetDelta(m_lastAnimationTime + 1);
        }
    }
    onAnimate(m_lastAnimationTime);
}

void RootSceneNode::ForwardAnim(ferrix::core::u32 stepMs)
{
    for (const auto& animator : getAnimators())
    {
        const auto* keyed =
            dynamic_cast<const ferrix::collada::ISceneNodeAnimator*>(animator.get());
        if (ferrix::scene::ITimelineController* timeline =
                keyed != nullptr ? keyed->getTimelineCtrl() : nullptr)
        {
            timeline->jumpTo(timeline->CurrentTime + static_cast<int>(stepMs));
        }
    }
}

void RootSceneNode::RefreshBoundingBox()
{
    ferrix::core::aabbox3df box;
    if (!computeBoundingBox(box))
    {
        return;
    }
    box.minEdge -= getPosition();
    box.maxEdge -= getPosition();
    setBoundingBox(box);
}

void RootSceneNode::ResetPositionFromFile()
{
    if (getChildren().empty())
    {
        return;
    }
    ferrix::scene::ISceneNode& first = getChildren().front();
    first.setPosition({0.0f, 0.0f, 0.0f});
    first.setRotation(ferrix::core::quaternion(0.0f, 0.0f, 0.0f, 1.0f));
    first.setScale({1.0f, 1.0f, 1.0f});
    setPosition({0.0f, 0.0f, 0.0f});
    first.updateAbsolutePosition(false);
}
