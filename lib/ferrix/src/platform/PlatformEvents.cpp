#include "ferrix/PlatformEvents.h"

#include "platform/KeyCodes.h"
#include "platform/ShellEvents.h"

namespace ferrix
{

// The platform reports keys in the numbering of the engine's key codes.
static_assert(platform::KEY_BACK == KEY_BACK && platform::KEY_TAB == KEY_TAB &&
              platform::KEY_RETURN == KEY_RETURN && platform::KEY_ESCAPE == KEY_ESCAPE &&
              platform::KEY_SPACE == KEY_SPACE && platform::KEY_PRIOR == KEY_PRIOR &&
              platform::KEY_NEXT == KEY_NEXT && platform::KEY_END == KEY_END &&
              platform::KEY_HOME == KEY_HOME && platform::KEY_LEFT == KEY_LEFT &&
              platform::KEY_UP == KEY_UP && platform::KEY_RIGHT == KEY_RIGHT &&
              platform::KEY_DOWN == KEY_DOWN && platform::KEY_OEM_7 == KEY_OEM_7);

SEvent EngineKeyEvent(const platform::KeyInput& key)
{
    SEvent event{};
    event.EventType = EET_KEY_INPUT_EVENT;
    event.KeyInput.Char = key.character;
    event.KeyInput.Key = key.keyCode;
    event.KeyInput.PressedDown = key.pressed;
    event.KeyInput.Shift = key.shift;
    event.KeyInput.Control = key.control;
    return event;
}

SEvent EngineMouseEvent(core::s32 kind, int xPx, int yPx, float wheel)
{
    SEvent event{};
    event.EventType = EET_MOUSE_INPUT_EVENT;
    event.MouseInput.X = xPx;
    event.MouseInput.Y = yPx;
    event.MouseInput.Wheel = wheel;
    event.MouseInput.Event = kind;
    return event;
}

}  // namespace ferrix
