#include "ferrix/io/IReadFile.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/IImageLoader.h"
#include "ferrix/video/pixelFormatConversion.h"
#include "io/ByteOrder.h"
#include "video/SExcessProcessBuffer.h"
#include "video/imageFileReading.h"

#include <algorithm>
#include <cstring>

// Design note. The file header, the info header and the palette are read first; the pixel data
// is then read (and, for RLE4 and RLE8, decoded) into one buffer of bottom-up rows padded to 4
// bytes, which the pixel-format functions expand, convert and flip into the image. Every size
// from the header is checked against the bytes the file holds, and the decoders never write past
// their buffer.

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

/// Output of the run-length decoders: rows of pitch bytes, bottom-up as stored. Positions count
/// in nibbles so that RLE4 and RLE8 share the bookkeeping. A write or a move past the end of its
/// row or of the last row marks the output broken and writes nothing.
class CRunLengthOutput
{
public:
    CRunLengthOutput(core::u8* data, core::u64 pitch, core::u64 rows)
        : m_data(data), m_rowNibbles(pitch * 2), m_rows(rows)
    {
    }

    /// Every row was reached and ended (or the last one filled).
    bool complete() const { return m_row >= m_rows; }
    bool broken() const { return m_broken; }
    /// Writes the next 4-bit index (nibble positions count from the high nibble).
    void putNibble(core::u8 value)
    {
        if (reserve(1))
        {
            core::u8& byte = m_data[(m_row * m_rowNibbles + m_column) / 2];
            byte = (m_column % 2) == 0 ? static_cast<core::u8>((byte & 0x0f) | (value << 4))
                                       : static_cast<core::u8>((byte & 0xf0) | (value & 0x0f));
            ++m_column;
        }
    }
    void putByte(core::u8 value)
    {
        if (reserve(2))
        {
            m_data[(m_row * m_rowNibbles + m_column) / 2] = value;
            m_column += 2;
        }
    }
    void endLine()
    {
        ++m_row;
        m_column = 0;
    }
    /// Moves by dx units (bytes, or nibbles with nibbles) and dy rows.
    void move(core::u32 dx, core::u32 dy, bool nibbles)
    {
        const core::u64 column = m_column + static_cast<core::u64>(dx) * (nibbles ? 1 : 2);
        const core::u64 row = m_row + dy;
        if (column > m_rowNibbles || row > m_rows || (row == m_rows && column > 0))
        {
            m_broken = true;
            return;
        }
        m_column = column;
        m_row = row;
    }

private:
    bool reserve(core::u64 nibbles)
    {
        if (m_broken || m_row >= m_rows || m_column + nibbles > m_rowNibbles)
        {
            m_broken = true;
            return false;
        }
        return true;
    }

    core::u8* m_data;
    core::u64 m_rowNibbles;
    core::u64 m_rows;
    core::u64 m_row = 0;
    core::u64 m_column = 0;
    bool m_broken = false;
};

