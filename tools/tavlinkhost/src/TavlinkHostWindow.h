#pragma once

#include "ferrix/FerrixGLView.h"
#include "ferrix/PlatformGLLayer.h"
#include "platform/ShellEvents.h"

#include <boost/intrusive_ptr.hpp>

#include <functional>

namespace ferrix
{
class IDevice;
namespace video
{
class C2DDriver;
}  // namespace video
}  // namespace ferrix

namespace platform
{
class GLView;
}  // namespace platform

/// The portal test host's window: the engine device on the window's GL layer, the window's
/// mouse, keys and typed text handed to the device (and so to its GUI), and frames drawn as
/// the GUI on an orange ground with an overlay. Main thread only.
class TavlinkHostWindow : private ferrix::PlatformGLLayerHolder,
                          public ferrix::FerrixGLView,
                          public platform::IShellListener
{
public:
    /// view is not owned and must outlive the window.
    explicit TavlinkHostWindow(platform::GLView& view);
    ~TavlinkHostWindow() override;
    TavlinkHostWindow(const TavlinkHostWindow&) = delete;
    TavlinkHostWindow& operator=(const TavlinkHostWindow&) = delete;

    /// Makes the device of sidePx x sidePx; false (logged) when it cannot be made.
    [[nodiscard]] bool Open(int sidePx);
    /// The device Open made, or null; not owned.
    [[nodiscard]] ferrix::IDevice* GetDevice() const { return m_device.get(); }
    /// Draws and presents one frame: the GUI, then overlay inside the same 2D frame.
    void DrawFrame(const std::function<void(ferrix::video::C2DDriver&)>& overlay);
    [[nodiscard]] bool IsQuitRequested() const { return m_quitRequested; }

    // ---- Window events ----

    void onTouch(platform::TouchPhase, float, float, long) override {}
    void onKey(const platform::KeyInput& key) override;
    void onTextInput(const char* utf8) override;
    void onMouseButton(platform::MouseButton button, bool pressed, int xPx, int yPx) override;
    void onMouseMove(int xPx, int yPx) override;
    void onMouseWheel(float) override {}
    void onFocusChanged(bool) override {}
    void onQuitRequested() override { m_quitRequested = true; }
    void onLowMemory() override {}
    void onGamepadConnected(bool) override {}
    void onGamepadAxis(int, float) override {}
    void onGamepadButton(int, bool) override {}

private:
    void PostMouse(int event, int xPx, int yPx);

    platform::GLView& m_view;
    boost::intrusive_ptr<ferrix::IDevice> m_device;
    bool m_quitRequested = false;
};
