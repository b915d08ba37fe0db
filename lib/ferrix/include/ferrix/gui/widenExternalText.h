#pragma once

#include "ferrix/core/engineString.h"

namespace ferrix::gui
{

/// The GUI text of 8-bit text from outside (the clipboard, typed input, game data): UTF-8 when
/// the whole text is well-formed UTF-8, otherwise each byte as an unsigned character (Latin-1),
/// so no byte ever turns into a negative character. Null reads as empty.
core::stringw widenExternalText(const char* text);

}  // namespace ferrix::gui
