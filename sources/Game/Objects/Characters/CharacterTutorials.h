#pragma once

#include <cstddef>

class Character;

/// Starts the level script named name when one of the loaded sets has it.
void StartLevelScript(const char* name);

/// In an offline game that player plays on the first difficulty, starts the level script of
/// the settings' tutorial flag while the flag is set, then clears the flag and saves the
/// settings when clear is true (otherwise the tutorial's own menu clears it); whether the
/// tutorial was due.
bool StartTutorialOnce(const Character& player, std::size_t flag, const char* script, bool clear);
