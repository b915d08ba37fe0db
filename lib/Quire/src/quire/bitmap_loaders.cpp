// The bitmap tags. Hostile input: tags hold only bytes really present (the tag loop sees to
// that); every size is then checked against an absolute cap (the largest texture the engine
// takes) and against what the tag can hold before anything is allocated (zlib cannot expand
// data by more than about 1032 times), all in 64 bits with no narrowing until it fits.
// Compressed data is read only up to the end of its tag. Colour-table indexes beyond the table
// give transparent black, and premultiplied colours above their alpha are clamped to 255. A
// refused bitmap, or one whose data is short or broken, becomes an empty one with one log line.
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
#include <cstddef>
#include <cstring>
#include <memory>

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
/// The largest texture side the engine's drivers take on any target device, in pixels; no
/// bitmap may be wider or higher.
constexpr int LARGEST_BITMAP_SIDE = 4096;
/// The bytes of the largest such texture at four bytes a pixel: the cap on any bitmap's data.
constexpr long long LARGEST_BITMAP_BYTES =
    static_cast<long long>(LARGEST_BITMAP_SIDE) * LARGEST_BITMAP_SIDE * 4;

/// Whether size bytes can come out of compressedBytes of zlib data.
bool CanInflateTo(long long size, long long compressedBytes)
{
    return size >= 0 && size <= compressedBytes * ZLIB_MAX_EXPANSION + ZLIB_SMALL_STREAM_ALLOWANCE;
}

/// Whether a bitmap of width x height pixels and bytes of data stays within the caps.
bool WithinCaps(int width, int height, long long bytes)
{
    return width > 0 && height > 0 && width <= LARGEST_BITMAP_SIDE &&
           height <= LARGEST_BITMAP_SIDE && bytes > 0 && bytes <= LARGEST_BITMAP_BYTES;
}

/// Inflates one zlib stream from file into buffer, reading one byte at a time and at most
/// maxRead bytes, so the file ends right after the stream. Returns the bytes produced; result
/// receives zlib's last code (Z_STREAM_END for a whole stream).
int inflate_wrapper(qu_file* file, unsigned char* buffer, int count, int maxRead, int* result)
{
    z_stream z{};
    *result = inflateInit(&z);
    if (*result != Z_OK)
    {
        log_error("error: inflate_wrapper() inflateInit() returned %d\n", *result);
        return 0;
    }
    z.next_out = buffer;
    z.avail_out = static_cast<uInt>(count);
    for (int read = 0; read < maxRead && *result == Z_OK; ++read)
    {
        unsigned char byte = 0;
        if (file->read(&byte, 1) != 1)
        {
            break;
        }
        z.next_in = &byte;
        z.avail_in = 1;
        *result = inflate(&z, Z_SYNC_FLUSH);
    }
    const int produced = count - static_cast<int>(z.avail_out);
    const int ended = inflateEnd(&z);
    if (ended != Z_OK)
    {
        log_error("error: inflate_wrapper() inflateEnd() return %d\n", ended);
    }
    return produced;
}

/// Inflates count bytes of the rest of the tag into to; false (logged, naming what and id)
/// when the data is broken or holds fewer bytes.
bool InflateRest(stream* in, unsigned char* to, int count, const char* what, int id)
{
    int result = Z_OK;
    const int produced =
        inflate_wrapper(in->get_input(), to, count, in->get_bytes_left_in_tag(), &result);
    if (produced == count)
    {
        return true;
    }
    if (result != Z_OK && result != Z_STREAM_END)
    {
        log_error(
            "error: inflate_wrapper() inflate() returned %d (%s %d: %d of its %d bytes); "
            "left empty\n",
            result, what, id, produced, count);
    }
    else
    {
        log_error("quire: %s %d holds %d of its %d bytes; left empty\n", what, id, produced, count);
    }
    return false;
}

void AddBitmap(movie_definition_sub* def, int id, bitmap_info* bitmap)
{
    smart_ptr<bitmap_character_def> character(new bitmap_character(bitmap, nullptr));
    character->set_id(id);
    def->add_bitmap_character(id, character.get());
}

void AddEmptyBitmap(movie_definition_sub* def, int id)
{
    AddBitmap(def, id, render::create_bitmap_info_empty());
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
    AddEmptyBitmap(def, id);
}

