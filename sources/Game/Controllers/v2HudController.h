#pragma once

#include "Game/Controllers/v2Controller.h"

/// The touch HUD's place among the local player's sub-controllers. The HUD itself sends its
/// stick, interact and move orders, and its skill, spell and potion buttons, to the player's
/// mixed controller; this one adds nothing of its own.
class v2HudController : public v2Controller
{
public:
    /// controllable is the mixed controller's side (not owned, not null).
    explicit v2HudController(v2Controllable* controllable) : v2Controller(controllable) {}
};
