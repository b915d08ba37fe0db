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

}  // namespace

jpeg_error_mgr* setupJpegErrorManager(SJpegErrorManager& manager)
{
    jpeg_error_mgr* err = jpeg_std_error(&manager.pub);
    err->error_exit = error_exit;
    err->output_message = output_message;
    return err;
}

}  // namespace ferrix::video::detail
