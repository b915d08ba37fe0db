#pragma once

#include "ferrix/core/engineString.h"
#include "ferrix/gui/widenExternalText.h"

#include <string>

namespace ferrix::gui
{

/// The UTF-8 form of count characters of text; characters that are no Unicode scalar value
/// become U+FFFD.
std::string narrowToUTF8(const wchar_t* text, std::size_t count);

}  // namespace ferrix::gui
