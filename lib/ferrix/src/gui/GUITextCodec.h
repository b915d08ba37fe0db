#pragma once

#include "ferrix/core/engineString.h"

#include <string>

namespace ferrix::gui
{

/// The GUI text of 8-bit text from outside (the clipboard, typed input): UTF-8 when the whole
/// text is well-formed UTF-8, otherwise each byte as an unsigned character (Latin-1), so no
/// byte ever turns into a negative character. Null reads as empty.
core::stringw widenExternalText(const char* text);

/// The UTF-8 form of count characters of text; characters that are no Unicode scalar value
/// become U+FFFD.
std::string narrowToUTF8(const wchar_t* text, std::size_t count);

}  // namespace ferrix::gui
