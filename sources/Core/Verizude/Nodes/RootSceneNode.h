#pragma once

#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/scene/CCameraSceneNode.h"

class GameObject;

namespace ferrix::scene
{
class CSceneManager;
}  // namespace ferrix::scene

/// The root of every scene the game builds from a scene file. Away from the camera (outside an
/// enlarged copy of its view) its animators only advance their time; with root motion on, the
/// root bone's motion moves this node while a holder node keeps the model centred on it; a show
/// request waits for the next animation step, so the node is never drawn before its first pose.
/// Counted (1 at construction, the creator's); main thread only.
class RootSceneNode : public ferrix::collada::CRootSceneNode
{
public:
    explicit RootSceneNode(const ferrix::collada::CColladaDatabase& database);
    ~RootSceneNode() override;

    /// One animation step: a full one inside the enlarged view, a time-only one outside.
    void onAnimate(ferrix::core::u32 timeMs) override;
    /// Each animator's time step, when the node is visible and animated.
    void onUpdateTime(ferrix::core::u32 timeMs) override;
    /// false hides at once; true shows at the next onAnimate.
    void setVisible(bool visible) override;
    void updateAbsolutePosition(bool updateChildren) override;

    /// The engine root node's own step: no culling, no root motion.
    void PlainOnAnimate(ferrix::core::u32 timeMs) { CRootSceneNode::onAnimate(timeMs); }
    /// After a controller started an animation: root motion on or off and, once animated, the
    /// new animation's first pose at once.
    void NewAnim(bool displacement);
    /// Moves every timeline forward by stepMs.
    void ForwardAnim(ferrix::core::u32 stepMs);
    /// The subtree's box, relative to this node's position.
    void RefreshBoundingBox();
    /// The first child back at the origin, unturned and unscaled; this node at the origin.
    void ResetPositionFromFile();

    void SetGameObject(GameObject* object) { m_gameObject = object; }
    GameObject* GetGameObject() const { return m_gameObject; }
    /// Makes the next cheap step recompute the absolute position.
    void RequestPositionUpdate() { m_positionUpdatePending = true; }
    bool IsDisplacementEnabled() const { return m_displacementEnabled; }
    ferrix::scene::ISceneNode* GetDisplacementHolder() const { return m_holder.get(); }

    /// Copies the active camera into the enlarged camera (field of view × s_frustumScale);
    /// nothing without an active camera.
    static void UpdateEnlargedViewFrustum(ferrix::scene::CSceneManager* sceneManager);
    static void ResetDebugCounters();

    inline static ferrix::scene::CCameraSceneNode s_enlargedCamera{
        -1, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 100.0f}, false};
    static constexpr float s_frustumScale = 1.2f;
    inline static int s_dbgAnimatedNodeCount = 0;
    inline static int s_dbgUpdateTimeNodeCount = 0;
    inline static int s_dbgNumUpdateAbsolutePosition = 0;

    /// Switches root motion; the first switch on finds the root bone and inserts the holder.
    void _EnableDisplacement(bool enable);
    /// One step of root motion; whether the node moved.
    bool _HandleDisplacement(ferrix::core::u32 timeMs);

private:
    /// Whether this step may be the cheap one: the game object lies outside the enlarged view.
    bool IsOutsideEnlargedView() const;
    void FullStep(ferrix::core::u32 timeMs);
    void CheapStep(ferrix::core::u32 timeMs);
    /// How the nodes between the holder and the root bone place the skeleton (identity for a
    /// skeleton authored in this node's frame).
    ferrix::core::matrix4 SkeletonPlacement() const;

    bool m_displacementEnabled = false;
    boost::intrusive_ptr<ferrix::scene::ISceneNode> m_displacementNode;
    boost::intrusive_ptr<ferrix::scene::ISceneNode> m_characterRoot;
    boost::intrusive_ptr<ferrix::scene::ISceneNode> m_holder;
    ferrix::core::u32 m_lastAnimationTime = 0;
    GameObject* m_gameObject = nullptr;
    bool m_positionUpdatePending = true;
    bool m_showRequest = false;
    bool m_pendingFullAnimation = false;
};
