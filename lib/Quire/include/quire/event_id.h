#pragma once

#include "quire/array.h"

#include <cstdint>

namespace quire
{

class as_object;
class as_value;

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
    /// The spelling without the underscore the menus also use ("onRollOver" for
    /// "onRoll_Over"); null for the kinds whose name has none.
    const char* get_function_alias() const;
    /// The handler member of object under either spelling (own members, built-ins and
    /// prototypes; not the children of a clip); false when it has none.
    bool find_handler(as_object* object, as_value* handler) const;
    /// Calls object's handler with the event's arguments (argument 0 first) in object's
    /// environment, or a fresh one; true when the member exists, function or not.
    bool call_handler(as_object* object) const;

    id_code m_id = INVALID;
    std::uint8_t m_key_code = 0;
    /// The handler's arguments, or null for none; not owned.
    const array<as_value>* m_args = nullptr;
};

}  // namespace quire
