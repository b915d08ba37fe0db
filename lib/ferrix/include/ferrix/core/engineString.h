#pragma once

#include "ferrix/core/SAllocator.h"

#include <string>

namespace ferrix::core
{

/// The engine's narrow string: the standard string over the engine allocator.
using stringc = std::basic_string<char, std::char_traits<char>, SAllocator<char>>;

/// The engine's wide string (4-byte characters on this platform).
using stringw = std::basic_string<wchar_t, std::char_traits<wchar_t>, SAllocator<wchar_t>>;

}  // namespace ferrix::core
