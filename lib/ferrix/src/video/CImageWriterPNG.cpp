#include "ferrix/io/IWriteFile.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/IImageWriter.h"
#include "ferrix/video/pixelFormatConversion.h"
#include "video/imageFileReading.h"
#include "video/pngErrorHandler.h"

#include <png.h>

#include <csetjmp>

// Design note. As in the PNG loader, libpng errors jump back to the setjmp in writeImage; the
// converted pixels and the row pointers are plain volatile pointers released by hand.

namespace ferrix::video
{

namespace
{

void user_write_data_fcn(png_structp png, png_bytep data, png_size_t length)
{
    auto* file = static_cast<io::IWriteFile*>(png_get_io_ptr(png));
    if (length > 0x7fffffff ||
        file->write(data, static_cast<core::u32>(length)) != static_cast<core::s32>(length))
    {
        png_error(png, "Write Error");
    }
}

void user_flush_data_fcn(png_structp png)
{
    static_cast<io::IWriteFile*>(png_get_io_ptr(png))->flush();
}

/// libpng transforms that turn the stored byte order of format into PNG's.
int transformsFor(E_PIXEL_FORMAT format)
{
    switch (format)
    {
        case EPF_A8R8G8B8:
        case EPF_A8L8:
            return PNG_TRANSFORM_SWAP_ALPHA;
        case EPF_B8G8R8A8:
        case EPF_B8G8R8:
            return PNG_TRANSFORM_BGR;
        case EPF_A8B8G8R8:
            return PNG_TRANSFORM_SWAP_ALPHA | PNG_TRANSFORM_BGR;
        case EPF_L16:
            // PNG samples are big-endian.
            return PNG_TRANSFORM_SWAP_ENDIAN;
        default:
            return PNG_TRANSFORM_IDENTITY;
    }
}

/// PNG files of 8-bit grey, grey-alpha, RGB or RGBA pixels, or 16-bit grey.
class CImageWriterPNG : public IImageWriter
{
public:
    bool isAWriteableFileExtension(const char* fileName) const override
    {
        return detail::nameContains(fileName, ".png", ".PNG");
    }

    bool writeImage(io::IWriteFile* file, const boost::intrusive_ptr<CImage>& image,
                    unsigned quality) const override;
};

bool CImageWriterPNG::writeImage(io::IWriteFile* file, const boost::intrusive_ptr<CImage>& image,
                                 unsigned /*quality*/) const
{
    if (file == nullptr || !image || image->getData() == nullptr)
    {
        return false;
    }
    const char* name = file->getFileName();
    const E_PIXEL_FORMAT sourceFormat = image->getColorFormat();
    const core::u32 sourceFlags = pixel_format::getDesc(sourceFormat).Flags;
    if ((sourceFlags & (EPFF_FLOAT | EPFF_COMPRESSED | EPFF_DEPTH | EPFF_STENCIL)) != 0 ||
        sourceFormat >= EPF_UNKNOWN)
    {
        os::Printer::log("PGNWriter: can only handle fixed bit width RGB/L+A formats", name,
                         ELL_ERROR);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr,
                                              detail::png_cpexcept_error, nullptr);
    if (png == nullptr)
    {
        os::Printer::log("PNGWriter: Internal PNG create write struct failure\n", name, ELL_ERROR);
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        os::Printer::log("PNGWriter: Internal PNG create info struct failure\n", name, ELL_ERROR);
        png_destroy_write_struct(&png, nullptr);
        return false;
    }

    const auto width = static_cast<core::u32>(image->getDimension().width);
    const auto height = static_cast<core::u32>(image->getDimension().height);
    core::u8* volatile converted = nullptr;
    png_bytep* volatile rows = nullptr;
    if (setjmp(png_jmpbuf(png)) != 0)
    {
        png_destroy_write_struct(&png, &info);
        FerrixFree(rows);
        FerrixFree(converted);
        return false;
    }
    png_set_write_fn(png, file, user_write_data_fcn, user_flush_data_fcn);

    // Packed pixels, and A8 whose one byte cannot be an RGBA pixel, become 8-bit RGB(A).
    E_PIXEL_FORMAT format = sourceFormat;
    const core::u8* pixels = image->getData();
    core::u32 pitch = image->getPitch();
    if ((sourceFlags & EPFF_PACKED) != 0 || sourceFormat == EPF_A8)
    {
        format = (sourceFlags & EPFF_ALPHA) != 0 ? EPF_R8G8B8A8 : EPF_R8G8B8;
        pitch = pixel_format::computePitch(format, width);
        converted = static_cast<core::u8*>(
            FerrixAlloc(static_cast<std::size_t>(pitch) * height, memory::EMH_DEFAULT));
        if (converted == nullptr)
        {
            os::Printer::log("PNGWriter: Internal PNG create image failure\n", name, ELL_ERROR);
            png_error(png, "no image");
        }
        if (!pixel_format::convert(sourceFormat, pixels, image->getPitch(), format, converted,
                                   pitch, width, height, false))
        {
            png_error(png, "conversion failed");
        }
        pixels = converted;
    }
    const core::u32 flags = pixel_format::getDesc(format).Flags;
    int colourType = PNG_COLOR_TYPE_RGB;
    if ((flags & EPFF_LUMINANCE) != 0)
    {
        colourType = (flags & EPFF_ALPHA) != 0 ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_GRAY;
    }
    else if ((flags & EPFF_ALPHA) != 0)
    {
        colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    }
    png_set_IHDR(png, info, width, height, format == EPF_L16 ? 16 : 8, colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);

    rows = static_cast<png_bytep*>(FerrixAlloc(sizeof(png_bytep) * height, memory::EMH_DEFAULT));
    if (rows == nullptr)
    {
        os::Printer::log("PNGWriter: Internal PNG create row pointers failure\n", name, ELL_ERROR);
        png_error(png, "no row pointers");
    }
    for (core::u32 y = 0; y < height; ++y)
    {
        rows[y] = const_cast<png_bytep>(pixels + static_cast<core::u64>(y) * pitch);
    }
    png_set_rows(png, info, rows);
    png_write_png(png, info, transformsFor(format), nullptr);
    png_destroy_write_struct(&png, &info);
    FerrixFree(rows);
    FerrixFree(converted);
    return true;
}

}  // namespace

boost::intrusive_ptr<IImageWriter> createImageWriterPNG()
{
    return adopt<IImageWriter>(new (memory::EMH_DEFAULT) CImageWriterPNG());
}

}  // namespace ferrix::video
