// TrueType glyphs in the one-byte atlas, plain, with a soft outline or blurred. Every size is
// bounded before use: the rectangle is found first (so a glyph larger than the atlas never gets
// a scratch buffer), and the scratch images are sized from the rectangle's padded dimensions.
#include "quire/filter_engine.h"
#include "quire/glyph_provider.h"
#include "quire/render_handler.h"
#include "quire/value_types.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace quire
{

namespace
{

/// Entry i = floor(sqrt(255 i)).
constexpr std::array<std::uint8_t, 256> make_sqrt_table()
{
    std::array<std::uint8_t, 256> table{};
    for (int i = 0; i < 256; ++i)
    {
        int root = 0;
        while ((root + 1) * (root + 1) <= 255 * i)
        {
            ++root;
        }
        table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(root);
    }
    return table;
}

constexpr std::array<std::uint8_t, 256> SQRT_TABLE = make_sqrt_table();

/// A glyph image to copy: width x height coverage bytes, rows pitch bytes apart.
struct coverage
{
    const std::uint8_t* m_data = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_pitch = 0;
};

/// Spreads the glyph over a (2o + 2)-wide square of offsets, each weighted by its distance.
coverage outline_image(const FT_Bitmap& glyph, int o, int w, int h,
                       std::vector<std::uint8_t>& scratch)
{
    scratch.assign(static_cast<std::size_t>(w) * h, 0);
    for (int q = 0; q <= 2 * o + 1; ++q)
    {
        for (int p = 0; p <= 2 * o + 1; ++p)
        {
            const int d = std::abs(p - o) + std::abs(q - o);
            const float t = std::clamp(
                static_cast<float>(2 * o - d) / static_cast<float>(2 * o) * 255.0f, 0.0f, 255.0f);
            const float weight =
                static_cast<float>(SQRT_TABLE[SQRT_TABLE[static_cast<std::size_t>(t)]]) / 255.0f;
            for (unsigned y = 0; y < glyph.rows; ++y)
            {
                const std::uint8_t* row =
                    glyph.buffer + static_cast<std::ptrdiff_t>(y) * glyph.pitch;
                std::uint8_t* out = scratch.data() + static_cast<std::size_t>(q + y) * w + p;
                for (unsigned x = 0; x < glyph.width; ++x)
                {
                    const int v =
                        std::min(255, static_cast<int>(static_cast<float>(row[x]) * weight));
                    out[x] = std::max<std::uint8_t>(out[x], static_cast<std::uint8_t>(v));
                }
            }
        }
    }
    return {scratch.data(), w - 1, h - 1, w};
}

/// Blurs the glyph placed at (bx, by) of a w x h raster into a second raster.
coverage blurred_image(const FT_Bitmap& glyph, int bx, int by, int w, int h,
                       std::vector<std::uint8_t>& scratch)
{
    const std::size_t rasterBytes = static_cast<std::size_t>(w) * h;
    scratch.assign(2 * rasterBytes, 0);
    for (unsigned y = 0; y < glyph.rows; ++y)
    {
        std::memcpy(scratch.data() + (by + y) * static_cast<std::size_t>(w) + bx,
                    glyph.buffer + static_cast<std::ptrdiff_t>(y) * glyph.pitch, glyph.width);
    }
    filter blur;
    blur.m_kind = filter::BLUR;
    blur.m_blur_x = static_cast<float>(bx);
    blur.m_blur_y = static_cast<float>(by);
    blur.m_passes = 1;
    filter_engine::params p;
    p.m_filter = &blur;
    p.m_source = {scratch.data(), 0, 0, w - 1, h - 1, w, 1};
    p.m_destination = {scratch.data() + rasterBytes, 0, 0, w - 1, h - 1, w, 1};
    filter_engine::s_instance.apply(p);
    return {p.m_destination.m_data, w - 1, h - 1, w};
}

}  // namespace

glyph_texture_cache::glyph_texture_cache(int width, int height, glyph_provider* provider)
    : texture_cache(width, height, 1, false), m_provider(provider)
{
}

texture_cache::key glyph_texture_cache::make_key(std::uint16_t code, const face_entity* face,
                                                 int fontSize, const filter_info& filter)
{
    key k;
    k.m_entity = face;
    // The whole 16-bit size takes part, so sizes 256 apart get glyphs of their own.
    k.m_code_size = code | ((static_cast<std::uint32_t>(fontSize) & 0xFFFF) << 16);
    k.m_filter = filter.m_outline | (static_cast<std::uint32_t>(filter.m_blur_y) << 8) |
                 (static_cast<std::uint32_t>(filter.m_blur_x) << 16);
    return k;
}

void glyph_texture_cache::get_glyph_region(std::uint16_t code, face_entity* face, int fontSize,
                                           const filter_info& filter, rect& bounds)
{
    const key k = make_key(code, face, fontSize, filter);
    if (lookup(k, bounds))
    {
        return;
    }
    if (!add_glyph_region(code, face, fontSize, filter, false))
    {
        // Batched text still reads the rectangle about to be reused.
        if (get_render_handler() != nullptr)
        {
            get_render_handler()->flush();
        }
        if (!add_glyph_region(code, face, fontSize, filter, true))
        {
            reset();
            (void)add_glyph_region(code, face, fontSize, filter, false);
        }
    }
    (void)lookup(k, bounds);
}

bool glyph_texture_cache::add_glyph_region(std::uint16_t code, face_entity* face, int fontSize,
                                           const filter_info& filter, bool takeUsed)
{
    if (face == nullptr || m_provider == nullptr)
    {
        return false;
    }
    const float s = m_provider->get_scale();
    lock();
    FT_Face ftFace = face->get_face();
    const int pixelSize = static_cast<int>(s * static_cast<float>(fontSize));
    if (pixelSize <= 0 || FT_Set_Pixel_Sizes(ftFace, 0, static_cast<FT_UInt>(pixelSize)) != 0 ||
        FT_Load_Char(ftFace, code, FT_LOAD_RENDER) != 0)
    {
        return false;
    }
    FT_Bitmap converted;
    FT_Bitmap_Init(&converted);
    const FT_Bitmap* glyph = &ftFace->glyph->bitmap;
    if (glyph->pixel_mode == FT_PIXEL_MODE_MONO)
    {
        if (FT_Bitmap_Convert(ftFace->glyph->library, glyph, &converted, 1) != 0)
        {
            return false;
        }
        for (std::size_t i = 0; i < static_cast<std::size_t>(converted.pitch) * converted.rows; ++i)
        {
            converted.buffer[i] = static_cast<std::uint8_t>(-converted.buffer[i]);
        }
        glyph = &converted;
    }
    const bool usable = glyph->pitch >= 0 && (glyph->pixel_mode == FT_PIXEL_MODE_GRAY ||
                                              glyph->pixel_mode == FT_PIXEL_MODE_MONO);
    bool added = false;
    if (usable)
    {
        const int o = static_cast<std::uint8_t>(s * static_cast<float>(filter.m_outline));
        const int bx = static_cast<std::uint8_t>(s * static_cast<float>(filter.m_blur_x));
        const int by = static_cast<std::uint8_t>(s * static_cast<float>(filter.m_blur_y));
        int w = glyph->pitch + 1;
        int h = static_cast<int>(glyph->rows) + 1;
        if (o > 0)
        {
            w += 2 * o;
            h += 2 * o;
        }
        else if (bx > 0 || by > 0)
        {
            w += 2 * bx;
            h += 2 * by;
        }
        get_region_size_requirement(w, h);
        region* target = takeUsed ? find_used_region(w, h) : find_available_region(w, h);
        if (target != nullptr)
        {
            int pitch = 0;
            std::uint8_t* topLeft =
                claim_region(target, make_key(code, face, fontSize, filter), &pitch);
            coverage source{glyph->buffer, static_cast<int>(glyph->width),
                            static_cast<int>(glyph->rows), glyph->pitch};
            if (o > 0)
            {
                source = outline_image(*glyph, o, w, h, m_scratch);
            }
            else if (bx > 0 || by > 0)
            {
                source = blurred_image(*glyph, bx, by, w, h, m_scratch);
            }
            const int bpp = get_bytes_per_pixel();
            for (int y = 0; topLeft != nullptr && y < source.m_height; ++y)
            {
                const std::uint8_t* in =
                    source.m_data + static_cast<std::ptrdiff_t>(y) * source.m_pitch;
                std::uint8_t* out = topLeft + static_cast<std::ptrdiff_t>(y) * pitch;
                if (bpp == 1)
                {
                    std::memcpy(out, in, static_cast<std::size_t>(source.m_width));
                    continue;
                }
                for (int x = 0; x < source.m_width; ++x)
                {
                    out[4 * x] = out[4 * x + 1] = out[4 * x + 2] = 255;
                    out[4 * x + 3] = in[x];
                }
            }
            added = true;
        }
    }
    FT_Bitmap_Done(ftFace->glyph->library, &converted);
    return added;
}

}  // namespace quire
