#include "ferrix/io/IWriteFile.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/IImageWriter.h"
#include "ferrix/video/pixelFormatConversion.h"
#include "video/SExcessProcessBuffer.h"
#include "video/imageFileReading.h"
#include "video/jpegErrorManager.h"

#include <cstring>

// Design note. Rows are converted one at a time into a process buffer and handed to libjpeg,
// which writes through a 4096-byte destination buffer into the file. A libjpeg error, including
// a failed file write, jumps back to writeImage, which destroys the compressor and fails.

namespace ferrix::video
{

namespace
{

constexpr std::size_t OUTPUT_BUFFER_BYTES = 4096;

struct SDestination
{
    jpeg_destination_mgr pub;
    io::IWriteFile* file;
    JOCTET* buffer;
};

void jpeg_init_destination(j_compress_ptr cinfo)
{
    auto* destination = reinterpret_cast<SDestination*>(cinfo->dest);
    destination->pub.next_output_byte = destination->buffer;
    destination->pub.free_in_buffer = OUTPUT_BUFFER_BYTES;
}

boolean jpeg_empty_output_buffer(j_compress_ptr cinfo)
{
    auto* destination = reinterpret_cast<SDestination*>(cinfo->dest);
    if (destination->file->write(destination->buffer, OUTPUT_BUFFER_BYTES) !=
        static_cast<core::s32>(OUTPUT_BUFFER_BYTES))
    {
        ERREXIT(cinfo, JERR_FILE_WRITE);
    }
    destination->pub.next_output_byte = destination->buffer;
    destination->pub.free_in_buffer = OUTPUT_BUFFER_BYTES;
    return TRUE;
}

void jpeg_term_destination(j_compress_ptr cinfo)
{
    auto* destination = reinterpret_cast<SDestination*>(cinfo->dest);
    const std::size_t used = OUTPUT_BUFFER_BYTES - destination->pub.free_in_buffer;
    if (used > 0 && destination->file->write(destination->buffer, static_cast<core::u32>(used)) !=
                        static_cast<core::s32>(used))
    {
        ERREXIT(cinfo, JERR_FILE_WRITE);
    }
}

/// Baseline RGB JPEG files.
class CImageWriterJPG : public IImageWriter
{
public:
    bool isAWriteableFileExtension(const char* fileName) const override
    {
        const char* extension = detail::lastExtension(fileName);
        return extension != nullptr &&
               (std::strcmp(extension, ".jpg") == 0 || std::strcmp(extension, ".jpeg") == 0 ||
                std::strcmp(extension, ".JPG") == 0 || std::strcmp(extension, ".JPEG") == 0);
    }

    bool writeImage(io::IWriteFile* file, const boost::intrusive_ptr<CImage>& image,
                    unsigned quality) const override;
};

bool CImageWriterJPG::writeImage(io::IWriteFile* file, const boost::intrusive_ptr<CImage>& image,
                                 unsigned quality) const
{
    if (file == nullptr || !image || image->getData() == nullptr ||
        pixel_format::isCompressed(image->getColorFormat()))
    {
        return false;
    }
    const auto width = static_cast<core::u32>(image->getDimension().width);
    const auto height = static_cast<core::u32>(image->getDimension().height);
    const detail::SExcessProcessBuffer row(static_cast<core::u64>(width) * 3);
    if (row.get() == nullptr)
    {
        return false;
    }

    jpeg_compress_struct cinfo;
    detail::SJpegErrorManager errors;
    cinfo.err = detail::setupJpegErrorManager(errors);
    if (setjmp(errors.jump) != 0)
    {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    auto* destination = static_cast<SDestination*>((*cinfo.mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_PERMANENT, sizeof(SDestination)));
    destination->buffer = static_cast<JOCTET*>((*cinfo.mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_PERMANENT, OUTPUT_BUFFER_BYTES));
    destination->file = file;
    destination->pub.init_destination = jpeg_init_destination;
    destination->pub.empty_output_buffer = jpeg_empty_output_buffer;
    destination->pub.term_destination = jpeg_term_destination;
    cinfo.dest = &destination->pub;

    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality == 0 ? 75 : static_cast<int>(quality), TRUE);
    jpeg_start_compress(&cinfo, TRUE);

    const E_PIXEL_FORMAT format = image->getColorFormat();
    for (core::u32 y = 0; y < height; ++y)
    {
        const core::u8* source = image->getData() + static_cast<core::u64>(y) * image->getPitch();
        if (!pixel_format::convert(format, source, image->getPitch(), EPF_R8G8B8, row.get(), 0,
                                   width, 1, false))
        {
            jpeg_destroy_compress(&cinfo);
            return false;
        }
        JSAMPROW rowPointer = row.get();
        jpeg_write_scanlines(&cinfo, &rowPointer, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

}  // namespace

boost::intrusive_ptr<IImageWriter> createImageWriterJPG()
{
    return adopt<IImageWriter>(new (memory::EMH_DEFAULT) CImageWriterJPG());
}

}  // namespace ferrix::video
