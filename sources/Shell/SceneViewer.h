#pragma once

#include "ferrix/FerrixGLView.h"
#include "ferrix/PlatformGLLayer.h"
#include "ferrix/core/aabbox3d.h"
#include "platform/ShellEvents.h"

#include <boost/intrusive_ptr.hpp>

namespace ferrix
{
class IDevice;
namespace collada
{
class CRootSceneNode;
}  // namespace collada
}  // namespace ferrix

namespace platform
{
class GLView;
}  // namespace platform

/// The scene-viewing mode: one scene file of the bundle drawn by the engine alone, without the
/// game's states. The scene's own camera and lights are used; a scene without a camera is
/// looked at from the front of its bounding box, one without lights gets a light beside the
/// viewer. Closing the window ends it. Main thread only.
class SceneViewer : private ferrix::PlatformGLLayerHolder,
                    public ferrix::FerrixGLView,
                    public platform::IShellListener
{
public:
    /// view is not owned and must outlive the viewer.
    explicit SceneViewer(platform::GLView* view);
    ~SceneViewer() override;
    SceneViewer(const SceneViewer&) = delete;
    SceneViewer& operator=(const SceneViewer&) = delete;

    /// Creates the device working in bundleDir and builds sceneFile, with its animations, into
    /// its scene. False (logged) when the device, the bundle or the scene cannot be had.
    [[nodiscard]] bool Open(const char* bundleDir, const char* sceneFile);
    /// Moves the scene's animations on by stepMs, then draws and presents one frame.
    void DrawFrame(float stepMs);
    /// The device Open made, or null; not owned.
    ferrix::IDevice* GetDevice() const { return m_device.get(); }
    /// True once the window asked to close.
    bool IsQuitRequested() const { return m_quitRequested; }

    // ---- Window events: only closing matters ----

    void onTouch(platform::TouchPhase, float, float, long) override {}
    void onKey(const platform::KeyInput&) override {}
    void onMouseButton(platform::MouseButton, bool, int, int) override {}
    void onMouseMove(int, int) override {}
    void onMouseWheel(float) override {}
    void onFocusChanged(bool) override {}
    void onQuitRequested() override { m_quitRequested = true; }
    void onLowMemory() override {}
    void onGamepadConnected(bool) override {}
    void onGamepadAxis(int, float) override {}
    void onGamepadButton(int, bool) override {}

private:
    /// A camera in front of scene framing its box over its animation's whole range, with a
    /// light on it.
    void AddViewerCamera(const ferrix::collada::CRootSceneNode& scene);
    /// The box of scene and its emitters' particles over laps of its animation (steps the
    /// scene manager through them).
    ferrix::core::aabbox3df MotionBox(const ferrix::collada::CRootSceneNode& scene);

    platform::GLView* m_view;
    boost::intrusive_ptr<ferrix::IDevice> m_device;
    bool m_quitRequested = false;
};
