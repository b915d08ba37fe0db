#pragma once

#include "ferrix/core/types.h"
#include "ferrix/gui/EGUIEventKind.h"

namespace ferrix
{
namespace gui
{
class IGUIElement;
}  // namespace gui

/// Kinds of engine events.
enum EEVENT_TYPE
{
    EET_GUI_EVENT = 0,
    EET_MOUSE_INPUT_EVENT = 1,
    EET_KEY_INPUT_EVENT = 2,
    EET_LOG_TEXT_EVENT = 3,
    EET_USER_EVENT = 4
};

/// What a mouse input event reports.
enum EMOUSE_INPUT_EVENT
{
    EMIE_LMOUSE_PRESSED_DOWN = 0,
    EMIE_RMOUSE_PRESSED_DOWN = 1,
    EMIE_MMOUSE_PRESSED_DOWN = 2,
    EMIE_LMOUSE_LEFT_UP = 3,
    EMIE_RMOUSE_LEFT_UP = 4,
    EMIE_MMOUSE_LEFT_UP = 5,
    EMIE_MOUSE_MOVED = 6,
    EMIE_MOUSE_WHEEL = 7
};

/// Key codes the engine reports that the game treats specially.
enum EKEY_CODE
{
    KEY_BACK = 0x08,
    KEY_TAB = 9,
    KEY_RETURN = 0x0D,
    KEY_ESCAPE = 0x1B,
    KEY_SPACE = 0x20,
    KEY_PRIOR = 0x21,
    KEY_NEXT = 0x22,
    KEY_END = 0x23,
    KEY_HOME = 0x24,
    KEY_LEFT = 0x25,
    KEY_UP = 0x26,
    KEY_RIGHT = 0x27,
    KEY_DOWN = 0x28,
    KEY_OEM_7 = 222
};

/// An engine event handed to an IEventReceiver.
struct SEvent
{
    /// A GUI element reports something; posters set only these fields.
    struct SGUIEvent
    {
        /// The element that posts or is concerned (not held).
        gui::IGUIElement* Caller;
        /// The other element concerned (old or new focus), else null (not held).
        gui::IGUIElement* Element;
        gui::EGUI_EVENT_KIND Kind;
    };

    /// A line the engine logger passes on; the text lives only during the call.
    struct SLogEvent
    {
        const char* Text;
        core::s32 Level;
    };

    /// Pointer input in window pixels.
    struct SMouseInput
    {
        core::s32 X;
        core::s32 Y;
        /// Wheel movement, positive away from the user; only for EMIE_MOUSE_WHEEL.
        core::f32 Wheel;
        /// An EMOUSE_INPUT_EVENT value.
        core::s32 Event;
    };

    /// A key press or release.
    struct SKeyInput
    {
        /// The character the key produces, 0 when none.
        core::u32 Char;
        /// An EKEY_CODE value or another platform key code.
        core::u32 Key;
        bool PressedDown;
        bool Shift;
        bool Control;
    };

    /// An EEVENT_TYPE value; selects the member of the union below.
    core::s32 EventType;
    union
    {
        SGUIEvent GUIEvent;
        SLogEvent LogEvent;
        SMouseInput MouseInput;
        SKeyInput KeyInput;
    };
};

}  // namespace ferrix
