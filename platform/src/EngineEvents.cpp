#include "platform/EngineEvents.h"

namespace platform
{

ferrix::SEvent EngineKeyEvent(const KeyInput& key)
{
    ferrix::SEvent event{};
    event.EventType = ferrix::EET_KEY_INPUT_EVENT;
    event.KeyInput.Char = key.character;
    event.KeyInput.Key = key.keyCode;
    event.KeyInput.PressedDown = key.pressed;
    event.KeyInput.Shift = key.shift;
    event.KeyInput.Control = key.control;
    return event;
}

ferrix::SEvent EngineMouseEvent(ferrix::core::s32 kind, int xPx, int yPx, float wheel)
{
    ferrix::SEvent event{};
    event.EventType = ferrix::EET_MOUSE_INPUT_EVENT;
    event.MouseInput.X = xPx;
    event.MouseInput.Y = yPx;
    event.MouseInput.Wheel = wheel;
    event.MouseInput.Event = kind;
    return event;
}

}  // namespace platform
