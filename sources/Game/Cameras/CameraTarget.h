#pragma once

#include "Core/ObjectManager/ObjectHandle.h"
#include "Game/Cameras/CameraBase.h"

#include <cstdint>

class GameObject;

/// A camera that follows a game object's camera anchor, with an optional timed transition from
/// the previous target, a centring offset and damping. Main thread only.
class CameraTarget : public CameraBase
{
public:
    /// Follows object (nothing for null); with ms > 0 it glides there from the current
    /// target's anchor over ms milliseconds, else it jumps at the next update.
    void SetTarget(GameObject* object, std::int32_t ms);
    /// The same for the object manager's object of that name; nothing when there is none or it
    /// is no game object.
    void SetTarget(const char* name, std::int32_t ms);
    /// The followed object, or null (also once it is gone); not owned.
    GameObject* GetTarget() const { return m_target; }
    /// Milliseconds left of the glide to the current target; 0 or less when none runs.
    float GetTransitionLeftMs() const { return m_transitionLeftMs; }
    /// The target's camera anchor position; (0, 0, 0) without a target.
    Point3D<float> GetTargetPosition() const;
    /// Switches damping and forgets its velocity.
    void EnableDamping(bool on);
    /// Moves the pivot onto the target, then CameraBase::Update.
    void Update() override;

    /// Whether the centring offset is added to the followed point.
    bool m_centerOffset = false;
    bool m_damping = true;
    float m_dampingFactor = 0.7f;
    Point3D<float> m_dampingVelocity;

protected:
    /// One step of a running transition; false when none runs or there is no pivot or target.
    bool HandleTransition();
    /// Adds the centring offset to point when it is on.
    bool HandleOffset(Point3D<float>& point) const;
    /// Smooths point from the pivot's position; false when damping is off or there is no pivot.
    bool HandleDamping(Point3D<float>& point);
    void HandleGhostCam(Point3D<float>& point) const { (void)point; }

    ObjectHandle m_target;
    Point3D<float> m_transitionStart;
    std::int32_t m_transitionDurationMs = 0;
    /// Time left; the transition runs while it is not negative.
    float m_transitionLeftMs = 0.0f;
};
