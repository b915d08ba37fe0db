#pragma once

#include "platform/ShellEvents.h"

#include <SDL.h>

#include <cstdint>

namespace platform
{

/// The engine's key code for an SDL key, 0 for a key the engine has no code for.
[[nodiscard]] std::uint32_t engineKeyCode(SDL_Keycode key);

/// Turns SDL events into IShellListener calls: fingers and the left mouse button become touches
/// in view points, keys get the engine's codes, the game controller's axes are scaled to -1..1,
/// typed text is passed on as UTF-8. While text input is on, printable keys carry no
/// character: their text arrives once, as onTextInput.
/// Mouse events that SDL synthesises from touches are dropped, so a finger is never seen twice.
class SdlEventTranslator
{
public:
    /// The view's size in points and its pixels per point (above 0).
    SdlEventTranslator(float widthPt, float heightPt, float contentScale);

    /// Reports event to listener; events of no interest are ignored.
    void translate(const SDL_Event& event, IShellListener& listener);
    /// Whether the window system's text input is on (off at construction).
    void setTextInputActive(bool active) { m_textInputActive = active; }

private:
    void translateMouse(const SDL_Event& event, IShellListener& listener);

    float m_widthPt;
    float m_heightPt;
    float m_contentScale;
    /// The left button is down: mouse motion moves the emulated touch.
    bool m_mouseTouchDown = false;
    bool m_textInputActive = false;
};

}  // namespace platform
