#include "video/jpegErrorManager.h"

#include "ferrix/os/Printer.h"

namespace ferrix::video::detail
{

namespace
{

void output_message(j_common_ptr cinfo)
{
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    os::Printer::log("JPEG FATAL ERROR", message, ELL_ERROR);
}

[[noreturn]] void error_exit(j_common_ptr cinfo)
{
    (*cinfo->err->output_message)(cinfo);
    std::longjmp(reinterpret_cast<SJpegErrorManager*>(cinfo->err)->jump, 1);
}

/// Warnings are logged as such. The two that say the compressed data stopped before the image
/// was complete are errors: the library would fill the rest with grey and report success.
void emit_message(j_common_ptr cinfo, int level)
{
    if (level >= 0)
    {
        return;
    }
    jpeg_error_mgr* err = cinfo->err;
    if (err->msg_code == JWRN_JPEG_EOF || err->msg_code == JWRN_HIT_MARKER)
    {
        error_exit(cinfo);
    }
    char message[JMSG_LENGTH_MAX];
    (*err->format_message)(cinfo, message);
    os::Printer::log("JPEG warning", message, ELL_WARNING);
    ++err->num_warnings;
}

}  // namespace

jpeg_error_mgr* setupJpegErrorManager(SJpegErrorManager& manager)
{
    jpeg_error_mgr* err = jpeg_std_error(&manager.pub);
    err->error_exit = error_exit;
    err->output_message = output_message;
    err->emit_message = emit_message;
    return err;
}

}  // namespace ferrix::video::detail