/// Decodes RLE8 (nibbles false) or RLE4 data into out. True when the data reached its end code
/// or filled every row without writing past a row; false when it ran past a row or the image,
/// or ended early.
bool decodeRunLength(const core::u8* in, core::u64 size, CRunLengthOutput& out, bool nibbles)
{
    core::u64 i = 0;
    while (!out.broken() && !out.complete())
    {
        if (i + 2 > size)
        {
            return false;
        }
        const core::u8 count = in[i];
        const core::u8 value = in[i + 1];
        i += 2;
        if (count > 0)
        {
            for (core::u32 k = 0; k < count; ++k)
            {
                if (nibbles)
                {
                    out.putNibble((k % 2) == 0 ? static_cast<core::u8>(value >> 4) : value);
                }
                else
                {
                    out.putByte(value);
                }
            }
            continue;
        }
        if (value == 0)
        {
            out.endLine();
        }
        else if (value == 1)
        {
            return true;
        }
        else if (value == 2)
        {
            if (i + 2 > size)
            {
                return false;
            }
            out.move(in[i], in[i + 1], nibbles);
            i += 2;
        }
        else
        {
            // An absolute run of value indices, padded to a whole number of 16-bit words.
            const core::u32 bytes = nibbles ? (value + 1u) / 2u : value;
            if (i + bytes > size)
            {
                return false;
            }
            for (core::u32 k = 0; k < value; ++k)
            {
                if (nibbles)
                {
                    const core::u8 byte = in[i + k / 2];
                    out.putNibble((k % 2) == 0 ? static_cast<core::u8>(byte >> 4) : byte);
                }
                else
                {
                    out.putByte(in[i + k]);
                }
            }
            i += bytes + (bytes % 2);
        }
    }
    return !out.broken();
}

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
    core::u8 header[HEADER_BYTES];
    if (!detail::readExactly(file, header, HEADER_BYTES))
    {
        os::Printer::log("Truncated BMP file", name, ELL_ERROR);
        return nullptr;
    }
    if (header[0] != 'B' || header[1] != 'M')
    {
        return nullptr;
    }
    const core::u32 dataOffset = io::byteorder::getU32(header + 10);
    const core::u32 infoSize = io::byteorder::getU32(header + FILE_HEADER_BYTES);
    const auto width = static_cast<core::s32>(io::byteorder::getU32(header + 18));
    const auto height = static_cast<core::s32>(io::byteorder::getU32(header + 22));
    const core::u16 bits = io::byteorder::getU16(header + 28);
    const core::u32 compression = io::byteorder::getU32(header + 30);
    core::u64 dataSize = (static_cast<core::u64>(io::byteorder::getU32(header + 34)) + 3) & ~3ull;
    if (compression > COMPRESSION_BIT_FIELDS)
    {
        os::Printer::log("Compression mode not supported.", name, ELL_ERROR);
        return nullptr;
    }
    if (infoSize < INFO_HEADER_BYTES || infoSize > dataOffset)
    {
        os::Printer::log("BMP info header not supported", name, ELL_ERROR);
        return nullptr;
    }
    if (width <= 0 || height <= 0)
    {
        // Top-down (negative height) and empty bitmaps are not read.
        os::Printer::log("BMP size not supported", name, ELL_ERROR);
        return nullptr;
    }

    // Everything between the info header and the pixel data is the palette. The bit-field masks
    // (red, green, blue and possibly alpha) follow the 40-byte part of the info header: after it
    // in version 3 files, inside the larger headers of versions 4 and 5. Reading from there
    // covers both, and the palette of an indexed image starts after the whole info header.
    const bool bitFields = compression == COMPRESSION_BIT_FIELDS;
    const core::u32 paletteStart = bitFields ? HEADER_BYTES : FILE_HEADER_BYTES + infoSize;
    if (!file->seek(static_cast<long>(paletteStart)))
    {
        os::Printer::log("Truncated BMP file", name, ELL_ERROR);
        return nullptr;
    }
    const core::u32 paletteEntries =
        dataOffset > paletteStart ? (dataOffset - paletteStart) / 4 : 0;
    if (static_cast<core::u64>(paletteEntries) * 4 > detail::remainingBytes(file))
    {
        os::Printer::log("Truncated BMP file", name, ELL_ERROR);
        return nullptr;
    }
    const detail::SExcessProcessBuffer paletteBuffer(static_cast<core::u64>(paletteEntries) * 4);
    if (paletteEntries > 0 && (paletteBuffer.get() == nullptr ||
                               !detail::readExactly(file, paletteBuffer.get(),
                                                    static_cast<core::u64>(paletteEntries) * 4)))
    {
        os::Printer::log("Truncated BMP file", name, ELL_ERROR);
        return nullptr;
    }
    const core::u8* palette = paletteBuffer.get();

    const long fileSize = file->getSize();
    if (dataOffset > static_cast<core::u64>(fileSize) || !file->seek(static_cast<long>(dataOffset)))
    {
        os::Printer::log("Truncated BMP file", name, ELL_ERROR);
        return nullptr;
    }
    if (dataSize == 0)
    {
        dataSize = static_cast<core::u64>(fileSize) - dataOffset;
    }
    const core::u64 pitch = ((static_cast<core::u64>(width) * bits + 7) / 8 + 3) & ~3ull;
    const core::u64 rowsBytes = pitch * static_cast<core::u64>(height);
    const core::u64 imageBytes = static_cast<core::u64>(width) * static_cast<core::u64>(height) * 4;
    if (rowsBytes > MAX_IMAGE_BYTES || imageBytes > MAX_IMAGE_BYTES)
    {
        os::Printer::log("BMP image too large", name, ELL_ERROR);
        return nullptr;
    }
    const core::u64 available = detail::remainingBytes(file);
    const bool runLength = compression == COMPRESSION_RLE8 || compression == COMPRESSION_RLE4;
    if ((compression == COMPRESSION_RLE8 && bits != 8) ||
        (compression == COMPRESSION_RLE4 && bits != 4))
    {
        os::Printer::log("BMP format not supported", name, ELL_ERROR);
        return nullptr;
    }
    if (!runLength && rowsBytes > available)
    {
        os::Printer::log("Truncated BMP file", name, ELL_ERROR);
        return nullptr;
    }

    const detail::SExcessProcessBuffer rowsBuffer(rowsBytes);
    core::u8* rows = rowsBuffer.get();
    if (rows == nullptr)
    {
        os::Printer::log("BMP image too large", name, ELL_ERROR);
        return nullptr;
    }
    if (runLength)
    {
        const core::u64 inputSize = dataSize < available ? dataSize : available;
        const detail::SExcessProcessBuffer input(inputSize);
        if (input.get() == nullptr || !detail::readExactly(file, input.get(), inputSize))
        {
            os::Printer::log("Truncated BMP file", name, ELL_ERROR);
            return nullptr;
        }
        std::memset(rows, 0, rowsBytes);
        CRunLengthOutput out(rows, pitch, static_cast<core::u64>(height));
        if (!decodeRunLength(input.get(), inputSize, out, compression == COMPRESSION_RLE4))
        {
            os::Printer::log("BMP run-length data runs past the image or ends early", name,
                             ELL_ERROR);
            return nullptr;
        }
    }
    else if (!detail::readExactly(file, rows, rowsBytes))
    {
        os::Printer::log("Truncated BMP file", name, ELL_ERROR);
        return nullptr;
    }

    const core::dimension2d<core::s32> size(width, height);
    const auto w = static_cast<core::u32>(width);
    const auto h = static_cast<core::u32>(height);
    const auto rowPitch = static_cast<core::u32>(pitch);
    boost::intrusive_ptr<CImage> image;
    switch (bits)
    {
        case 1:
        case 4:
        case 8:
        {
            core::u16 entries[256] = {};
            if (bits == 1)
            {
                entries[0] = 0x0001;
                entries[1] = 0xffff;
            }
            else
            {
                const core::u32 used = io::byteorder::getU32(header + 46);
                core::u32 count = std::min(paletteEntries, 1u << bits);
                count = used != 0 ? std::min(count, used) : count;
                if (!indicesWithin(rows, pitch, w, h, bits, count))
                {
                    os::Printer::log("BMP pixel index beyond the palette", name, ELL_ERROR);
                    return nullptr;
                }
                core::u8 opaque[256 * 4];
                std::memcpy(opaque, palette, count * 4);
                for (core::u32 k = 0; k < count; ++k)
                {
                    opaque[4 * k + 3] = 255;
                }
                (void)pixel_format::convert(EPF_B8G8R8A8, opaque, 0, EPF_R5G5B5A1, entries, 0,
                                            count, 1, false);
            }
            image = new (memory::EMH_DEFAULT) CImage(EPF_R5G5B5A1, size);
            if (!pixel_format::unpackPalettized(rows, rowPitch, static_cast<core::u8>(bits),
                                                EPF_R5G5B5A1, entries, image->getData(), 0, w, h,
                                                true))
            {
                return nullptr;
            }
            return image;
        }
        case 16:
        case 32:
        {
            E_PIXEL_FORMAT fileFormat = bits == 16 ? EPF_A1R5G5B5 : EPF_B8G8R8A8;
            core::u32 alphaMask = bits == 16 ? 0x8000 : 0;
            bool setAlpha = bits == 16;
            if (compression == COMPRESSION_BIT_FIELDS)
            {
                if (paletteEntries < 3)
                {
                    os::Printer::log("BMP format not supported", name, ELL_ERROR);
                    return nullptr;
                }
                const core::u32 red = io::byteorder::getU32(palette);
                const core::u32 green = io::byteorder::getU32(palette + 4);
                const core::u32 blue = io::byteorder::getU32(palette + 8);
                alphaMask = ~(red | green | blue);
                if (bits == 16)
                {
                    alphaMask &= 0xffff;
                }
                fileFormat = pixel_format::getFormat(red, green, blue, alphaMask);
                // The masks must describe pixels of the file's own size.
                if (fileFormat == EPF_UNKNOWN ||
                    pixel_format::getBitsPerPixel(fileFormat) != bits ||
                    pixel_format::isCompressed(fileFormat))
                {
                    os::Printer::log("BMP format not supported", name, ELL_ERROR);
                    return nullptr;
                }
                const bool hasAlphaEntry = paletteEntries >= 4;
                const bool alphaEntryDiffers =
                    !hasAlphaEntry || io::byteorder::getU32(palette + 12) != alphaMask;
                setAlpha = alphaMask != 0 &&
                           (bits == 16 ? alphaEntryDiffers : hasAlphaEntry && alphaEntryDiffers);
            }
            if (setAlpha)
            {
                const core::u32 bytes = bits / 8u;
                for (core::u64 y = 0; y < h; ++y)
                {
                    core::u8* p = rows + y * pitch;
                    for (core::u32 x = 0; x < w; ++x, p += bytes)
                    {
                        for (core::u32 k = 0; k < bytes; ++k)
                        {
                            p[k] = static_cast<core::u8>(p[k] | (alphaMask >> (8 * k)));
                        }
                    }
                }
            }
            const E_PIXEL_FORMAT imageFormat = fileFormat == EPF_A1R5G5B5   ? EPF_R5G5B5A1
                                               : fileFormat == EPF_A4R4G4B4 ? EPF_R4G4B4A4
                                                                            : fileFormat;
            image = new (memory::EMH_DEFAULT) CImage(imageFormat, size);
            if (!pixel_format::convert(fileFormat, rows, rowPitch, imageFormat, image->getData(), 0,
                                       w, h, true))
            {
                return nullptr;
            }
            return image;
        }
        case 24:
            image = new (memory::EMH_DEFAULT) CImage(EPF_R8G8B8, size);
            if (!pixel_format::convert(EPF_B8G8R8, rows, rowPitch, EPF_R8G8B8, image->getData(), 0,
                                       w, h, true))
            {
                return nullptr;
            }
            return image;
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
