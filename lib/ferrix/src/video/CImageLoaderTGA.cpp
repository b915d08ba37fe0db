#include "ferrix/io/IReadFile.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/IImageLoader.h"
#include "ferrix/video/pixelFormatConversion.h"
#include "io/ByteOrder.h"
#include "video/imageFileReading.h"

#include <cstring>

namespace ferrix::video
{

namespace
{

constexpr core::u32 HEADER_BYTES = 18;
constexpr core::u32 FOOTER_BYTES = 26;
constexpr char FOOTER_SIGNATURE[] = "TRUEVISION-XFILE.";
constexpr core::u8 IMAGE_TYPE_TRUE_COLOUR = 2;
constexpr core::u8 IMAGE_TYPE_RLE_TRUE_COLOUR = 10;
constexpr core::u8 DESCRIPTOR_TOP_ORIGIN = 0x20;
/// A run-length packet covers at most this many pixels.
constexpr core::u32 MAX_PACKET_PIXELS = 128;

/// Decodes run-length packets of bytesPerPixel pixels from input into output until output is
/// full. Packets reaching past the end of the image are cut there. False when input ends first.
bool decodeRunLength(const core::u8* input, core::u64 inputSize, core::u8* output,
                     core::u64 outputSize, core::u32 bytesPerPixel)
{
    core::u64 in = 0;
    core::u64 out = 0;
    while (out < outputSize)
    {
        if (in >= inputSize)
        {
            return false;
        }
        const core::u8 header = input[in++];
        if (header < 128)
        {
            const core::u64 bytes = (static_cast<core::u64>(header) + 1) * bytesPerPixel;
            if (inputSize - in < bytes)
            {
                return false;
            }
            const core::u64 taken = bytes < outputSize - out ? bytes : outputSize - out;
            std::memcpy(output + out, input + in, taken);
            in += bytes;
            out += taken;
        }
        else
        {
            if (inputSize - in < bytesPerPixel)
            {
                return false;
            }
            for (core::u32 count = header - 127u; count > 0 && out < outputSize; --count)
            {
                std::memcpy(output + out, input + in, bytesPerPixel);
                out += bytesPerPixel;
            }
            in += bytesPerPixel;
        }
    }
    return true;
}

/// Truevision TGA, true colour (types 2 and 10) of 16, 24 or 32 bits.
class CImageLoaderTGA : public IImageLoader
{
public:
    bool isALoadableFileExtension(const char* fileName) const override
    {
        return detail::nameContains(fileName, ".tga", ".TGA");
    }

    bool isALoadableFileFormat(io::IReadFile* file) const override
    {
        if (file == nullptr || file->getSize() <= static_cast<long>(FOOTER_BYTES - 1) ||
            !file->seek(file->getSize() - FOOTER_BYTES))
        {
            return false;
        }
        core::u8 footer[FOOTER_BYTES];
        if (!detail::readExactly(file, footer, FOOTER_BYTES))
        {
            return false;
        }
        // 17 signature characters at offset 8, then the terminating zero byte.
        return std::memcmp(footer + 8, FOOTER_SIGNATURE, sizeof(FOOTER_SIGNATURE)) == 0;
    }

