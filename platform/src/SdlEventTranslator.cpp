#include "SdlEventTranslator.h"

#include "platform/KeyCodes.h"

#include <algorithm>

namespace platform
{

namespace
{

constexpr float AXIS_RANGE = 32767.0f;

/// The numeric keypad drives the hero through the keyboard controller's engine key codes: 8, 2,
/// 4 and 6 steer (each key stands for a diagonal of the world grid, which the camera shows
/// upright), 7, 9 and 1 hold the skills of the three slots, 3 casts the fairy spell, 5 and 0 hold
/// the warp and look modes of a mouse click. 0 for other keys.
std::uint32_t HeroControlKey(SDL_Keycode key)
{
    struct KeypadKey
    {
        SDL_Keycode key;
        std::uint32_t control;
    };
    static constexpr KeypadKey KEYPAD[] = {
        {SDLK_KP_8, 135}, {SDLK_KP_2, 136}, {SDLK_KP_4, 137}, {SDLK_KP_6, 138}, {SDLK_KP_7, 95},
        {SDLK_KP_9, 96},  {SDLK_KP_1, 97},  {SDLK_KP_3, 98},  {SDLK_KP_5, 145}, {SDLK_KP_0, 146}};
    for (const KeypadKey& entry : KEYPAD)
    {
        if (entry.key == key)
        {
            return entry.control;
        }
    }
    return 0;
}

/// The device orientation a desktop key stands for, DEVICE_ORIENTATION_UNKNOWN for other keys.
int OrientationKey(SDL_Keycode key)
{
    switch (key)
    {
        case SDLK_F9:
            return DEVICE_ORIENTATION_LANDSCAPE_LEFT;
        case SDLK_F10:
            return DEVICE_ORIENTATION_LANDSCAPE_RIGHT;
        case SDLK_F11:
            return DEVICE_ORIENTATION_PORTRAIT;
        default:
            return DEVICE_ORIENTATION_UNKNOWN;
    }
}

/// The device orientation of a display orientation.
int DisplayOrientation(std::int32_t orientation)
{
    switch (orientation)
    {
        case SDL_ORIENTATION_LANDSCAPE:
            return DEVICE_ORIENTATION_LANDSCAPE_LEFT;
        case SDL_ORIENTATION_LANDSCAPE_FLIPPED:
            return DEVICE_ORIENTATION_LANDSCAPE_RIGHT;
        case SDL_ORIENTATION_PORTRAIT:
            return DEVICE_ORIENTATION_PORTRAIT;
        case SDL_ORIENTATION_PORTRAIT_FLIPPED:
            return DEVICE_ORIENTATION_PORTRAIT_UPSIDE_DOWN;
        default:
            return DEVICE_ORIENTATION_UNKNOWN;
    }
}

/// The character a key produces, 0 for none: printable ASCII, letters upper-cased with shift.
std::uint32_t KeyCharacter(SDL_Keycode key, bool shift)
{
    if (key < 32 || key > 126)
    {
        return key == SDLK_RETURN ? '\r' : 0;
    }
    if (shift && key >= 'a' && key <= 'z')
    {
        return static_cast<std::uint32_t>(key - 'a' + 'A');
    }
    return static_cast<std::uint32_t>(key);
}

}  // namespace

std::uint32_t engineKeyCode(SDL_Keycode key)
{
    if (key >= SDLK_a && key <= SDLK_z)
    {
        return static_cast<std::uint32_t>('A' + (key - SDLK_a));
    }
    if (key >= SDLK_0 && key <= SDLK_9)
    {
        return static_cast<std::uint32_t>('0' + (key - SDLK_0));
    }
    if (key >= SDLK_F1 && key <= SDLK_F12)
    {
        return KEY_F1 + static_cast<std::uint32_t>(key - SDLK_F1);
    }
    if (const std::uint32_t control = HeroControlKey(key); control != 0)
    {
        return control;
    }
    switch (key)
    {
        case SDLK_TAB:
            return KEY_TAB;
        case SDLK_QUOTE:
            return KEY_OEM_7;
        case SDLK_BACKSPACE:
            return KEY_BACK;
        case SDLK_RETURN:
            return KEY_RETURN;
        case SDLK_KP_ENTER:
            return KEY_RETURN;
        case SDLK_LSHIFT:
            return KEY_SHIFT;
        case SDLK_RSHIFT:
            return KEY_SHIFT;
        case SDLK_LCTRL:
            return KEY_CONTROL;
        case SDLK_RCTRL:
            return KEY_CONTROL;
        case SDLK_LALT:
            return KEY_MENU;
        case SDLK_RALT:
            return KEY_MENU;
        case SDLK_ESCAPE:
            return KEY_ESCAPE;
        case SDLK_SPACE:
            return KEY_SPACE;
        case SDLK_PAGEUP:
            return KEY_PRIOR;
        case SDLK_PAGEDOWN:
            return KEY_NEXT;
        case SDLK_END:
            return KEY_END;
        case SDLK_HOME:
            return KEY_HOME;
        case SDLK_LEFT:
            return KEY_LEFT;
        case SDLK_UP:
            return KEY_UP;
        case SDLK_RIGHT:
            return KEY_RIGHT;
        case SDLK_DOWN:
            return KEY_DOWN;
        case SDLK_INSERT:
            return KEY_INSERT;
        case SDLK_DELETE:
            return KEY_DELETE;
        case SDLK_SEMICOLON:
            return KEY_OEM_1;
        case SDLK_EQUALS:
            return KEY_OEM_PLUS;
        case SDLK_COMMA:
            return KEY_OEM_COMMA;
        case SDLK_MINUS:
            return KEY_OEM_MINUS;
        case SDLK_PERIOD:
            return KEY_OEM_PERIOD;
        case SDLK_SLASH:
            return KEY_OEM_2;
        case SDLK_BACKQUOTE:
            return KEY_OEM_3;
        case SDLK_LEFTBRACKET:
            return KEY_OEM_4;
        case SDLK_BACKSLASH:
            return KEY_OEM_5;
        case SDLK_RIGHTBRACKET:
            return KEY_OEM_6;
        default:
            return 0;
    }
}

SdlEventTranslator::SdlEventTranslator(float widthPt, float heightPt, float contentScale)
    : m_widthPt(widthPt),
      m_heightPt(heightPt),
      m_contentScale(contentScale > 0.0f ? contentScale : 1.0f)
{
}

void SdlEventTranslator::translate(const SDL_Event& event, IShellListener& listener)
{
    switch (event.type)
    {
        case SDL_QUIT:
            listener.onQuitRequested();
            break;
        case SDL_APP_LOWMEMORY:
            listener.onLowMemory();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            {
                listener.onFocusChanged(false);
            }
            else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            {
                listener.onFocusChanged(true);
            }
            else if (event.window.event == SDL_WINDOWEVENT_CLOSE)
            {
                listener.onQuitRequested();
            }
            break;
        case SDL_DISPLAYEVENT:
            if (event.display.event == SDL_DISPLAYEVENT_ORIENTATION)
            {
                listener.onDeviceOrientation(
                    DisplayOrientation(static_cast<std::int32_t>(event.display.data1)));
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
        {
            const TouchPhase phase = event.type == SDL_FINGERDOWN     ? TouchPhase::Began
                                     : event.type == SDL_FINGERMOTION ? TouchPhase::Moved
                                                                      : TouchPhase::Ended;
            listener.onTouch(phase, event.tfinger.x * m_widthPt, event.tfinger.y * m_heightPt,
                             static_cast<long>(event.tfinger.fingerId));
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
            translateMouse(event, listener);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        {
            if (event.key.repeat != 0)
            {
                break;
            }
            // The orientation keys turn the emulated device and never reach the game.
            if (const int orientation = OrientationKey(event.key.keysym.sym);
                orientation != DEVICE_ORIENTATION_UNKNOWN)
            {
                if (event.type == SDL_KEYDOWN)
                {
                    listener.onDeviceOrientation(orientation);
                }
                break;
            }
            KeyInput key;
            key.keyCode = engineKeyCode(event.key.keysym.sym);
            if (key.keyCode == 0)
            {
                break;
            }
            key.pressed = event.type == SDL_KEYDOWN;
            key.shift = (event.key.keysym.mod & KMOD_SHIFT) != 0;
            key.control = (event.key.keysym.mod & KMOD_CTRL) != 0;
            key.character = KeyCharacter(event.key.keysym.sym, key.shift);
            if (m_textInputActive && key.character >= ' ')
            {
                key.character = 0;
            }
            listener.onKey(key);
            break;
        }
        case SDL_TEXTINPUT:
            if (event.text.text[0] != '\0')
            {
                listener.onTextInput(event.text.text);
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (event.caxis.axis < GAMEPAD_AXIS_COUNT)
            {
                const float value = std::clamp(event.caxis.value / AXIS_RANGE, -1.0f, 1.0f);
                listener.onGamepadAxis(event.caxis.axis, value);
            }
            break;
        case SDL_CONTROLLERSENSORUPDATE:
            if (event.csensor.sensor == SDL_SENSOR_ACCEL)
            {
                // The pad's axes (x right, y up from the ground, z toward the player, m/s^2,
                // reading +g upward at rest) onto the handset lying face up, which reads the
                // pull of gravity (-1 g on the axis out of the screen).
                const float* data = event.csensor.data;
                listener.onAcceleration(-data[0] / SDL_STANDARD_GRAVITY,
                                        data[2] / SDL_STANDARD_GRAVITY,
                                        -data[1] / SDL_STANDARD_GRAVITY);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (event.cbutton.button < GAMEPAD_BUTTON_COUNT)
            {
                listener.onGamepadButton(event.cbutton.button,
                                         event.type == SDL_CONTROLLERBUTTONDOWN);
            }
            break;
        default:
            break;
    }
}

void SdlEventTranslator::translateMouse(const SDL_Event& event, IShellListener& listener)
{
    if (event.type == SDL_MOUSEWHEEL)
    {
        if (event.wheel.which != SDL_TOUCH_MOUSEID)
        {
            listener.onMouseWheel(event.wheel.preciseY);
        }
        return;
    }
    if (event.type == SDL_MOUSEMOTION)
    {
        if (event.motion.which == SDL_TOUCH_MOUSEID)
        {
            return;
        }
        listener.onMouseMove(event.motion.x, event.motion.y);
        if (m_mouseTouchDown)
        {
            listener.onTouch(TouchPhase::Moved, static_cast<float>(event.motion.x) / m_contentScale,
                             static_cast<float>(event.motion.y) / m_contentScale, MOUSE_TOUCH_ID);
        }
        return;
    }
    if (event.button.which == SDL_TOUCH_MOUSEID)
    {
        return;
    }
    const bool pressed = event.type == SDL_MOUSEBUTTONDOWN;
    MouseButton button = MouseButton::Left;
    if (event.button.button == SDL_BUTTON_RIGHT)
    {
        button = MouseButton::Right;
    }
    else if (event.button.button == SDL_BUTTON_MIDDLE)
    {
        button = MouseButton::Middle;
    }
    else if (event.button.button != SDL_BUTTON_LEFT)
    {
        return;
    }
    listener.onMouseButton(button, pressed, event.button.x, event.button.y);
    if (button != MouseButton::Left || pressed == m_mouseTouchDown)
    {
        return;
    }
    m_mouseTouchDown = pressed;
    listener.onTouch(pressed ? TouchPhase::Began : TouchPhase::Ended,
                     static_cast<float>(event.button.x) / m_contentScale,
                     static_cast<float>(event.button.y) / m_contentScale, MOUSE_TOUCH_ID);
}

}  // namespace platform
