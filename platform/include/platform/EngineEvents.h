#pragma once

#include "platform/ShellEvents.h"

#include "ferrix/SEvent.h"

namespace platform
{

/// The engine's key event for a key of the window.
ferrix::SEvent EngineKeyEvent(const KeyInput& key);
/// The engine's mouse event of kind (an EMOUSE_INPUT_EVENT) at (xPx, yPx) with wheel.
ferrix::SEvent EngineMouseEvent(ferrix::core::s32 kind, int xPx, int yPx, float wheel = 0.0f);

}  // namespace platform
