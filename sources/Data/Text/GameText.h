#pragma once

#include <cstdint>
#include <string>

/// The game's text stringId with its number escape filled with value: what the HUD floats and
/// the reward lists write. Empty when the application has no string manager or no such text.
std::string GameTextWithNumber(std::int32_t stringId, std::int32_t value);
