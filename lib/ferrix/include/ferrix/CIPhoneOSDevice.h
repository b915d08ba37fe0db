#pragma once

#include "ferrix/IDevice.h"
#include "ferrix/core/dimension2d.h"
#include "ferrix/core/position2d.h"
#include "ferrix/core/rect.h"
#include "ferrix/gui/ICursorControl.h"

namespace ferrix
{

/// The device of this platform: configures the engine's view (FerrixGLView) before it makes
/// the driver, sleeps, closes, and keeps the touch/cursor position store. Made only by
/// createDeviceEx.
class CIPhoneOSDevice : public IDevice
{
public:
    /// The cursor/touch position store of the device; the device never moves it itself.
    class CCursorControl : public gui::ICursorControl
    {
    public:
        /// A store for a window of windowSize pixels; device is not held.
        CCursorControl(const core::dimension2d<core::s32>& windowSize, CIPhoneOSDevice* device);

        void setVisible(bool visible) override { m_visible = visible; }
        bool isVisible() const override { return m_visible; }
        void setPosition(const core::position2d<core::f32>& position) override;
        void setPosition(core::f32 x, core::f32 y) override;
        void setPosition(const core::position2d<core::s32>& position) override;
        void setPosition(core::s32 x, core::s32 y) override;
        const core::position2d<core::s32>& getPosition() override { return m_position; }
        core::position2d<core::f32> getRelativePosition() override;
        /// Rounds a zero or odd width and height of the copy up by one pixel.
        void setReferenceRect(const core::rect<core::s32>* rect) override;

        /// The stored reference rectangle (meaningful while one is in use).
        const core::rect<core::s32>& getReferenceRect() const { return m_referenceRect; }

    private:
        core::position2d<core::s32> m_position{0, 0};
        core::dimension2d<core::s32> m_windowSize;
        core::f32 m_inverseWidth;
        core::f32 m_inverseHeight;
        core::rect<core::s32> m_referenceRect;
        CIPhoneOSDevice* m_device;
        bool m_visible = true;
        bool m_useReferenceRect = false;
    };

    /// Builds the device from params: view set-up, cursor store, driver, GUI and scene.
    explicit CIPhoneOSDevice(const SCreationParameters& params);

    void yield() override;
    /// Splits timeMs into seconds and nanoseconds; with pauseTimer and a running timer,
    /// virtual time stands still while it sleeps.
    void sleep(core::u32 timeMs, bool pauseTimer) override;
    /// This platform has no mode list; null.
    video::IVideoModeList* getVideoModeList() override { return nullptr; }
    void setWindowCaption(const wchar_t*) override {}
    bool isWindowActive() const override { return true; }
    bool isWindowFocused() const override { return true; }
    bool isWindowMinimized() const override { return false; }
    void closeDevice() override { m_running = false; }
    void setResizeAble(bool) override {}
    /// Ticks the engine timer, then answers the running flag.
    [[nodiscard]] bool runImpl() override;

    /// Configures the view instance and has it make its framebuffer; WindowSize becomes its
    /// backing size. Without an announced view it does nothing. True.
    [[nodiscard]] bool createWindow();
    /// Makes the video driver for DriverType; logs and leaves none when it cannot.
    void createDriver();
    /// Presents the frame through the view once the view has announced itself.
    void flush();

    /// Called by the view once its GL context exists.
    static void ferrixGLViewHasBeenInitialized() { FerrixGLViewInitialized = true; }
    /// Set by ferrixGLViewHasBeenInitialized; false at program start.
    static bool FerrixGLViewInitialized;

private:
    bool m_running = true;
};

}  // namespace ferrix
