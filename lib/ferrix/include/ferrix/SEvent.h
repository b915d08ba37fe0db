#pragma once

#include "ferrix/core/types.h"

namespace ferrix
{

/// Kinds of engine events.
enum EEVENT_TYPE
{
    EET_GUI_EVENT = 0,
    EET_MOUSE_INPUT_EVENT = 1,
    EET_KEY_INPUT_EVENT = 2,
    EET_LOG_TEXT_EVENT = 3,
    EET_USER_EVENT = 4
};

/// An engine event handed to an IEventReceiver.
struct SEvent
{
    /// A line the engine logger passes on; the text lives only during the call.
    struct SLogEvent
    {
        const char* Text;
        core::s32 Level;
    };

    core::s32 EventType;
    union
    {
        SLogEvent LogEvent;
    };
};

}  // namespace ferrix
