#include "ferrix/io/IReadFile.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/IImageLoader.h"
#include "video/imageFileReading.h"

#include "base/LittleEndian.h"

#include <cstring>

namespace ferrix::video
{

namespace
{

constexpr core::u32 TGA_HEADER_BYTES = 18;
constexpr core::u32 FOOTER_BYTES = 26;
constexpr char FOOTER_SIGNATURE[] = "TRUEVISION-XFILE.";
constexpr core::u8 IMAGE_TYPE_TRUE_COLOUR = 2;
constexpr core::u8 IMAGE_TYPE_RLE_TRUE_COLOUR = 10;
constexpr core::u8 DESCRIPTOR_TOP_ORIGIN = 0x20;
/// A run-length packet covers at most this many pixels.
constexpr core::u32 MAX_PACKET_PIXELS = 128;

/// Bytes of the file buffered at a time while run-length packets are decoded.
constexpr core::u32 PACKET_BUFFER_BYTES = 16 * 1024;

/// Writes count copies of the BYTES-byte pixel from out on; returns the end. The size is a
/// constant, so each copy is a store or two of a value held in registers.
template <core::u32 BYTES>
core::u8* fillRun(core::u8* out, const core::u8* pixel, core::u32 count)
{
    core::u8 value[BYTES];
    std::memcpy(value, pixel, BYTES);
    for (core::u32 i = 0; i < count; ++i, out += BYTES)
    {
        std::memcpy(out, value, BYTES);
    }
    return out;
}

/// Decodes run-length packets of bytesPerPixel pixels straight from the file, one image row at a
/// time, through a small buffer. A packet may run on into the next row; one reaching past the
/// last pixel is cut there, since the caller stops asking for rows. A run is filled with stores of
/// its pixel's size, held in registers.
class CRunLengthDecoder
{
public:
    CRunLengthDecoder(io::IReadFile* file, core::u32 bytesPerPixel)
        : m_file(file), m_bytesPerPixel(bytesPerPixel)
    {
    }

    /// Fills pixels pixels at row; false when the file ends first.
    bool decodeRow(core::u8* row, core::u32 pixels)
    {
        while (pixels > 0)
        {
            if (m_packetLeft == 0 && !startPacket())
            {
                return false;
            }
            const core::u32 count = pixels < m_packetLeft ? pixels : m_packetLeft;
            if (m_isRun)
            {
                row = fill(row, count);
            }
            else
            {
                if (!take(row, count * m_bytesPerPixel))
                {
                    return false;
                }
                row += count * m_bytesPerPixel;
            }
            m_packetLeft -= count;
            pixels -= count;
        }
        return true;
    }

private:
    core::u8* fill(core::u8* out, core::u32 count) const
    {
        switch (m_bytesPerPixel)
        {
            case 2:
                return fillRun<2>(out, m_runPixel, count);
            case 3:
                return fillRun<3>(out, m_runPixel, count);
            default:
                return fillRun<4>(out, m_runPixel, count);
        }
    }

    bool startPacket()
    {
        core::u8 header = 0;
        // Most packets start well inside the buffer: the header and a run's pixel are read from
        // it directly (always four bytes, of which the pixel's own are kept).
        if (m_end - m_next > sizeof(m_runPixel))
        {
            header = m_buffer[m_next++];
            m_isRun = header >= 128;
            if (m_isRun)
            {
                std::memcpy(m_runPixel, m_buffer + m_next, sizeof(m_runPixel));
                m_next += m_bytesPerPixel;
            }
        }
        else
        {
            if (!take(&header, 1))
            {
                return false;
            }
            m_isRun = header >= 128;
            if (m_isRun && !take(m_runPixel, m_bytesPerPixel))
            {
                return false;
            }
        }
        m_packetLeft = (header & 0x7Fu) + 1u;
        return true;
    }

    /// Copies count bytes of the file to out, refilling the buffer as needed.
    bool take(core::u8* out, core::u32 count)
    {
        while (count > 0)
        {
            if (m_next == m_end)
            {
                const core::s32 got = m_file->read(m_buffer, PACKET_BUFFER_BYTES);
                if (got <= 0)
                {
                    return false;
                }
                m_next = 0;
                m_end = static_cast<core::u32>(got);
            }
            const core::u32 held = m_end - m_next;
            const core::u32 n = count < held ? count : held;
            std::memcpy(out, m_buffer + m_next, n);
            m_next += n;
            out += n;
            count -= n;
        }
        return true;
    }

    io::IReadFile* m_file;
    core::u32 m_bytesPerPixel;
    core::u32 m_packetLeft = 0;
    bool m_isRun = false;
    core::u8 m_runPixel[4] = {};
    core::u32 m_next = 0;
    core::u32 m_end = 0;
    core::u8 m_buffer[PACKET_BUFFER_BYTES];
};

/// Turns stored blue-green-red pixels into red-green-blue in place.
void swapRedAndBlue(core::u8* pixel, core::u64 pixels)
{
    for (core::u64 i = 0; i < pixels; ++i, pixel += 3)
    {
        const core::u8 blue = pixel[0];
        pixel[0] = pixel[2];
        pixel[2] = blue;
    }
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
    core::u8 header[TGA_HEADER_BYTES];
    if (!detail::readExactly(file, header, TGA_HEADER_BYTES))
    {
        os::Printer::log("Truncated TGA file", name, ELL_ERROR);
        return nullptr;
    }
    const core::u8 idLength = header[0];
    const core::u8 colourMapType = header[1];
    const core::u8 imageType = header[2];
    const core::u16 colourMapLength = ReadU16Le(header + 5);
    const core::u8 colourMapEntryBits = header[7];
    const core::u16 width = ReadU16Le(header + 12);
    const core::u16 height = ReadU16Le(header + 14);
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

    // 24-bit pixels are stored blue first and handed out red first; the others keep their layout.
    E_PIXEL_FORMAT imageFormat = EPF_UNKNOWN;
    switch (pixelDepth)
    {
        case 24:
            imageFormat = EPF_R8G8B8;
            break;
        case 32:
            imageFormat = EPF_B8G8R8A8;
            break;
        case 16:
            imageFormat = EPF_A1R5G5B5;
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
    // Rows are stored bottom-up unless the descriptor says the origin is at the top; each is
    // read straight into its place. One pass over the whole image then turns it red first,
    // which measures faster than turning each row or packet as it arrives.
    const bool bottomUp = (descriptor & DESCRIPTOR_TOP_ORIGIN) == 0;
    const core::u64 rowBytes = static_cast<core::u64>(width) * bytesPerPixel;
    CRunLengthDecoder packets(file, bytesPerPixel);
    for (core::u32 y = 0; y < height; ++y)
    {
        core::u8* row = data + (bottomUp ? height - 1u - y : y) * rowBytes;
        const bool complete = imageType == IMAGE_TYPE_TRUE_COLOUR
                                  ? detail::readExactly(file, row, rowBytes)
                                  : packets.decodeRow(row, width);
        if (!complete)
        {
            os::Printer::log("Truncated TGA file", name, ELL_ERROR);
            return nullptr;
        }
    }
    if (imageFormat == EPF_R8G8B8)
    {
        swapRedAndBlue(data, pixels);
    }
    return image;
}

}  // namespace

boost::intrusive_ptr<IImageLoader> createImageLoaderTGA()
{
    return adopt<IImageLoader>(new (memory::EMH_DEFAULT) CImageLoaderTGA());
}

}  // namespace ferrix::video
