#pragma once

#include <png.h>

// libpng error handling shared by the PNG loader and writer.
namespace ferrix::video::detail
{

/// libpng's error callback: logs message and jumps back to the setjmp of the running call, so
/// it never returns. Each caller keeps nothing with a destructor in the frame it jumps to.
[[noreturn]] void png_cpexcept_error(png_structp png, png_const_charp message);

}  // namespace ferrix::video::detail