    boost::intrusive_ptr<CImage> loadImage(io::IReadFile* file) const override;
};

boost::intrusive_ptr<CImage> CImageLoaderTGA::loadImage(io::IReadFile* file) const
{
    if (file == nullptr)
    {
        return nullptr;
    }
    const char* name = file->getFileName();
    core::u8 header[HEADER_BYTES];
    if (!detail::readExactly(file, header, HEADER_BYTES))
    {
        os::Printer::log("Truncated TGA file", name, ELL_ERROR);
        return nullptr;
    }
    const core::u8 idLength = header[0];
    const core::u8 colourMapType = header[1];
    const core::u8 imageType = header[2];
    const core::u16 colourMapLength = io::byteorder::getU16(header + 5);
    const core::u8 colourMapEntryBits = header[7];
    const core::u16 width = io::byteorder::getU16(header + 12);
    const core::u16 height = io::byteorder::getU16(header + 14);
    const core::u8 pixelDepth = header[16];
    const core::u8 descriptor = header[17];

    // The id field and a colour map (of no use to true-colour images) are skipped.
    core::u64 skip = idLength;
    if (colourMapType != 0)
    {
        skip += (static_cast<core::u64>(colourMapLength) * colourMapEntryBits) / 8;
    }
    if (skip > detail::remainingBytes(file) || !file->seek(static_cast<long>(skip), true))
    {
        os::Printer::log("Truncated TGA file", name, ELL_ERROR);
        return nullptr;
    }

    E_PIXEL_FORMAT sourceFormat = EPF_UNKNOWN;
    E_PIXEL_FORMAT imageFormat = EPF_UNKNOWN;
    switch (pixelDepth)
    {
        case 24:
            sourceFormat = EPF_B8G8R8;
            imageFormat = EPF_R8G8B8;
            break;
        case 32:
            sourceFormat = imageFormat = EPF_B8G8R8A8;
            break;
        case 16:
            sourceFormat = imageFormat = EPF_A1R5G5B5;
            break;
        default:
            os::Printer::log("Unsupported TGA format", name, ELL_ERROR);
            return nullptr;
    }
    if (imageType != IMAGE_TYPE_TRUE_COLOUR && imageType != IMAGE_TYPE_RLE_TRUE_COLOUR)
    {
        os::Printer::log("Unsupported TGA file type", name, ELL_ERROR);
        return nullptr;
    }
    if (width == 0 || height == 0)
    {
        os::Printer::log("Empty TGA image", name, ELL_ERROR);
        return nullptr;
    }

    const core::u32 bytesPerPixel = pixelDepth / 8u;
    const core::u64 pixels = static_cast<core::u64>(width) * height;
    const core::u64 imageBytes = pixels * bytesPerPixel;
    const core::u64 available = detail::remainingBytes(file);
    // Plain data must all be there; run-length data needs at least one header and one pixel per
    // 128 pixels.
    const core::u64 leastInput =
        imageType == IMAGE_TYPE_TRUE_COLOUR
            ? imageBytes
            : (pixels + MAX_PACKET_PIXELS - 1) / MAX_PACKET_PIXELS * (1 + bytesPerPixel);
    if (leastInput > available)
    {
        os::Printer::log("Truncated TGA file", name, ELL_ERROR);
        return nullptr;
    }
    if (imageBytes > MAX_IMAGE_BYTES)
    {
        os::Printer::log("TGA image too large", name, ELL_ERROR);
        return nullptr;
    }

    boost::intrusive_ptr<CImage> image =
        new (memory::EMH_DEFAULT) CImage(imageFormat, core::dimension2d<core::s32>(width, height));
    core::u8* data = image->getData();
    if (data == nullptr)
    {
        os::Printer::log("TGA image too large", name, ELL_ERROR);
        return nullptr;
    }
    if (imageType == IMAGE_TYPE_TRUE_COLOUR)
    {
        if (!detail::readExactly(file, data, imageBytes))
        {
            os::Printer::log("Truncated TGA file", name, ELL_ERROR);
            return nullptr;
        }
    }
    else
    {
        // The packets are decoded from memory: one read of the rest of the file.
        // The worst case is one packet per pixel; nothing past that is read.
        const core::u64 worstInput = pixels * (1 + bytesPerPixel);
        const core::u64 inputSize = available < worstInput ? available : worstInput;
        core::u8* input = new (memory::EMH_DEFAULT) core::u8[inputSize];
        const bool read = detail::readExactly(file, input, inputSize);
        const bool decoded =
            read && decodeRunLength(input, inputSize, data, imageBytes, bytesPerPixel);
        FerrixFree(input);
        if (!decoded)
        {
            os::Printer::log("Truncated TGA file", name, ELL_ERROR);
            return nullptr;
        }
    }
    // Rows are stored bottom-up unless the descriptor says the origin is at the top.
    const bool flip = (descriptor & DESCRIPTOR_TOP_ORIGIN) == 0;
    if (!pixel_format::convert(sourceFormat, data, 0, imageFormat, data, 0, width, height, flip))
    {
        return nullptr;
    }
    return image;
}

}  // namespace

IImageLoader* createImageLoaderTGA()
{
    return new (memory::EMH_DEFAULT) CImageLoaderTGA();
}

}  // namespace ferrix::video
