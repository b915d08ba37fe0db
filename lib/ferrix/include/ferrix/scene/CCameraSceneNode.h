#pragma once

#include "ferrix/core/CMatrix4.h"
#include "ferrix/core/types.h"
#include "ferrix/core/vector3d.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/scene/SViewVolume.h"

namespace ferrix::scene
{

/// The engine's camera: perspective (finite or without a far plane) or orthographic
/// projection, rebuilt whenever one of its parameters changes; the view matrix, the
/// view-projection matrix and the frustum follow the node's world position and target at every
/// registration. Only the scene manager's active camera registers for drawing (pass 0); its
/// render hands view and projection to the driver. Type "cam_", no automatic culling.
class CCameraSceneNode : public ICameraSceneNode
{
public:
    /// A camera at position looking at lookat, up (0, 1, 0), field of view 72°, aspect 4/3, near
    /// 1, far 3000, with its projection built; view and frustum wait for the first
    /// registration. One reference held by the creator.
    CCameraSceneNode(core::s32 id, const core::vector3df& position, const core::vector3df& lookat,
                     bool farToInfinity);

    // ---- ICameraSceneNode ----

    void setProjectionMatrix(const core::matrix4& projection, bool isOrthogonal) override;
    const core::matrix4& getProjectionMatrix() const override { return m_projection; }
    const core::matrix4& getViewMatrix() const override { return m_view; }
    /// False while input reception is off; else true at the first animator that receives
    /// events and consumes the event.
    bool onEvent(const SEvent& event) override;
    void setTarget(const core::vector3df& target) override { m_target = target; }
    const core::vector3df& getTarget() const override { return m_target; }
    void setUpVector(const core::vector3df& up) override { m_upVector = up; }
    const core::vector3df& getUpVector() const override { return m_upVector; }
    core::f32 getNearValue() const override { return m_nearValue; }
    core::f32 getFarValue() const override { return m_farValue; }
    core::f32 getAspectRatio() const override { return m_aspectRatio; }
    core::f32 getFOV() const override { return m_fieldOfView; }
    bool getFarToInifinity() const override { return m_farToInfinity; }
    void setNearValue(core::f32 nearValue) override;
    void setFarValue(core::f32 farValue) override;
    void setAspectRatio(core::f32 aspect) override;
    void setFOV(core::f32 fovyRadians) override;
    void setFarToInifinity(bool farToInfinity) override;
    const SViewVolume* getViewFrustum() const override { return &m_viewArea; }
    /// recalculateMatrices.
    void updateMatrices() override { recalculateMatrices(); }
    void setInputReceiverEnabled(bool enabled) override { m_inputReceiverEnabled = enabled; }
    bool isInputReceiverEnabled() const override { return m_inputReceiverEnabled; }

    /// Stores half the height of the orthographic view volume, then rebuilds the projection.
    virtual void setMAG(core::f32 mag);
    /// Orthographic (height 2·MAG, width 2·MAG·aspect) when isOrthogonal, else the perspective
    /// with or without a far plane.
    virtual void recalculateProjectionMatrix();

    // ---- ISceneNode ----

    /// updateMatrices (virtual); registers for pass 0 when this is the active camera. Always
    /// true.
    bool onRegisterSceneNode() override;
    /// Hands projection and view (with the debugger's camera override) to the scene manager's
    /// driver; nothing without one.
    void render(void* renderData) override;
    /// The frustum's box, already in world space.
    const core::aabbox3df& getBoundingBox() const override { return m_viewArea.BoundingBox; }
    /// Clears the scene manager's active camera first when it is this camera.
    void remove() override;
    E_SCENE_NODE_TYPE getType() const override { return ESNT_CAMERA; }
    /// Takes the aspect ratio from the current render target and rebuilds projection, view and
    /// frustum.
    void onChangedSceneManager() override;
    /// The base attributes, "Target", "UpVector", "Fovy", "Aspect", "ZNear", "ZFar".
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    /// Reads them back, except "Aspect", which comes from the current render target.
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;

    // ---- Matrices ----

    /// View matrix from the world position, target and up vector (nudged along x when parallel
    /// to the view direction), view-projection matrix, then the frustum.
    void recalculateMatrices();
    /// The frustum's camera position, planes and box from the view-projection matrix.
    void recalculateViewArea();
    /// projection × view as of the last recalculateMatrices.
    const core::matrix4& getViewProjectionMatrix() const { return m_viewProjection; }
    core::f32 getMAG() const { return m_mag; }

protected:
    /// Width ÷ height of the scene manager's current render target, else 4/3.
    core::f32 getScreenAspectRatio() const;

private:
    core::vector3df m_target;
    core::vector3df m_upVector{0.0f, 1.0f, 0.0f};
    core::f32 m_mag = 1.0f;
    core::f32 m_fieldOfView = 1.2566371f;
    core::f32 m_aspectRatio = 1.3333334f;
    core::f32 m_nearValue = 1.0f;
    core::f32 m_farValue = 3000.0f;
    bool m_farToInfinity;
    bool m_inputReceiverEnabled = true;
    SViewVolume m_viewArea;
    core::matrix4 m_view;
    core::matrix4 m_projection;
    core::matrix4 m_viewProjection;
};

}  // namespace ferrix::scene
