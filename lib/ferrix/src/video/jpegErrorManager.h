#pragma once

#include <csetjmp>

// jpeglib.h needs size_t and FILE declared before it; jerror.h needs jpeglib.h.
// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

// libjpeg error handling shared by the JPEG loader and writer: messages go to the engine log
// and a fatal error jumps back to the setjmp of the call that set the manager up.
namespace ferrix::video::detail
{

/// libjpeg's error manager followed by the jump target of the running call.
struct SJpegErrorManager
{
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

/// Fills manager with libjpeg's standard handlers, error_exit and output_message replaced.
jpeg_error_mgr* setupJpegErrorManager(SJpegErrorManager& manager);

}  // namespace ferrix::video::detail
