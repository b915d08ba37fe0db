#include "video/pngErrorHandler.h"

#include "ferrix/os/Printer.h"

#include <csetjmp>

namespace ferrix::video::detail
{

void png_cpexcept_error(png_structp png, png_const_charp message)
{
    os::Printer::log("PNG FATAL ERROR", message, ELL_ERROR);
    longjmp(png_jmpbuf(png), 1);
}

}  // namespace ferrix::video::detail
