#pragma once

#include "ferrix/SEvent.h"

namespace platform
{
struct KeyInput;
}

namespace ferrix
{

/// The engine's key event for a key the platform's window reported.
[[nodiscard]] SEvent EngineKeyEvent(const platform::KeyInput& key);
/// The engine's mouse event of kind (an EMOUSE_INPUT_EVENT) at (xPx, yPx) with wheel.
[[nodiscard]] SEvent EngineMouseEvent(core::s32 kind, int xPx, int yPx, float wheel = 0.0f);

}  // namespace ferrix
