#include "video/pngDirectReading.h"

#include "ferrix/io/IReadFile.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/IImageLoader.h"
#include "video/SExcessProcessBuffer.h"
#include "video/imageFileReading.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>

// Design note. Most PNG files the game loads are 8-bit RGB or RGBA written in one plain way, and
// libpng's sequential reader spends most of its time on them outside zlib: it unfilters byte by
// byte, and copies and transforms every row on its way. This reader takes only those files:
// zlib inflates each row straight into the image, and the row is unfiltered there, over the row
// above it. It stays a shortcut and never a second judge of a file: it accepts only what libpng
// accepts with the same pixels, so it gives up, without a word, at anything libpng would warn
// about, refuse or read otherwise (a bad checksum, a chunk it would interpret or does not
// know, a stream too long or too short, a size beyond libpng's limits); the loader then reads
// the file again through libpng, which logs and decides as it always has.

namespace ferrix::video::detail
{

namespace
{

using core::u32;
using core::u64;
using core::u8;

constexpr u32 IHDR_BYTES = 13;
/// Compressed bytes read from the file at a time.
constexpr u32 INPUT_BYTES = 64 * 1024;
/// Colour types of the header.
constexpr u8 COLOUR_RGB = 2;
constexpr u8 COLOUR_RGBA = 6;

constexpr u32 typeOf(const char (&name)[5])
{
    return static_cast<u32>(static_cast<u8>(name[0])) << 24 |
           static_cast<u32>(static_cast<u8>(name[1])) << 16 |
           static_cast<u32>(static_cast<u8>(name[2])) << 8 | static_cast<u8>(name[3]);
}

constexpr u32 IHDR = typeOf("IHDR");
constexpr u32 IDAT = typeOf("IDAT");
constexpr u32 IEND = typeOf("IEND");
constexpr u32 TRNS = typeOf("tRNS");

u32 bigEndian(const u8* bytes)
{
    return static_cast<u32>(bytes[0]) << 24 | static_cast<u32>(bytes[1]) << 16 |
           static_cast<u32>(bytes[2]) << 8 | bytes[3];
}

bool isLetter(u8 c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// ---- Chunks ----

/// The file's chunks in turn, each one's data read through its checksum.
class CChunkReader
{
public:
    explicit CChunkReader(io::IReadFile* file) : m_file(file) {}

    /// Lets IDAT chunks hold up to bytes, beyond the limit of other chunks.
    void allowImageData(u64 bytes) { m_idatLimit = bytes; }

    /// Reads the next chunk's length and type; false when they are not what libpng takes without
    /// a word (a length beyond its limit for the chunk or the file, a type of other than letters).
    bool next()
    {
        u8 header[8];
        if (!readExactly(m_file, header, sizeof(header)))
        {
            return false;
        }
        m_type = bigEndian(header + 4);
        m_left = bigEndian(header);
        m_crc = crc32(0, header + 4, 4);
        const bool named = isLetter(header[4]) && isLetter(header[5]) && isLetter(header[6]) &&
                           isLetter(header[7]);
        const u64 limit = m_type == IDAT && m_idatLimit > PNG_USER_CHUNK_MALLOC_MAX
                              ? std::min<u64>(m_idatLimit, PNG_UINT_31_MAX)
                              : PNG_USER_CHUNK_MALLOC_MAX;
        return named && m_left <= limit && m_left + u64(4) <= remainingBytes(m_file);
    }

    u32 type() const { return m_type; }
    /// Data bytes of the chunk not read yet.
    u32 left() const { return m_left; }
    bool isAncillary() const { return (m_type & 0x20000000u) != 0; }

    /// Reads count bytes of the chunk's data (at most left()); false on a short read.
    bool read(u8* out, u32 count)
    {
        if (count > m_left || !readExactly(m_file, out, count))
        {
            return false;
        }
        m_crc = crc32(m_crc, out, count);
        m_left -= count;
        return true;
    }

    /// Reads the rest of the chunk's data into scratch (INPUT_BYTES long) and its checksum;
    /// false when the checksum differs.
    bool finish(u8* scratch)
    {
        while (m_left > 0)
        {
            if (!read(scratch, m_left < INPUT_BYTES ? m_left : INPUT_BYTES))
            {
                return false;
            }
        }
        u8 stored[4];
        return readExactly(m_file, stored, sizeof(stored)) && bigEndian(stored) == m_crc;
    }

private:
    io::IReadFile* m_file;
    u32 m_type = 0;
    u32 m_left = 0;
    uLong m_crc = 0;
    u64 m_idatLimit = 0;
};

// ---- Row filters ----

/// Undoes filter on the row of bytes at row (pixels of Pixel bytes) over the row above it
/// (null for the first row, whose row above is all zero); false for an unknown filter.
template <u32 Pixel>
bool unfilterRow(u8 filter, u8* __restrict row, const u8* __restrict above, std::size_t bytes)
{
    const auto add = [](u8& byte, u32 value) { byte = static_cast<u8>(byte + value); };
    switch (filter)
    {
        case 0:
            return true;
        case 1:
            for (std::size_t i = Pixel; i < bytes; ++i)
            {
                add(row[i], row[i - Pixel]);
            }
            return true;
        case 2:
            for (std::size_t i = 0; above != nullptr && i < bytes; ++i)
            {
                add(row[i], above[i]);
            }
            return true;
        case 3:
            for (std::size_t i = 0; i < bytes; ++i)
            {
                const u32 left = i >= Pixel ? row[i - Pixel] : 0;
                add(row[i], (left + (above != nullptr ? above[i] : 0)) >> 1);
            }
            return true;
        case 4:
            if (above == nullptr)
            {
                // Above all zero: the predictor is the byte to the left.
                return unfilterRow<Pixel>(1, row, nullptr, bytes);
            }
            for (std::size_t i = 0; i < Pixel && i < bytes; ++i)
            {
                add(row[i], above[i]);
            }
            for (std::size_t i = Pixel; i < bytes; ++i)
            {
                const int a = row[i - Pixel];
                const int b = above[i];
                const int c = above[i - Pixel];
                // The distances of a + b - c from a, b and c; the nearest wins, ties going to
                // a, then b. Selections rather than branches: on noisy rows they are taken at
                // random.
                const int pa = std::abs(b - c);
                const int pb = std::abs(a - c);
                const int pc = std::abs(a + b - 2 * c);
                const bool nearerB = pb < pa;
                const int nearest = nearerB ? pb : pa;
                const int predicted = pc < nearest ? c : nearerB ? b : a;
                add(row[i], static_cast<u32>(predicted));
            }
            return true;
        default:
            return false;
    }
}

// ---- Image data ----

/// The deflate stream of the IDAT chunks, inflated on demand.
class CImageStream
{
public:
    CImageStream(CChunkReader& chunks, u8* input) : m_chunks(chunks), m_input(input)
    {
        // Window size 0: the stream's header gives it, as with libpng.
        m_ready = inflateInit2(&m_zlib, 0) == Z_OK &&
                  // libpng is told to skip the checksum of the inflated bytes too.
                  inflateValidate(&m_zlib, 0) == Z_OK;
    }
    ~CImageStream() { inflateEnd(&m_zlib); }
    CImageStream(const CImageStream&) = delete;
    CImageStream& operator=(const CImageStream&) = delete;

    /// Inflates exactly count bytes into out; false when the stream fails or ends first.
    bool inflateInto(u8* out, u32 count)
    {
        m_zlib.next_out = out;
        m_zlib.avail_out = count;
        while (m_ready && m_zlib.avail_out > 0)
        {
            if (m_ended || (m_zlib.avail_in == 0 && !refill()))
            {
                return false;
            }
            // The call that fills the last row may also read the stream's end.
            const int status = inflate(&m_zlib, Z_NO_FLUSH);
            m_ended = status == Z_STREAM_END;
            if (status != Z_OK && !m_ended)
            {
                return false;
            }
        }
        return m_ready;
    }

    /// True when the stream ends here, with the IDAT chunk that holds its end, whose checksum
    /// is right, followed by a chunk other than IDAT (then read as the next chunk).
    bool endsWithTheRows()
    {
        u8 spare = 0;
        m_zlib.next_out = &spare;
        m_zlib.avail_out = 1;
        while (!m_ended)
        {
            if (m_zlib.avail_in == 0 && !refill())
            {
                return false;
            }
            const int status = inflate(&m_zlib, Z_NO_FLUSH);
            m_ended = status == Z_STREAM_END;
            if ((status != Z_OK && !m_ended) || m_zlib.avail_out == 0)
            {
                return false;
            }
        }
        return m_zlib.avail_in == 0 && m_chunks.left() == 0 && m_chunks.finish(m_input) &&
               m_chunks.next() && m_chunks.type() != IDAT;
    }

private:
    /// Gives zlib the next bytes of the IDAT chunks; false when they end.
    bool refill()
    {
        while (m_chunks.left() == 0)
        {
            if (!m_chunks.finish(m_input) || !m_chunks.next() || m_chunks.type() != IDAT)
            {
                return false;
            }
        }
        const u32 count = m_chunks.left() < INPUT_BYTES ? m_chunks.left() : INPUT_BYTES;
        if (!m_chunks.read(m_input, count))
        {
            return false;
        }
        m_zlib.next_in = m_input;
        m_zlib.avail_in = count;
        return true;
    }

    CChunkReader& m_chunks;
    u8* m_input;
    z_stream m_zlib{};
    bool m_ready = false;
    bool m_ended = false;
};

/// The header's image when it is of the plain kind and within libpng's limits.
struct SPlainHeader
{
    u32 width = 0;
    u32 height = 0;
    u32 pixelBytes = 0;
};

bool readPlainHeader(CChunkReader& chunks, u8* scratch, SPlainHeader& header)
{
    u8 fields[IHDR_BYTES];
    if (!chunks.next() || chunks.type() != IHDR || chunks.left() != IHDR_BYTES ||
        !chunks.read(fields, IHDR_BYTES) || !chunks.finish(scratch))
    {
        return false;
    }
    header.width = bigEndian(fields);
    header.height = bigEndian(fields + 4);
    const u8 depth = fields[8];
    const u8 colour = fields[9];
    // Compression, filter method and interlacing: only the plain values.
    const bool plain = depth == 8 && (colour == COLOUR_RGB || colour == COLOUR_RGBA) &&
                       fields[10] == 0 && fields[11] == 0 && fields[12] == 0;
    header.pixelBytes = colour == COLOUR_RGBA ? 4 : 3;
    return plain && header.width > 0 && header.height > 0 && header.width <= PNG_USER_WIDTH_MAX &&
           header.height <= PNG_USER_HEIGHT_MAX;
}

/// Skips the ancillary chunks libpng passes over without changing the pixels, up to the first
/// chunk of another kind; false on a bad checksum.
bool skipAncillary(CChunkReader& chunks, u8* scratch)
{
    while (chunks.isAncillary() && chunks.type() != TRNS)
    {
        if (!chunks.finish(scratch) || !chunks.next())
        {
            return false;
        }
    }
    return true;
}

/// Inflates and unfilters every row into image; false when anything is amiss.
template <u32 Pixel>
bool readPlainRows(CImageStream& stream, CImage& image, const SPlainHeader& header)
{
    const std::size_t rowBytes = std::size_t(header.width) * Pixel;
    u8* const data = image.getData();
    for (u32 y = 0; y < header.height; ++y)
    {
        u8 filter = 0;
        u8* const row = data + rowBytes * y;
        if (!stream.inflateInto(&filter, 1) ||
            !stream.inflateInto(row, static_cast<u32>(rowBytes)) ||
            !unfilterRow<Pixel>(filter, row, y == 0 ? nullptr : row - rowBytes, rowBytes))
        {
            return false;
        }
    }
    return true;
}

}  // namespace

boost::intrusive_ptr<CImage> readPlainPng(io::IReadFile* file)
{
    const SExcessProcessBuffer scratch(INPUT_BYTES);
    CChunkReader chunks(file);
    SPlainHeader header;
    if (scratch.get() == nullptr || !readPlainHeader(chunks, scratch.get(), header))
    {
        return nullptr;
    }
    // Stored rows, each with its filter byte: libpng takes IDAT chunks of at least that size.
    const u64 rowBytes = u64(header.width) * header.pixelBytes;
    const u64 storedBytes = (rowBytes + 1) * header.height;
    chunks.allowImageData(storedBytes);
    if (!chunks.next() || !skipAncillary(chunks, scratch.get()) || chunks.type() != IDAT)
    {
        return nullptr;
    }
    // The loader's own bounds, checked at the same point of the file as on libpng's path.
    if (storedBytes > MAX_DEFLATE_RATIO * remainingBytes(file) ||
        rowBytes * header.height > IImageLoader::MAX_IMAGE_BYTES)
    {
        return nullptr;
    }
    const boost::intrusive_ptr<CImage> image = new (memory::EMH_DEFAULT)
        CImage(header.pixelBytes == 4 ? EPF_R8G8B8A8 : EPF_R8G8B8,
               core::dimension2d<core::s32>(static_cast<core::s32>(header.width),
                                            static_cast<core::s32>(header.height)));
    if (image == nullptr || image->getData() == nullptr)
    {
        return nullptr;
    }
    CImageStream stream(chunks, scratch.get());
    const bool rows = header.pixelBytes == 4 ? readPlainRows<4>(stream, *image, header)
                                             : readPlainRows<3>(stream, *image, header);
    if (!rows || !stream.endsWithTheRows() || !skipAncillary(chunks, scratch.get()) ||
        chunks.type() != IEND || chunks.left() != 0 || !chunks.finish(scratch.get()))
    {
        return nullptr;
    }
    return image;
}

}  // namespace ferrix::video::detail
