#pragma once

#include <cstdint>

class Character;

/// The hero of local player index: acts only for an index from 0 to below the player count
/// whose record has a character. Null otherwise (or without a player manager); not owned.
Character* NativeHero(std::int32_t index);

/// The text of string id as the string manager stores it; "" without the text or the manager.
/// Valid until the text pack changes.
const char* NativeText(std::int32_t stringId);

/// The localised name of a row of the level list; "" for a row outside the list or without the
/// list. Valid until the text pack changes.
const char* NativeLevelName(std::int32_t row);

/// Sets or clears the pinch-zoom lock of the level camera; nothing while the zoom handler has
/// no camera (or there is no handler).
void SetLevelZoomLocked(bool locked);