/// The colour-mapped rows: each index picks a table entry; one beyond the table is transparent
/// black.
void FillColourMapped(const unsigned char* data, int entries, int entryBytes, image_base* image,
                      int id)
{
    const int rowBytes = (image->m_width + 3) & ~3;
    const unsigned char* rows = data + entries * entryBytes;
    bool reported = false;
    for (int y = 0; y < image->m_height; ++y)
    {
        std::uint8_t* out = scanline(image, y);
        for (int x = 0; x < image->m_width; ++x)
        {
            const int index = rows[y * rowBytes + x];
            std::uint8_t* pixel = out + x * entryBytes;
            if (index < entries)
            {
                std::memcpy(pixel, data + index * entryBytes, entryBytes);
                continue;
            }
            std::memset(pixel, 0, entryBytes);
            if (!reported)
            {
                log_error("quire: bitmap %d: colour index %d beyond its %d entries\n", id, index,
                          entries);
                reported = true;
            }
        }
    }
}

/// The 15-bit and 32-bit rows. data may be the image's own pixels (32-bit with alpha, whose
/// rows match the image's): each pixel is read whole before it is written.
void FillPixels(const unsigned char* data, int format, bool alpha, image_base* image)
{
    const int width = image->m_width;
    const int rowBytes = format == FORMAT_15_BIT ? (width * 2 + 3) & ~3 : width * 4;
    for (int y = 0; y < image->m_height; ++y)
    {
        std::uint8_t* out = scanline(image, y);
        const unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * rowBytes;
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

/// The bytes the pixel data of a lossless bitmap inflates to; 0 for an unknown format.
long long LosslessBytes(int format, int width, int height, int entries, bool alpha)
{
    const long long w = width;
    const long long h = height;
    switch (format)
    {
        case FORMAT_COLOUR_MAPPED:
            return entries * (alpha ? 4LL : 3LL) + h * ((w + 3) & ~3LL);
        case FORMAT_15_BIT:
            return h * ((w * 2 + 3) & ~3LL);
        case FORMAT_32_BIT:
            return h * w * 4;
        default:
            return 0;
    }
}

void define_bits_lossless_2_loader(stream* in, int tagType, movie_definition_sub* def)
{
    const int id = in->read_u16();
    const int format = in->read_u8();
    const int width = in->read_u16();
    const int height = in->read_u16();
    const bool alpha = tagType == TAG_LOSSLESS_2;
    if (def->get_create_bitmaps() != 0 || in->get_bytes_left_in_tag() <= 0)
    {
        AddEmptyBitmap(def, id);
        return;
    }
    const int entries = format == FORMAT_COLOUR_MAPPED ? in->read_u8() + 1 : 0;
    const long long bytes = LosslessBytes(format, width, height, entries, alpha);
    const long long compressed = in->get_bytes_left_in_tag();
    if (!WithinCaps(width, height, bytes) || !CanInflateTo(bytes, compressed))
    {
        log_error(
            "quire: bitmap %d (format %d, %d x %d) refused: %lld bytes cannot come from %lld, "
            "or pass the %d-pixel side or %lld-byte cap\n",
            id, format, width, height, bytes, compressed, LARGEST_BITMAP_SIDE,
            LARGEST_BITMAP_BYTES);
        AddEmptyBitmap(def, id);
        return;
    }
    std::unique_ptr<image_base> image(alpha ? static_cast<image_base*>(create_rgba(width, height))
                                            : create_rgb(width, height));
    // 32-bit pixels with alpha inflate straight into the image, whose rows they match.
    const bool straight = alpha && format == FORMAT_32_BIT;
    membuf work;
    if (image == nullptr || (!straight && !work.resize(static_cast<int>(bytes))))
    {
        AddEmptyBitmap(def, id);
        return;
    }
    unsigned char* data = straight ? image->m_data : work.data();
    if (!InflateRest(in, data, static_cast<int>(bytes), "bitmap", id))
    {
        AddEmptyBitmap(def, id);
        return;
    }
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
    const long long size = in->read_u32();
    const long long available = in->get_bytes_left_in_tag();
    const bool fits =
        in->inside_tag() && (compressed ? CanInflateTo(size, available) : size <= available);
    membuf data;
    if (!fits || !WithinCaps(width, height, size) || !data.resize(static_cast<int>(size)))
    {
        log_error(
            "quire: image %d (%d x %d) of %lld bytes does not fit its tag (%lld bytes) or the "
            "caps; left empty\n",
            id, width, height, size, available);
        AddEmptyBitmap(def, id);
        return;
    }
    if (!compressed)
    {
        in->get_input()->read_fully(data);
    }
    else if (!InflateRest(in, data.data(), data.size(), "image", id))
    {
        AddEmptyBitmap(def, id);
        return;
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
