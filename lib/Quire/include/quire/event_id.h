#pragma once

#include <cstdint>

namespace quire
{

/// An event delivered to ActionScript objects: its kind and, for key events, the key code.
struct event_id
{
    enum id_code : std::uint8_t
    {
        INVALID = 0,
        PRESS,
        RELEASE,
        RELEASE_OUTSIDE,
        ROLL_OVER,
        ROLL_OUT,
        DRAG_OVER,
        DRAG_OUT,
        KEY_PRESS,
        INITIALIZE,
        LOAD,
        UNLOAD,
        ENTER_FRAME,
        MOUSE_DOWN,
        MOUSE_UP,
        MOUSE_MOVE,
        KEY_DOWN,
        KEY_UP,
        DATA,
        CONSTRUCT,
        SETFOCUS,
        KILLFOCUS,
        LOAD_COMPLETE,
        LOAD_ERROR,
        LOAD_INIT,
        LOAD_PROGRESS,
        LOAD_START,
        EVENT_COUNT
    };

    /// The name of the ActionScript handler of the event ("onPress", "onEnterFrame" ...);
    /// "INVALID" for an id outside the table.
    const char* get_function_name() const;

    id_code m_id = INVALID;
    std::uint8_t m_key_code = 0;
};

}  // namespace quire
