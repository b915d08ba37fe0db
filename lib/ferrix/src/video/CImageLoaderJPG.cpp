#include "ferrix/io/IReadFile.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/IImageLoader.h"
#include "video/imageFileReading.h"
#include "video/jpegErrorManager.h"

#include <cstring>

// Design note. The whole file is read into memory and decoded from there. libjpeg's fatal
// errors jump back to the setjmp in loadImage; after that point the frame holds only plain
// pointers (volatile where they change), released by hand on the error path. Running out of
// data is an error: the source manager never lets libjpeg read past the file's bytes.

namespace ferrix::video
{

namespace
{

void init_source(j_decompress_ptr) {}

boolean fill_input_buffer(j_decompress_ptr cinfo)
{
    // The whole file is already in the buffer: asking for more means the data ended early.
    ERREXIT(cinfo, JERR_INPUT_EOF);
    return TRUE;
}

void skip_input_data(j_decompress_ptr cinfo, long count)
{
    jpeg_source_mgr* source = cinfo->src;
    if (count <= 0)
    {
        return;
    }
    if (static_cast<std::size_t>(count) > source->bytes_in_buffer)
    {
        ERREXIT(cinfo, JERR_INPUT_EOF);
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= static_cast<std::size_t>(count);
}

void term_source(j_decompress_ptr) {}

/// JPEG files, decoded to R8G8B8.
class CImageLoaderJPG : public IImageLoader
{
public:
    bool isALoadableFileExtension(const char* fileName) const override
    {
        return detail::nameContains(fileName, ".jpg", ".JPG");
    }

    bool isALoadableFileFormat(io::IReadFile* file) const override
    {
        char bytes[10];
        if (file == nullptr || file->getSize() <= 5 || !detail::readExactly(file, bytes, 10))
        {
            return false;
        }
        return std::memcmp(bytes + 6, "JFIF", 4) == 0 || std::memcmp(bytes + 6, "FIFJ", 4) == 0;
    }

    boost::intrusive_ptr<CImage> loadImage(io::IReadFile* file) const override;
};

boost::intrusive_ptr<CImage> CImageLoaderJPG::loadImage(io::IReadFile* file) const
{
    if (file == nullptr)
    {
        return nullptr;
    }
    const char* name = file->getFileName();
    const core::u64 fileSize = detail::remainingBytes(file);
    if (fileSize == 0 || fileSize > MAX_IMAGE_BYTES)
    {
        os::Printer::log("JPEG file empty or too large", name, ELL_ERROR);
        return nullptr;
    }
    core::u8* const input = static_cast<core::u8*>(
        FerrixAlloc(static_cast<std::size_t>(fileSize), memory::EMH_DEFAULT));
    if (!detail::readExactly(file, input, fileSize))
    {
        FerrixFree(input);
        os::Printer::log("Truncated JPEG file", name, ELL_ERROR);
        return nullptr;
    }

    jpeg_decompress_struct cinfo;
    detail::SJpegErrorManager errors;
    cinfo.err = detail::setupJpegErrorManager(errors);
    core::u8* volatile output = nullptr;
    if (setjmp(errors.jump) != 0)
    {
        jpeg_destroy_decompress(&cinfo);
        FerrixFree(output);
        FerrixFree(input);
        return nullptr;
    }
    jpeg_create_decompress(&cinfo);

    jpeg_source_mgr source;
    source.next_input_byte = input;
    source.bytes_in_buffer = static_cast<std::size_t>(fileSize);
    source.init_source = init_source;
    source.fill_input_buffer = fill_input_buffer;
    source.skip_input_data = skip_input_data;
    source.resync_to_restart = jpeg_resync_to_restart;
    source.term_source = term_source;
    cinfo.src = &source;

    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    cinfo.out_color_components = 3;
    cinfo.do_fancy_upsampling = FALSE;
    // The size is checked before jpeg_start_decompress: for progressive files the library
    // allocates coefficient buffers for the whole image there. The same bound caps what the
    // library may allocate for itself. Rows are sized in 64 bits, so wide images need no limit
    // of their own.
    const core::u64 headerBytes =
        static_cast<core::u64>(cinfo.image_width) * cinfo.image_height * 3;
    if (headerBytes == 0 || headerBytes > MAX_IMAGE_BYTES)
    {
        os::Printer::log("JPEG image empty or too large", name, ELL_ERROR);
        jpeg_destroy_decompress(&cinfo);
        FerrixFree(input);
        return nullptr;
    }
    // Huffman coding spends at least one bit on each 8 x 8 block of the full-resolution
    // component in its DC scan: an image with more blocks than the file has bits is refused.
    const core::u64 blocks = ((static_cast<core::u64>(cinfo.image_width) + 7) / 8) *
                             ((static_cast<core::u64>(cinfo.image_height) + 7) / 8);
    if (!cinfo.arith_code && blocks > fileSize * 8)
    {
        os::Printer::log("JPEG image larger than its data", name, ELL_ERROR);
        jpeg_destroy_decompress(&cinfo);
        FerrixFree(input);
        return nullptr;
    }
    cinfo.mem->max_memory_to_use = static_cast<long>(2 * MAX_IMAGE_BYTES);
    jpeg_start_decompress(&cinfo);

    const core::u64 pitch = static_cast<core::u64>(cinfo.output_width) * 3;
    const core::u64 bytes = pitch * cinfo.output_height;
    if (bytes == 0 || bytes > MAX_IMAGE_BYTES || cinfo.output_components != 3)
    {
        os::Printer::log("JPEG image empty or too large", name, ELL_ERROR);
        jpeg_destroy_decompress(&cinfo);
        FerrixFree(input);
        return nullptr;
    }
    output = new (memory::EMH_DEFAULT) core::u8[bytes];
    while (cinfo.output_scanline < cinfo.output_height)
    {
        JSAMPROW row = output + pitch * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    const core::dimension2d<core::s32> size(static_cast<core::s32>(cinfo.output_width),
                                            static_cast<core::s32>(cinfo.output_height));
    jpeg_destroy_decompress(&cinfo);
    FerrixFree(input);
    return new (memory::EMH_DEFAULT) CImage(EPF_R8G8B8, size, output, true, true);
}

}  // namespace

boost::intrusive_ptr<IImageLoader> createImageLoaderJPG()
{
    return adopt<IImageLoader>(new (memory::EMH_DEFAULT) CImageLoaderJPG());
}

}  // namespace ferrix::video
