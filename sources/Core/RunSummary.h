#pragma once

#include <string>

class Application;

/// The state on top of the application's stack as the run's summary line and a driving program
/// name it: the level's load step and row with the hero's kills, loot, weapon and place, or the
/// menu a menu state shows (over a level, with the hero's part too), each with the multiplayer
/// session when one is running.
[[nodiscard]] std::string TopStateName(const Application& application);
