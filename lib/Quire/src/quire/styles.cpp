// Fill and line styles: their SWF readers, how they set the renderer's fill and line, gradient
// images and sampling, and the interpolation of morph shapes. Readers stop at the end of their
// tag and say so; the shape that reads them logs it.
#include "quire/styles.h"

#include "quire/bitmap_character.h"
#include "quire/image.h"
#include "quire/movie_definition.h"
#include "quire/render_handler.h"
#include "quire/stream.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>

namespace quire
{

namespace
{

constexpr int SHAPE4_TAG = 83;
constexpr int EXTENDED_COUNT = 0xFF;
/// Gradient space runs from -16384 to 16384 twips on each axis.
constexpr float LINEAR_OFFSET = 128.0f;
constexpr float LINEAR_SCALE = 1.0f / 128.0f;
constexpr float RADIAL_OFFSET = 32.0f;
constexpr float RADIAL_SCALE = 1.0f / 512.0f;

std::uint8_t LerpByte(std::uint8_t a, std::uint8_t b, float t)
{
    return static_cast<std::uint8_t>(static_cast<int>(a + t * (b - a) + 0.5f));
}

}  // namespace

bool read_past_tag_end(stream* in)
{
    return in->read_failed() || in->get_position() > in->get_tag_end_position();
}

bool read_style_count(stream* in, bool extendable, int smallestBytes, int* count)
{
    *count = in->read_u8();
    if (*count == EXTENDED_COUNT && extendable)
    {
        *count = in->read_u16();
    }
    return !read_past_tag_end(in) && *count <= in->get_bytes_left_in_tag() / smallestBytes;
}

void gradient_record::read(stream* in, int tagType)
{
    m_ratio = in->read_u8();
    m_color.read(in, tagType);
}

void fill_style::set_gradient_matrix(const matrix& stored)
{
    m_gradient_matrix.set_identity();
    if (m_type == LINEAR_GRADIENT)
    {
        m_gradient_matrix.concatenate_translation(LINEAR_OFFSET, 0.0f);
        m_gradient_matrix.concatenate_scale(LINEAR_SCALE);
    }
    else
    {
        m_gradient_matrix.concatenate_translation(RADIAL_OFFSET, RADIAL_OFFSET);
        m_gradient_matrix.concatenate_scale(RADIAL_SCALE);
    }
    matrix inverse;
    inverse.set_inverse(stored);
    m_gradient_matrix.concatenate(inverse);
}

bool fill_style::read(stream* in, int tagType, movie_definition_sub* def)
{
    m_type = in->read_u8();
    if (m_type == SOLID)
    {
        m_color.read(in, tagType);
    }
    else if (is_gradient())
    {
        matrix stored;
        stored.read(in);
        set_gradient_matrix(stored);
        // The low four bits count the stops; spread and interpolation are not drawn.
        const int stops = in->read_u8() & 0x0F;
        m_gradients.resize(stops);
        for (int i = 0; i < stops; ++i)
        {
            m_gradients[i].read(in, tagType);
        }
        if (stops > 0)
        {
            m_color = m_gradients[0].m_color;
        }
        if (read_past_tag_end(in))
        {
            return false;
        }
        m_gradient_bitmap = def != nullptr && def->get_create_bitmaps() != 0
                                ? render::create_bitmap_info_empty()
                                : create_gradient_bitmap();
        if (def != nullptr && m_gradient_bitmap)
        {
            def->add_bitmap_info(m_gradient_bitmap.get());
        }
    }
    else if (m_type == FOCAL_GRADIENT)
    {
        // Read in full and dropped: the player does not draw focal gradients.
        matrix dropped;
        dropped.read(in);
        const int stops = in->read_u8() & 0x0F;
        for (int i = 0; i < stops; ++i)
        {
            gradient_record stop;
            stop.read(in, SHAPE4_TAG);
        }
        in->read_u16();
    }
    else if (is_bitmap())
    {
        const int id = in->read_u16();
        m_bitmap_character = def != nullptr ? def->get_bitmap_character(id) : nullptr;
        matrix stored;
        stored.read(in);
        m_bitmap_matrix.set_inverse(stored);
    }
    return !read_past_tag_end(in);
}

void fill_style::apply(int fillSide, float) const
{
    render_handler* handler = get_render_handler();
    if (m_type == SOLID)
    {
        if (handler != nullptr)
        {
            handler->fill_style_color(fillSide, m_color);
        }
        return;
    }
    if (is_gradient())
    {
        if (!m_gradient_bitmap)
        {
            m_gradient_bitmap = create_gradient_bitmap();
        }
        if (m_gradient_bitmap)
        {
            render::fill_style_bitmap(fillSide, m_gradient_bitmap.get(), m_gradient_matrix,
                                      render_handler::WRAP_CLAMP);
        }
        return;
    }
    bitmap_info* bitmap = m_bitmap_character ? m_bitmap_character->get_bitmap_info() : nullptr;
    if (bitmap != nullptr)
    {
        render::fill_style_bitmap(fillSide, bitmap, m_bitmap_matrix,
                                  m_type == BITMAP_REPEAT_HARD ? render_handler::WRAP_REPEAT
                                                               : render_handler::WRAP_CLAMP);
    }
}

void fill_style::set_lerp(const fill_style& a, const fill_style& b, float t)
{
    m_type = a.m_type;
    m_color.set_lerp(a.m_color, b.m_color, t);
    m_gradient_matrix.set_lerp(a.m_gradient_matrix, b.m_gradient_matrix, t);
    const std::size_t stops =
        std::min({m_gradients.size(), a.m_gradients.size(), b.m_gradients.size()});
    for (std::size_t i = 0; i < stops; ++i)
    {
        m_gradients[i].m_ratio = LerpByte(a.m_gradients[i].m_ratio, b.m_gradients[i].m_ratio, t);
        m_gradients[i].m_color.set_lerp(a.m_gradients[i].m_color, b.m_gradients[i].m_color, t);
    }
    m_gradient_bitmap = nullptr;
    m_bitmap_character = a.m_bitmap_character;
    m_bitmap_matrix.set_lerp(a.m_bitmap_matrix, b.m_bitmap_matrix, t);
}

rgba fill_style::sample_gradient(int ratio) const
{
    if (m_gradients.empty())
    {
        return m_color;
    }
    if (ratio < m_gradients[0].m_ratio)
    {
        return m_gradients[0].m_color;
    }
    for (std::size_t k = 1; k < m_gradients.size(); ++k)
    {
        const gradient_record& low = m_gradients[k - 1];
        const gradient_record& high = m_gradients[k];
        if (ratio <= high.m_ratio)
        {
            const float f = high.m_ratio == low.m_ratio
                                ? 0.0f
                                : static_cast<float>(ratio - low.m_ratio) /
                                      static_cast<float>(high.m_ratio - low.m_ratio);
            rgba colour;
            colour.set_lerp(low.m_color, high.m_color, f);
            return colour;
        }
    }
    return m_gradients.back().m_color;
}

bitmap_info* fill_style::create_gradient_bitmap() const
{
    std::unique_ptr<image_rgba> image;
    if (m_type == LINEAR_GRADIENT)
    {
        image.reset(create_rgba(LINEAR_IMAGE_WIDTH, LINEAR_IMAGE_HEIGHT));
        for (int x = 0; x < LINEAR_IMAGE_WIDTH; ++x)
        {
            const rgba colour = sample_gradient(x);
            for (int y = 0; y < LINEAR_IMAGE_HEIGHT; ++y)
            {
                image->set_pixel(x, y, colour.m_r, colour.m_g, colour.m_b, colour.m_a);
            }
        }
    }
    else if (m_type == RADIAL_GRADIENT)
    {
        image.reset(create_rgba(RADIAL_IMAGE_SIZE, RADIAL_IMAGE_SIZE));
        const float centre = (RADIAL_IMAGE_SIZE - 1) * 0.5f;
        for (int y = 0; y < RADIAL_IMAGE_SIZE; ++y)
        {
            for (int x = 0; x < RADIAL_IMAGE_SIZE; ++x)
            {
                const float dx = (static_cast<float>(x) - centre) / centre;
                const float dy = (static_cast<float>(y) - centre) / centre;
                const int r =
                    std::min(255, static_cast<int>(std::floor(static_cast<float>(
                                      std::sqrt(static_cast<double>(dx * dx + dy * dy)) * 255.5))));
                const rgba colour = sample_gradient(r);
                image->set_pixel(x, y, colour.m_r, colour.m_g, colour.m_b, colour.m_a);
            }
        }
    }
    return image ? render::create_bitmap_info_rgba(image.get()) : nullptr;
}

bool line_style::read(stream* in, int tagType, movie_definition_sub* def)
{
    m_width = in->read_u16();
    if (tagType == SHAPE4_TAG)
    {
        m_start_cap = static_cast<std::uint8_t>(in->read_uint(2));
        m_join = static_cast<std::uint8_t>(in->read_uint(2));
        m_has_fill = in->read_bool();
        m_no_hscale = in->read_bool();
        m_no_vscale = in->read_bool();
        m_pixel_hinting = in->read_bool();
        in->read_uint(5);
        m_no_close = in->read_bool();
        m_end_cap = static_cast<std::uint8_t>(in->read_uint(2));
        if (m_join == line_style::MITER_JOIN)
        {
            m_miter_limit = in->read_u16();
        }
        if (m_has_fill)
        {
            // The stroke keeps opaque white: only its width is drawn.
            return m_fill.read(in, tagType, def);
        }
    }
    m_color.read(in, tagType);
    return !read_past_tag_end(in);
}

void line_style::apply(float) const
{
    if (render_handler* handler = get_render_handler())
    {
        handler->line_style_color(m_color);
        handler->line_style_width(static_cast<float>(m_width));
    }
}

}  // namespace quire
