#pragma once

#include <cstdint>

namespace platform
{

/// What happened to one touch.
enum class TouchPhase
{
    Began,
    Moved,
    Ended,
    Cancelled
};

/// A mouse button.
enum class MouseButton
{
    Left,
    Right,
    Middle
};

/// A key press or release in the engine's key codes (ferrix::EKEY_CODE and the virtual-key
/// numbering it extends).
struct KeyInput
{
    std::uint32_t keyCode = 0;
    /// The character the key produces, 0 when none.
    std::uint32_t character = 0;
    bool pressed = false;
    bool shift = false;
    bool control = false;
};

/// The touch id that the mouse's emulated touch uses; real touches never get it.
constexpr long MOUSE_TOUCH_ID = 0x7ffffff0L;

/// The device orientations the shell reports, in the handheld's numbering: the two landscape
/// ones are the only ones the game turns to.
constexpr int DEVICE_ORIENTATION_UNKNOWN = 0;
constexpr int DEVICE_ORIENTATION_PORTRAIT = 1;
constexpr int DEVICE_ORIENTATION_PORTRAIT_UPSIDE_DOWN = 2;
/// Turned a quarter counter-clockwise (its right side up).
constexpr int DEVICE_ORIENTATION_LANDSCAPE_LEFT = 3;
/// Turned a quarter clockwise (its left side up).
constexpr int DEVICE_ORIENTATION_LANDSCAPE_RIGHT = 4;

/// Number of gamepad axes reported: left x, left y, right x, right y, left trigger, right trigger.
constexpr int GAMEPAD_AXIS_COUNT = 6;
/// Number of gamepad buttons reported, in SDL's game-controller button order.
constexpr int GAMEPAD_BUTTON_COUNT = 21;

/// Receives what the window system reports, on the main thread, from GLView::pollEvents.
/// Positions are in view points (window pixels divided by the content scale).
class IShellListener
{
public:
    virtual ~IShellListener() = default;

    /// A finger, or the mouse's emulated touch (id MOUSE_TOUCH_ID), began, moved or ended.
    virtual void onTouch(TouchPhase phase, float xPt, float yPt, long touchId) = 0;
    virtual void onKey(const KeyInput& key) = 0;
    /// A mouse button; position in window pixels.
    virtual void onMouseButton(MouseButton button, bool pressed, int xPx, int yPx) = 0;
    /// The mouse moved; position in window pixels.
    virtual void onMouseMove(int xPx, int yPx) = 0;
    /// The wheel turned; positive away from the user.
    virtual void onMouseWheel(float amount) = 0;
    /// The window lost (false) or regained (true) the input focus.
    virtual void onFocusChanged(bool gained) = 0;
    /// The window was closed or the session asks the program to end.
    virtual void onQuitRequested() = 0;
    /// The system is short of memory.
    virtual void onLowMemory() = 0;
    /// A gamepad was connected (true) or the last one removed (false).
    virtual void onGamepadConnected(bool connected) = 0;
    /// Gamepad axis 0 .. GAMEPAD_AXIS_COUNT - 1 moved to value, -1 to 1 (triggers 0 to 1).
    virtual void onGamepadAxis(int axis, float value) = 0;
    /// Gamepad button 0 .. GAMEPAD_BUTTON_COUNT - 1 went down or up.
    virtual void onGamepadButton(int button, bool pressed) = 0;
    /// Text typed while text input is on (GLView::setTextInput): UTF-8, terminated, one or
    /// more characters. Keys are still reported through onKey. Ignored unless overridden.
    virtual void onTextInput(const char* utf8) { static_cast<void>(utf8); }
    /// The display turned to orientation (DEVICE_ORIENTATION_...): a rotated screen, or on a
    /// desktop the keys F9 (landscape left), F10 (landscape right) and F11 (portrait). The
    /// window itself stays upright. Ignored unless overridden.
    virtual void onDeviceOrientation(int orientation) { static_cast<void>(orientation); }
    /// An accelerometer reading in units of gravity, on the handset's axes (x to the right,
    /// y to the top, z out of the screen; lying face up reads (0, 0, -1)). On a desktop it
    /// comes from a gamepad's motion sensor, the pad held like the handset lying face up.
    /// Ignored unless overridden.
    virtual void onAcceleration(float xG, float yG, float zG)
    {
        static_cast<void>(xG);
        static_cast<void>(yG);
        static_cast<void>(zG);
    }
};

}  // namespace platform
