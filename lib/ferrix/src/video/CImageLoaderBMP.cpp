#include "ferrix/io/IReadFile.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/IImageLoader.h"
#include "ferrix/video/pixelFormatConversion.h"
#include "video/SExcessProcessBuffer.h"
#include "video/bitmapRunLength.h"
#include "video/imageFileReading.h"

#include "base/LittleEndian.h"

#include <algorithm>
#include <cstring>

// Design note. The file header, the info header and the palette are read first; the pixel data
// is checked against the header (run-length data decoded once without output, so that it must
// reach the last row) before it is read (and, for RLE4 and RLE8, decoded) into one buffer of
// bottom-up rows padded to 4 bytes, which the pixel-format functions expand, convert and flip into
// the image. Every size from the header is checked against the bytes the file holds, and the
// decoders never write past their buffer.

namespace ferrix::video
{

namespace
{

/// The file header and the smallest info header read (the 40-byte one).
constexpr core::u32 HEADER_BYTES = 54;
constexpr core::u32 FILE_HEADER_BYTES = 14;
constexpr core::u32 INFO_HEADER_BYTES = 40;
constexpr core::u32 COMPRESSION_NONE = 0;
constexpr core::u32 COMPRESSION_RLE8 = 1;
constexpr core::u32 COMPRESSION_RLE4 = 2;
constexpr core::u32 COMPRESSION_BIT_FIELDS = 3;

// ---- Headers ----

/// The header fields the loader uses, as stored (little-endian) in the file and info headers.
struct SBitmapHeader
{
    core::u32 dataOffset = 0;
    core::u32 infoSize = 0;
    core::s32 width = 0;
    core::s32 height = 0;
    core::u16 bits = 0;
    core::u32 compression = COMPRESSION_NONE;
    /// The stored pixel-data size rounded up to 4 bytes; 0 when the file leaves it out.
    core::u64 dataSize = 0;
    /// Palette entries the pixels use; 0 for all of them.
    core::u32 usedColours = 0;
};

/// Reads and checks the file and info headers. False when the file is no bitmap (silently) or
/// one this loader does not read (logged).
bool readHeader(io::IReadFile* file, const char* name, SBitmapHeader& out)
{
    core::u8 header[HEADER_BYTES];
    if (!detail::readExactly(file, header, HEADER_BYTES))
    {
        os::Printer::log("Truncated BMP file", name, ELL_ERROR);
        return false;
    }
    if (header[0] != 'B' || header[1] != 'M')
    {
        return false;
    }
    out.dataOffset = ReadU32Le(header + 10);
    out.infoSize = ReadU32Le(header + FILE_HEADER_BYTES);
    out.width = static_cast<core::s32>(ReadU32Le(header + 18));
    out.height = static_cast<core::s32>(ReadU32Le(header + 22));
    out.bits = ReadU16Le(header + 28);
    out.compression = ReadU32Le(header + 30);
    out.dataSize = (static_cast<core::u64>(ReadU32Le(header + 34)) + 3) & ~3ull;
    out.usedColours = ReadU32Le(header + 46);
    if (out.compression > COMPRESSION_BIT_FIELDS)
    {
        os::Printer::log("Compression mode not supported.", name, ELL_ERROR);
        return false;
    }
    if (out.infoSize < INFO_HEADER_BYTES || out.infoSize > out.dataOffset)
    {
        os::Printer::log("BMP info header not supported", name, ELL_ERROR);
        return false;
    }
    if (out.width <= 0 || out.height <= 0)
    {
        // Top-down (negative height) and empty bitmaps are not read.
        os::Printer::log("BMP size not supported", name, ELL_ERROR);
        return false;
    }
    return true;
}

bool isRunLength(const SBitmapHeader& header)
{
    return header.compression == COMPRESSION_RLE8 || header.compression == COMPRESSION_RLE4;
}

/// Bytes of run-length input the loader reads: the stored size, cut to what the file holds.
core::u64 runLengthInputSize(io::IReadFile* file, const SBitmapHeader& header)
{
    const core::u64 available = detail::remainingBytes(file);
    if (!isRunLength(header))
    {
        return 0;
    }
    const core::u64 dataSize = header.dataSize != 0 ? header.dataSize : available;
    return dataSize < available ? dataSize : available;
}

/// Checks the stored pixel data at the file's position against the header before the rows are
/// allocated: plain rows must all be present, run-length data (read into input) must cover
/// every row without running past one. False (logged) otherwise.
bool checkStoredData(io::IReadFile* file, const char* name, const SBitmapHeader& header,
                     core::u8* input, core::u64 inputSize, core::u64 pitch, core::u64 rowsBytes)
{
    if ((header.compression == COMPRESSION_RLE8 && header.bits != 8) ||
        (header.compression == COMPRESSION_RLE4 && header.bits != 4))
    {
        os::Printer::log("BMP format not supported", name, ELL_ERROR);
        return false;
    }
    if (!isRunLength(header))
    {
        if (rowsBytes > detail::remainingBytes(file))
        {
            os::Printer::log("Truncated BMP file", name, ELL_ERROR);
            return false;
        }
        return true;
    }
    if (input == nullptr || !detail::readExactly(file, input, inputSize))
    {
        os::Printer::log("Truncated BMP file", name, ELL_ERROR);
        return false;
    }
    detail::CRunLengthOutput counting(nullptr, pitch, static_cast<core::u64>(header.height));
    if (!detail::decodeRunLength(input, inputSize, counting,
                                 header.compression == COMPRESSION_RLE4))
    {
        os::Printer::log("BMP run-length data runs past the image or ends before its last row",
                         name, ELL_ERROR);
        return false;
    }
    return true;
}

/// Fills rows from the checked stored data: plain rows from the file, run-length data from
/// input. False (logged) on a short read.
bool readRows(io::IReadFile* file, const char* name, const SBitmapHeader& header,
              const core::u8* input, core::u64 inputSize, core::u8* rows, core::u64 pitch,
              core::u64 rowsBytes)
{
    if (!isRunLength(header))
    {
        if (!detail::readExactly(file, rows, rowsBytes))
        {
            os::Printer::log("Truncated BMP file", name, ELL_ERROR);
            return false;
        }
        return true;
    }
    std::memset(rows, 0, rowsBytes);
    detail::CRunLengthOutput out(rows, pitch, static_cast<core::u64>(header.height));
    return detail::decodeRunLength(input, inputSize, out, header.compression == COMPRESSION_RLE4);
}

// ---- Pixel decoding ----

/// Whether every index of the w × h image of bits (4 or 8) per index in rows is below count.
bool indicesWithin(const core::u8* rows, core::u64 pitch, core::u32 w, core::u32 h, core::u32 bits,
                   core::u32 count)
{
    if (count >= (1u << bits))
    {
        return true;
    }
    for (core::u64 y = 0; y < h; ++y)
    {
        const core::u8* row = rows + y * pitch;
        for (core::u32 x = 0; x < w; ++x)
        {
            const core::u32 index =
                bits == 8 ? row[x] : (x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0f);
            if (index >= count)
            {
                return false;
            }
        }
    }
    return true;
}

/// The stored rows of a bitmap with their palette (entries of 4 bytes, blue first).
struct SStoredPixels
{
    core::u8* rows = nullptr;
    core::u64 pitch = 0;
    const core::u8* palette = nullptr;
    core::u32 paletteEntries = 0;
};

/// The stored rows of fileFormat as a new image of imageFormat, flipped upright; null on failure.
boost::intrusive_ptr<CImage> convertRows(E_PIXEL_FORMAT fileFormat, E_PIXEL_FORMAT imageFormat,
                                         const SBitmapHeader& header, const SStoredPixels& pixels)
{
    boost::intrusive_ptr<CImage> image = new (memory::EMH_DEFAULT)
        CImage(imageFormat, core::dimension2d<core::s32>(header.width, header.height));
    if (!pixel_format::convert(fileFormat, pixels.rows, static_cast<core::u32>(pixels.pitch),
                               imageFormat, image->getData(), 0,
                               static_cast<core::u32>(header.width),
                               static_cast<core::u32>(header.height), true))
    {
        return nullptr;
    }
    return image;
}

/// A 1-, 4- or 8-bit image expanded through its palette; null (logged) on an index past it.
boost::intrusive_ptr<CImage> decodeIndexed(const char* name, const SBitmapHeader& header,
                                           const SStoredPixels& pixels)
{
    const auto w = static_cast<core::u32>(header.width);
    const auto h = static_cast<core::u32>(header.height);
    core::u16 entries[256] = {};
    if (header.bits == 1)
    {
        entries[0] = 0x0001;
        entries[1] = 0xffff;
    }
    else
    {
        core::u32 count = std::min(pixels.paletteEntries, 1u << header.bits);
        count = header.usedColours != 0 ? std::min(count, header.usedColours) : count;
        if (!indicesWithin(pixels.rows, pixels.pitch, w, h, header.bits, count))
        {
            os::Printer::log("BMP pixel index beyond the palette", name, ELL_ERROR);
            return nullptr;
        }
        core::u8 opaque[256 * 4];
        std::memcpy(opaque, pixels.palette, count * 4);
        for (core::u32 k = 0; k < count; ++k)
        {
            opaque[4 * k + 3] = 255;
        }
        (void)pixel_format::convert(EPF_B8G8R8A8, opaque, 0, EPF_R5G5B5A1, entries, 0, count, 1,
                                    false);
    }
    boost::intrusive_ptr<CImage> image = new (memory::EMH_DEFAULT)
        CImage(EPF_R5G5B5A1, core::dimension2d<core::s32>(header.width, header.height));
    if (!pixel_format::unpackPalettized(pixels.rows, static_cast<core::u32>(pixels.pitch),
                                        static_cast<core::u8>(header.bits), EPF_R5G5B5A1, entries,
                                        image->getData(), 0, w, h, true))
    {
        return nullptr;
    }
    return image;
}

/// Sets the alpha bits of every stored pixel of bytes each, for files whose pixels carry none.
void setAlphaBits(const SBitmapHeader& header, const SStoredPixels& pixels, core::u32 alphaMask)
{
    const core::u32 bytes = header.bits / 8u;
    for (core::u64 y = 0; y < static_cast<core::u64>(header.height); ++y)
    {
        core::u8* p = pixels.rows + y * pixels.pitch;
        for (core::s32 x = 0; x < header.width; ++x, p += bytes)
        {
            for (core::u32 k = 0; k < bytes; ++k)
            {
                p[k] = static_cast<core::u8>(p[k] | (alphaMask >> (8 * k)));
            }
        }
    }
}

/// A 16- or 32-bit image, with bit-field masks when the file gives them; null (logged) when the
/// masks describe no pixel format of the file's size.
boost::intrusive_ptr<CImage> decodeDirect(const char* name, const SBitmapHeader& header,
                                          const SStoredPixels& pixels)
{
    const core::u16 bits = header.bits;
    E_PIXEL_FORMAT fileFormat = bits == 16 ? EPF_A1R5G5B5 : EPF_B8G8R8A8;
    core::u32 alphaMask = bits == 16 ? 0x8000 : 0;
    bool setAlpha = bits == 16;
    if (header.compression == COMPRESSION_BIT_FIELDS)
    {
        if (pixels.paletteEntries < 3)
        {
            os::Printer::log("BMP format not supported", name, ELL_ERROR);
            return nullptr;
        }
        const core::u32 red = ReadU32Le(pixels.palette);
        const core::u32 green = ReadU32Le(pixels.palette + 4);
        const core::u32 blue = ReadU32Le(pixels.palette + 8);
        alphaMask = ~(red | green | blue);
        if (bits == 16)
        {
            alphaMask &= 0xffff;
        }
        fileFormat = pixel_format::getFormat(red, green, blue, alphaMask);
        // The masks must describe pixels of the file's own size.
        if (fileFormat == EPF_UNKNOWN || pixel_format::getBitsPerPixel(fileFormat) != bits ||
            pixel_format::isCompressed(fileFormat))
        {
            os::Printer::log("BMP format not supported", name, ELL_ERROR);
            return nullptr;
        }
        const bool hasAlphaEntry = pixels.paletteEntries >= 4;
        const bool alphaEntryDiffers =
            !hasAlphaEntry || ReadU32Le(pixels.palette + 12) != alphaMask;
        setAlpha =
            alphaMask != 0 && (bits == 16 ? alphaEntryDiffers : hasAlphaEntry && alphaEntryDiffers);
    }
    if (setAlpha)
    {
        setAlphaBits(header, pixels, alphaMask);
    }
    const E_PIXEL_FORMAT imageFormat = fileFormat == EPF_A1R5G5B5   ? EPF_R5G5B5A1
                                       : fileFormat == EPF_A4R4G4B4 ? EPF_R4G4B4A4
                                                                    : fileFormat;
    return convertRows(fileFormat, imageFormat, header, pixels);
}

// ---- Loader ----

/// Windows bitmaps with an info header of 40 bytes or more (versions 3, 4 and 5).
class CImageLoaderBMP : public IImageLoader
{
public:
    bool isALoadableFileExtension(const char* fileName) const override
    {
        return detail::nameContains(fileName, ".bmp", ".BMP");
    }

