#pragma once

#include "Utils/Point2D.h"
#include "Utils/Point3D.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix::scene
{
class ICameraSceneNode;
class ISceneNode;
}  // namespace ferrix::scene

/// A game camera around an engine camera node: the pivot is the node moved to place it, the
/// camera node the one that views. One camera is active at a time. Main thread only.
class CameraBase
{
public:
    CameraBase() = default;
    /// Stops being the active camera; drops both node references.
    virtual ~CameraBase();
    CameraBase(const CameraBase&) = delete;
    CameraBase& operator=(const CameraBase&) = delete;

    /// Called when this camera becomes, or stops being, the active one.
    virtual void Activated() {}
    virtual void Deactivated() {}
    /// Once a frame while the level runs.
    virtual void Update() {}

    /// Makes this the active camera and its node the scene's camera (nothing when it already
    /// is); the previous camera is told first.
    void SetActive();
    /// Field of view (radians), aspect ratio and clip planes of the camera node, up (0, 0, 1);
    /// nothing without a node. flag is not used.
    void SetData(float fovRad, float aspect, float nearValue, float farValue, bool flag);
    /// Brings the world positions below the pivot and the camera node's view and frustum up to
    /// where the camera stands now, so that screen rays and the frustum follow a camera moved
    /// in this frame before it is drawn; nothing without a camera node.
    void UpdateView();
    /// Where the ray through screen pixel screen from the active camera meets the plane at
    /// height z; out stays as it is when the ray runs parallel to the plane.
    static void GetWorldCoord(const Point2D<int>& screen, Point3D<float>& out, float z);
    /// The same for a point in normalised screen units (-1 to 1 on both axes).
    static void GetWorldCoord(const Point2D<float>& screen, Point3D<float>& out, float z);
    /// world through the video driver's current projection and view, in normalised screen
    /// units (x right, y up); (0, 0) without a driver or for a point in the eye plane.
    static void GetScreenCoord(const Point3D<float>& world, Point2D<float>& out);
    /// The second and third rows of the camera node's absolute transformation; (0, 0, 0)
    /// without a node.
    Point3D<float> GetCameraLookAtVec() const;
    Point3D<float> GetCameraUpVec() const;
    /// The ground offset at height z that moves the followed point from the optical centre to
    /// the middle of the view; false without a camera node.
    bool GetCenterOffset(Point3D<float>& out, float z) const;
    /// direction, given on the screen (x to the right, y up), as the direction on the ground
    /// that the active camera shows that way: turned by the signed angle from the world's y
    /// axis to the camera's look-at vector laid flat. direction itself without an active
    /// camera or when the camera looks straight down.
    static Point3D<float> TurnToView(const Point3D<float>& direction);

    /// The node moved to place the camera, and the engine camera; null when none. Owned by the
    /// scene and this camera.
    ferrix::scene::ISceneNode* GetPivot() const { return m_pivot.get(); }
    ferrix::scene::ICameraSceneNode* GetCameraNode() const { return m_camera.get(); }

    /// The active camera, or null; not owned.
    inline static CameraBase* s_activeCamera = nullptr;

protected:
    /// The frame time in milliseconds, from the application's clock.
    static float FrameMs();
    /// Moves the pivot to point (nothing without a pivot).
    void MovePivot(const Point3D<float>& point);

    boost::intrusive_ptr<ferrix::scene::ISceneNode> m_pivot;
    boost::intrusive_ptr<ferrix::scene::ICameraSceneNode> m_camera;
};
