#include "ferrix/io/IReadFile.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/IImageLoader.h"
#include "video/imageFileReading.h"
#include "video/pngDirectReading.h"
#include "video/pngErrorHandler.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

// Design note. libpng reports errors through png_cpexcept_error, which jumps back to the
// setjmp in loadImage. Nothing with a destructor lives in loadImage's frame after that point:
// the image and the row pointers are plain pointers, volatile so that their values survive
// the jump, and are released by hand on the error path. The plain files go first through a
// reader of their own (pngDirectReading.h), which hands anything else back to libpng.

namespace ferrix::video
{

namespace
{

constexpr core::u32 SIGNATURE_BYTES = 8;

void user_read_data_fcn(png_structp png, png_bytep data, png_size_t length)
{
    auto* file = static_cast<io::IReadFile*>(png_get_io_ptr(png));
    if (!detail::readExactly(file, data, length))
    {
        png_error(png, "Read Error");
    }
}

/// PNG files of any colour type and depth, decoded to 8-bit RGB or RGBA.
class CImageLoaderPng : public IImageLoader
{
public:
    /// direct: plain files are read without libpng.
    explicit CImageLoaderPng(bool direct) : m_direct(direct) {}

    bool isALoadableFileExtension(const char* fileName) const override
    {
        const char* extension = detail::lastExtension(fileName);
        return extension != nullptr &&
               (std::strcmp(extension, ".PNG") == 0 || std::strcmp(extension, ".png") == 0);
    }

    bool isALoadableFileFormat(io::IReadFile* file) const override
    {
        png_byte signature[SIGNATURE_BYTES];
        return file != nullptr && detail::readExactly(file, signature, SIGNATURE_BYTES) &&
               png_sig_cmp(signature, 0, SIGNATURE_BYTES) == 0;
    }

    boost::intrusive_ptr<CImage> loadImage(io::IReadFile* file) const override;

private:
    /// The file, from just past its signature, through libpng.
    static boost::intrusive_ptr<CImage> loadThroughLibpng(io::IReadFile* file);

    bool m_direct;
};

boost::intrusive_ptr<CImage> CImageLoaderPng::loadImage(io::IReadFile* file) const
{
    if (file == nullptr)
    {
        return nullptr;
    }
    const char* name = file->getFileName();
    png_byte signature[SIGNATURE_BYTES];
    if (!detail::readExactly(file, signature, SIGNATURE_BYTES))
    {
        os::Printer::log("LOAD PNG: can't read file\n", name, ELL_ERROR);
        return nullptr;
    }
    if (png_sig_cmp(signature, 0, SIGNATURE_BYTES) != 0)
    {
        os::Printer::log("LOAD PNG: not really a png\n", name, ELL_ERROR);
        return nullptr;
    }
    if (!m_direct)
    {
        return loadThroughLibpng(file);
    }
    const long start = file->getPos();
    if (boost::intrusive_ptr<CImage> image = detail::readPlainPng(file))
    {
        return image;
    }
    if (!file->seek(start))
    {
        os::Printer::log("LOAD PNG: can't read file\n", name, ELL_ERROR);
        return nullptr;
    }
    return loadThroughLibpng(file);
}

boost::intrusive_ptr<CImage> CImageLoaderPng::loadThroughLibpng(io::IReadFile* file)
{
    const char* name = file->getFileName();
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, detail::png_cpexcept_error, nullptr);
    if (png == nullptr)
    {
        os::Printer::log("LOAD PNG: Internal PNG create read struct failure\n", name, ELL_ERROR);
        return nullptr;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        os::Printer::log("LOAD PNG: Internal PNG create info struct failure\n", name, ELL_ERROR);
        png_destroy_read_struct(&png, nullptr, nullptr);
        return nullptr;
    }

    CImage* volatile image = nullptr;
    png_bytep* volatile rows = nullptr;
    if (setjmp(png_jmpbuf(png)) != 0)
    {
        png_destroy_read_struct(&png, &info, nullptr);
        FerrixFree(rows);
        if (image != nullptr)
        {
            image->drop();
        }
        return nullptr;
    }

    png_set_read_fn(png, file, user_read_data_fcn);
    // Every chunk's CRC is still checked; the second checksum over the whole inflated stream
    // would only repeat that check at the cost of a pass over every pixel byte.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    png_set_sig_bytes(png, SIGNATURE_BYTES);
    png_read_info(png, info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
    // Deflate expands its input at most MAX_DEFLATE_RATIO times: stored rows (each with its
    // filter byte) that the rest of the file cannot hold are refused before anything is made.
    const core::u64 storedBytes =
        (static_cast<core::u64>(png_get_rowbytes(png, info)) + 1) * height;
    if (storedBytes > detail::MAX_DEFLATE_RATIO * detail::remainingBytes(file))
    {
        os::Printer::log("PNG image larger than its data", name, ELL_ERROR);
        longjmp(png_jmpbuf(png), 1);
    }

    if (colourType == PNG_COLOR_TYPE_PALETTE)
    {
        png_set_palette_to_rgb(png);
    }
    if (bitDepth < 8)
    {
        if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        {
            png_set_expand_gray_1_2_4_to_8(png);
        }
        else
        {
            png_set_packing(png);
        }
    }
    if (png_get_valid(png, info, PNG_INFO_tRNS) != 0)
    {
        png_set_tRNS_to_alpha(png);
    }
    if (bitDepth == 16)
    {
        png_set_strip_16(png);
    }
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
    {
        png_set_gray_to_rgb(png);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);

    const E_PIXEL_FORMAT format =
        colourType == PNG_COLOR_TYPE_RGB_ALPHA ? EPF_R8G8B8A8 : EPF_R8G8B8;
    const core::u64 pitch = static_cast<core::u64>(width) * (format == EPF_R8G8B8A8 ? 4 : 3);
    if (pitch * height > MAX_IMAGE_BYTES || width > 0x7fffffff || height > 0x7fffffff)
    {
        png_error(png, "image too large");
    }
    // The transforms above always give 8-bit RGB or RGBA rows; anything else would not fit.
    if (bitDepth != 8 || png_get_rowbytes(png, info) != pitch)
    {
        png_error(png, "unexpected row layout");
    }
    image = new (memory::EMH_DEFAULT)
        CImage(format, core::dimension2d<core::s32>(static_cast<core::s32>(width),
                                                    static_cast<core::s32>(height)));
    image->grab();
    if (image->getData() == nullptr)
    {
        os::Printer::log("LOAD PNG: Internal PNG create image struct failure\n", name, ELL_ERROR);
        png_error(png, "no image");
    }
    rows = static_cast<png_bytep*>(FerrixAlloc(sizeof(png_bytep) * height, memory::EMH_DEFAULT));
    if (rows == nullptr)
    {
        os::Printer::log("LOAD PNG: Internal PNG create row pointers failure\n", name, ELL_ERROR);
        png_error(png, "no row pointers");
    }
    for (png_uint_32 y = 0; y < height; ++y)
    {
        rows[y] = image->getData() + y * pitch;
    }
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    FerrixFree(rows);

    boost::intrusive_ptr<CImage> result(image);
    image->drop();
    return result;
}

}  // namespace

boost::intrusive_ptr<IImageLoader> createImageLoaderPNG()
{
    return adopt<IImageLoader>(new (memory::EMH_DEFAULT) CImageLoaderPng(true));
}

boost::intrusive_ptr<IImageLoader> detail::createImageLoaderPNGByLibpng()
{
    return adopt<IImageLoader>(new (memory::EMH_DEFAULT) CImageLoaderPng(false));
}

}  // namespace ferrix::video