    bool isALoadableFileFormat(io::IReadFile* file) const override
    {
        core::u8 magic[2];
        return file != nullptr && detail::readExactly(file, magic, 2) && magic[0] == 'B' &&
               magic[1] == 'M';
    }

    boost::intrusive_ptr<CImage> loadImage(io::IReadFile* file) const override;
};

boost::intrusive_ptr<CImage> CImageLoaderBMP::loadImage(io::IReadFile* file) const
{
    if (file == nullptr)
    {
        return nullptr;
    }
    const char* name = file->getFileName();
    SBitmapHeader header;
    if (!readHeader(file, name, header))
    {
        return nullptr;
    }

    // Everything between the info header and the pixel data is the palette. The bit-field masks
    // (red, green, blue and possibly alpha) follow the 40-byte part of the info header: after it
    // in version 3 files, inside the larger headers of versions 4 and 5. Reading from there
    // covers both, and the palette of an indexed image starts after the whole info header.
    const bool bitFields = header.compression == COMPRESSION_BIT_FIELDS;
    const core::u32 paletteStart = bitFields ? HEADER_BYTES : FILE_HEADER_BYTES + header.infoSize;
    if (!file->seek(static_cast<long>(paletteStart)))
    {
        os::Printer::log("Truncated BMP file", name, ELL_ERROR);
        return nullptr;
    }
    SStoredPixels pixels;
    pixels.paletteEntries =
        header.dataOffset > paletteStart ? (header.dataOffset - paletteStart) / 4 : 0;
    const core::u64 paletteBytes = static_cast<core::u64>(pixels.paletteEntries) * 4;
    if (paletteBytes > detail::remainingBytes(file))
    {
        os::Printer::log("Truncated BMP file", name, ELL_ERROR);
        return nullptr;
    }
    const detail::SExcessProcessBuffer paletteBuffer(paletteBytes);
    if (paletteBytes > 0 && (paletteBuffer.get() == nullptr ||
                             !detail::readExactly(file, paletteBuffer.get(), paletteBytes)))
    {
        os::Printer::log("Truncated BMP file", name, ELL_ERROR);
        return nullptr;
    }
    pixels.palette = paletteBuffer.get();

    const long fileSize = file->getSize();
    if (header.dataOffset > static_cast<core::u64>(fileSize) ||
        !file->seek(static_cast<long>(header.dataOffset)))
    {
        os::Printer::log("Truncated BMP file", name, ELL_ERROR);
        return nullptr;
    }
    const auto width = static_cast<core::u64>(header.width);
    const auto height = static_cast<core::u64>(header.height);
    pixels.pitch = ((width * header.bits + 7) / 8 + 3) & ~3ull;
    const core::u64 rowsBytes = pixels.pitch * height;
    if (rowsBytes > MAX_IMAGE_BYTES || width * height * 4 > MAX_IMAGE_BYTES)
    {
        os::Printer::log("BMP image too large", name, ELL_ERROR);
        return nullptr;
    }
    const core::u64 inputSize = runLengthInputSize(file, header);
    const detail::SExcessProcessBuffer input(inputSize);
    if (!checkStoredData(file, name, header, input.get(), inputSize, pixels.pitch, rowsBytes))
    {
        return nullptr;
    }
    const detail::SExcessProcessBuffer rowsBuffer(rowsBytes);
    pixels.rows = rowsBuffer.get();
    if (pixels.rows == nullptr)
    {
        os::Printer::log("BMP image too large", name, ELL_ERROR);
        return nullptr;
    }
    if (!readRows(file, name, header, input.get(), inputSize, pixels.rows, pixels.pitch, rowsBytes))
    {
        return nullptr;
    }

    switch (header.bits)
    {
        case 1:
        case 4:
        case 8:
            return decodeIndexed(name, header, pixels);
        case 16:
        case 32:
            return decodeDirect(name, header, pixels);
        case 24:
            return convertRows(EPF_B8G8R8, EPF_R8G8B8, header, pixels);
        default:
            os::Printer::log("BMP format not supported", name, ELL_ERROR);
            return nullptr;
    }
}

}  // namespace

boost::intrusive_ptr<IImageLoader> createImageLoaderBMP()
{
    return adopt<IImageLoader>(new (memory::EMH_DEFAULT) CImageLoaderBMP());
}

}  // namespace ferrix::video
