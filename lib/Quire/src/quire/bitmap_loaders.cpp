// The bitmap tags. Hostile input: every size is checked against what the tag can hold before
// anything is allocated (zlib cannot expand data by more than about 1032 times), compressed data
// is read only up to the end of its tag and an inflate error ends it, colour-table indexes
// beyond the table give transparent black, and premultiplied colours above their alpha are
// clamped to 255. A refused bitmap becomes an empty one, with a log line.
#include "quire/bitmap_loaders.h"

#include "quire/bitmap_character.h"
#include "quire/image.h"
#include "quire/log.h"
#include "quire/membuf.h"
#include "quire/movie_definition.h"
#include "quire/qu_file.h"
#include "quire/render_handler.h"
#include "quire/stream.h"
#include "quire/tag_loaders.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace quire
{

namespace
{

constexpr int TAG_LOSSLESS = 20;
constexpr int TAG_LOSSLESS_2 = 36;
constexpr int FORMAT_COLOUR_MAPPED = 3;
constexpr int FORMAT_15_BIT = 4;
constexpr int FORMAT_32_BIT = 5;
constexpr long long ZLIB_MAX_EXPANSION = 1032;
constexpr long long ZLIB_SMALL_STREAM_ALLOWANCE = 64;

/// Whether size bytes can come out of compressedBytes of zlib data.
bool CanInflateTo(long long size, long long compressedBytes)
{
    return size >= 0 && size <= compressedBytes * ZLIB_MAX_EXPANSION + ZLIB_SMALL_STREAM_ALLOWANCE;
}

/// Inflates one zlib stream from file into buffer, reading one byte at a time and at most
/// maxRead bytes, so the file ends right after the stream. Returns the bytes produced.
int inflate_wrapper(qu_file* file, unsigned char* buffer, int count, int maxRead)
{
    z_stream z{};
    int result = inflateInit(&z);
    if (result != Z_OK)
    {
        log_error("error: inflate_wrapper() inflateInit() returned %d\n", result);
        return 0;
    }
    z.next_out = buffer;
    z.avail_out = static_cast<uInt>(count);
    for (int read = 0; read < maxRead; ++read)
    {
        unsigned char byte = 0;
        if (file->read(&byte, 1) != 1)
        {
            break;
        }
        z.next_in = &byte;
        z.avail_in = 1;
        result = inflate(&z, Z_SYNC_FLUSH);
        if (result == Z_STREAM_END)
        {
            break;
        }
        if (result != Z_OK)
        {
            log_error("error: inflate_wrapper() inflate() returned %d\n", result);
            break;
        }
    }
    const int produced = count - static_cast<int>(z.avail_out);
    result = inflateEnd(&z);
    if (result != Z_OK)
    {
        log_error("error: inflate_wrapper() inflateEnd() return %d\n", result);
    }
    return produced;
}

void AddBitmap(movie_definition_sub* def, int id, bitmap_info* bitmap)
{
    smart_ptr<bitmap_character_def> character(new bitmap_character(bitmap, nullptr));
    character->set_id(id);
    def->add_bitmap_character(id, character.get());
}

/// Inflates count bytes of the rest of the tag; short data is logged and left zero.
std::vector<unsigned char> InflateRest(stream* in, int count, int id)
{
    std::vector<unsigned char> bytes(static_cast<std::size_t>(count));
    const int available = in->get_tag_end_position() - in->get_position();
    const int produced = inflate_wrapper(in->get_input(), bytes.data(), count, available);
    if (produced < count)
    {
        log_error("quire: bitmap %d holds %d of its %d bytes\n", id, produced, count);
    }
    return bytes;
}

void define_bits_jpeg_loader(stream* in, int tagType, movie_definition_sub* def)
{
    const int id = in->read_u16();
    if (def->get_create_bitmaps() == 0)
    {
        log_error(tagType == 35 ? "quire is not linked to jpeglib/zlib -- can't load "
                                  "jpeg/zipped image data!\n"
                                : "quire is not linked to jpeglib -- can't load jpeg image "
                                  "data!\n");
    }
    AddBitmap(def, id, render::create_bitmap_info_empty());
}

/// The colour-mapped rows: each index picks a table entry; one beyond the table is transparent
/// black.
void FillColourMapped(const std::vector<unsigned char>& data, int entries, int entryBytes,
                      image_base* image, int id)
{
    const int bytesPerPixel = entryBytes;
    const int rowBytes = (image->m_width + 3) & ~3;
    const unsigned char* rows = data.data() + entries * entryBytes;
    bool reported = false;
    for (int y = 0; y < image->m_height; ++y)
    {
        std::uint8_t* out = scanline(image, y);
        for (int x = 0; x < image->m_width; ++x)
        {
            const int index = rows[y * rowBytes + x];
            std::uint8_t* pixel = out + x * bytesPerPixel;
            if (index < entries)
            {
                std::memcpy(pixel, data.data() + index * entryBytes, entryBytes);
                continue;
            }
            std::memset(pixel, 0, bytesPerPixel);
            if (!reported)
            {
                log_error("quire: bitmap %d: colour index %d beyond its %d entries\n", id, index,
                          entries);
                reported = true;
            }
        }
    }
}

void FillPixels(const std::vector<unsigned char>& data, int format, bool alpha, image_base* image)
{
    const int width = image->m_width;
    const int rowBytes = format == FORMAT_15_BIT ? (width * 2 + 3) & ~3 : width * 4;
    for (int y = 0; y < image->m_height; ++y)
    {
        std::uint8_t* out = scanline(image, y);
        const unsigned char* row = data.data() + y * rowBytes;
        for (int x = 0; x < width; ++x)
        {
            std::uint8_t r, g, b, a = 255;
            if (format == FORMAT_15_BIT)
            {
                // One reserved bit, then five bits each of red, green and blue.
                const int v = (row[2 * x] << 8) | row[2 * x + 1];
                auto widen = [](int five)
                { return static_cast<std::uint8_t>((five << 3) | (five >> 2)); };
                r = widen((v >> 10) & 31);
                g = widen((v >> 5) & 31);
                b = widen(v & 31);
            }
            else
            {
                a = alpha ? row[4 * x] : 255;
                // Premultiplied colours come back to straight alpha; above the alpha they clamp.
                auto straight = [a, alpha](int c)
                {
                    if (!alpha)
                    {
                        return static_cast<std::uint8_t>(c);
                    }
                    return static_cast<std::uint8_t>(a == 0 ? 0 : std::min(255, c * 255 / a));
                };
                r = straight(row[4 * x + 1]);
                g = straight(row[4 * x + 2]);
                b = straight(row[4 * x + 3]);
            }
            std::uint8_t* pixel = out + x * (alpha ? 4 : 3);
            pixel[0] = r;
            pixel[1] = g;
            pixel[2] = b;
            if (alpha)
            {
                pixel[3] = a;
            }
        }
    }
}

void define_bits_lossless_2_loader(stream* in, int tagType, movie_definition_sub* def)
{
    const int id = in->read_u16();
    const int format = in->read_u8();
    const int width = in->read_u16();
    const int height = in->read_u16();
    const bool alpha = tagType == TAG_LOSSLESS_2;
    if (def->get_create_bitmaps() != 0 || in->get_position() >= in->get_tag_end_position())
    {
        AddBitmap(def, id, render::create_bitmap_info_empty());
        return;
    }
    int entries = 0;
    long long bytes = 0;
    if (format == FORMAT_COLOUR_MAPPED)
    {
        entries = in->read_u8() + 1;
        bytes = static_cast<long long>(entries) * (alpha ? 4 : 3) +
                static_cast<long long>(height) * ((width + 3) & ~3);
    }
    else if (format == FORMAT_15_BIT)
    {
        bytes = static_cast<long long>(height) * ((width * 2 + 3) & ~3);
    }
    else if (format == FORMAT_32_BIT)
    {
        bytes = static_cast<long long>(height) * width * 4;
    }
    const long long compressed = in->get_tag_end_position() - in->get_position();
    if (bytes == 0 || !CanInflateTo(bytes, compressed))
    {
        log_error(
            "quire: bitmap %d (format %d, %d x %d) refused: %lld bytes cannot come from "
            "%lld\n",
            id, format, width, height, bytes, compressed);
        AddBitmap(def, id, render::create_bitmap_info_empty());
        return;
    }
    std::unique_ptr<image_base> image(alpha ? static_cast<image_base*>(create_rgba(width, height))
                                            : create_rgb(width, height));
    if (image == nullptr)
    {
        AddBitmap(def, id, render::create_bitmap_info_empty());
        return;
    }
    const std::vector<unsigned char> data = InflateRest(in, static_cast<int>(bytes), id);
    if (format == FORMAT_COLOUR_MAPPED)
    {
        FillColourMapped(data, entries, alpha ? 4 : 3, image.get(), id);
    }
    else
    {
        FillPixels(data, format, alpha, image.get());
    }
    AddBitmap(def, id,
              alpha ? render::create_bitmap_info_rgba(static_cast<image_rgba*>(image.get()))
                    : render::create_bitmap_info_rgb(static_cast<image_rgb*>(image.get())));
}

void define_native_image_loader(stream* in, int, movie_definition_sub* def)
{
    const int id = in->read_u16();
    const int width = in->read_u16();
    const int height = in->read_u16();
    const bool compressed = in->read_u8() != 0;
    const std::uint32_t size = in->read_u32();
    const long long available = in->get_tag_end_position() - in->get_position();
    const bool fits = available >= 0 && (compressed ? CanInflateTo(size, available)
                                                    : static_cast<long long>(size) <= available);
    membuf data;
    if (!fits || size > 0x7FFFFFFF || !data.resize(static_cast<int>(size)))
    {
        log_error("quire: image %d of %u bytes does not fit its tag (%lld bytes); left empty\n", id,
                  size, available);
        AddBitmap(def, id, render::create_bitmap_info_empty());
        return;
    }
    if (compressed)
    {
        const int produced =
            inflate_wrapper(in->get_input(), data.data(), data.size(), static_cast<int>(available));
        if (produced < data.size())
        {
            log_error("quire: image %d holds %d of its %d bytes\n", id, produced, data.size());
        }
    }
    else
    {
        in->get_input()->read_fully(data);
    }
    AddBitmap(def, id, render::create_bitmap_info_native(width, height, data));
}

}  // namespace

void register_bitmap_loaders()
{
    register_tag_loader(6, define_bits_jpeg_loader);
    register_tag_loader(21, define_bits_jpeg_loader);
    register_tag_loader(35, define_bits_jpeg_loader);
    register_tag_loader(TAG_LOSSLESS, define_bits_lossless_2_loader);
    register_tag_loader(TAG_LOSSLESS_2, define_bits_lossless_2_loader);
    register_tag_loader(200, define_native_image_loader);
}

}  // namespace quire
