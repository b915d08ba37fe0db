// Static text (DefineText, DefineText2) and the drawing of glyph records shared with text
// fields. Record and glyph counts come from the tag and stop at its end; glyph and advance bit
// sizes are bounded by the stream's 32-bit field limit. Drawing picks, per glyph, an outline
// shape, an inline image or a quad cut from the glyph atlases (plain, outlined or blurred).
#include "quire/text_character_def.h"

#include "quire/bitmap_glyph_provider.h"
#include "quire/bitmap_info.h"
#include "quire/character.h"
#include "quire/filter_engine.h"
#include "quire/font.h"
#include "quire/glyph_provider.h"
#include "quire/log.h"
#include "quire/movie_definition.h"
#include "quire/player.h"
#include "quire/player_context.h"
#include "quire/render_handler.h"
#include "quire/shape_character_def.h"
#include "quire/stream.h"
#include "quire/styles.h"

#include <algorithm>
#include <cmath>

namespace quire
{

namespace
{

constexpr int TAG_DEFINE_TEXT = 11;
constexpr int MAX_FIELD_BITS = 32;
/// The box drawn for a character without a glyph, in glyph units (1024 per em).
constexpr float EMPTY_BOX[] = {32, 32, 480, 32, 480, -656, 32, -656, 32, 32};
/// How far below the baseline an underline runs (glyph units).
constexpr float UNDERLINE_Y = 60.0f;
constexpr std::uint8_t GLYPH_KIND_IMAGE = 2;

/// Everything one draw of records shares.
struct draw_state
{
    render_handler* handler;
    glyph_texture_cache* ttf_atlas;
    bitmap_glyph_texture_cache* bitmap_atlas;
    float provider_scale;
    std::uint8_t outline;
    std::uint8_t blur_x;
    std::uint8_t blur_y;
};

/// Draws one atlas or texture glyph over matrix m.
void draw_textured_glyph(const draw_state& st, const glyph& g, const matrix& m, bool zones,
                         rgba color)
{
    const rect& b = g.m_bounds;
    const float size = std::max<float>(g.m_font_size, 1.0f);
    rect quad{-b.m_x_min, b.m_x_max - b.m_x_min, -b.m_y_min, b.m_y_max - b.m_y_min};
    rect uv;
    float sx = 0.0f;
    float sy = 0.0f;
    if (st.ttf_atlas == nullptr && st.bitmap_atlas == nullptr)
    {
        uv = rect{0.0f, b.m_x_max, 0.0f, b.m_y_max};
        sx = static_cast<float>(g.m_bitmap->get_width()) * 1024.0f / size;
        sy = static_cast<float>(g.m_bitmap->get_height()) * 1024.0f / size;
    }
    else
    {
        const bool ttf = st.ttf_atlas != nullptr && g.m_bitmap.get() == st.ttf_atlas->get_bitmap();
        texture_cache* atlas = ttf ? static_cast<texture_cache*>(st.ttf_atlas) : st.bitmap_atlas;
        if (atlas == nullptr || atlas->get_width() <= 0 || atlas->get_height() <= 0)
        {
            return;
        }
        // The providers hand out the entity of the provider whose image the glyph shows.
        void* entity = const_cast<void*>(g.m_entity);
        rect region;
        if (ttf)
        {
            st.ttf_atlas->get_glyph_region(g.m_code, static_cast<face_entity*>(entity),
                                           g.m_font_size, {}, region);
        }
        else
        {
            st.bitmap_atlas->get_glyph_region(g.m_code, static_cast<bitmap_font_entity*>(entity),
                                              g.m_font_size, region);
        }
        const float w = region.m_x_max - region.m_x_min;
        const float h = region.m_y_max - region.m_y_min;
        uv = rect{region.m_x_min, region.m_x_max - w * (1.0f - b.m_x_max), region.m_y_min,
                  region.m_y_max - h * (1.0f - b.m_y_max)};
        sx = w * 1024.0f / size;
        sy = h * 1024.0f / size;
        const bool blurred = st.blur_x != 0 || st.blur_y != 0;
        if (ttf && (blurred || st.outline != 0) && w > 0.0f && h > 0.0f)
        {
            glyph_texture_cache::filter_info info;
            float mx = st.provider_scale * 2.0f * st.outline;
            float my = mx;
            if (blurred)
            {
                info.m_blur_x = st.blur_x;
                info.m_blur_y = st.blur_y;
                mx = st.provider_scale * 2.0f * st.blur_x;
                my = st.provider_scale * 2.0f * st.blur_y;
            }
            else
            {
                info.m_outline = st.outline;
            }
            rect filtered;
            st.ttf_atlas->get_glyph_region(g.m_code, static_cast<face_entity*>(entity),
                                           g.m_font_size, info, filtered);
            uv = rect{filtered.m_x_min, filtered.m_x_min + b.m_x_max * w + mx, filtered.m_y_min,
                      filtered.m_y_min + b.m_y_max * h + my};
            quad.m_x_max += mx / w;
            quad.m_y_max += my / h;
        }
        uv.m_x_min /= static_cast<float>(atlas->get_width());
        uv.m_x_max /= static_cast<float>(atlas->get_width());
        uv.m_y_min /= static_cast<float>(atlas->get_height());
        uv.m_y_max /= static_cast<float>(atlas->get_height());
    }
    if (zones)
    {
        sx *= 20.0f;
        sy *= 20.0f;
    }
    quad.m_x_min *= sx;
    quad.m_x_max *= sx;
    quad.m_y_min *= sy;
    quad.m_y_max *= sy;
    st.handler->draw_bitmap(m, g.m_bitmap.get(), quad, uv, color);
}

}  // namespace

float provider_scale(player_context* context)
{
    glyph_provider* provider = context != nullptr ? context->get_glyph_provider() : nullptr;
    return provider != nullptr ? provider->get_scale() : 1.0f;
}

// ---- Static text ----

text_character_def::text_character_def(player* owner, movie_definition_sub* movie)
    : m_root_def(movie)
{
    set_player(owner);
}

void text_character_def::read(stream* in, int tagType, movie_definition_sub*)
{
    m_rect.read(in);
    m_matrix.read(in);
    const int glyphBits = in->read_u8();
    const int advanceBits = in->read_u8();
    if (glyphBits > MAX_FIELD_BITS || advanceBits > MAX_FIELD_BITS)
    {
        log_error("DefineText: glyph bits %d or advance bits %d above 32; no records read\n",
                  glyphBits, advanceBits);
        return;
    }
    text_style style;
    while (in->inside_tag())
    {
        const int flags = in->read_u8();
        if (flags == 0)
        {
            break;
        }
        if (flags & 0x08)
        {
            style.m_font_id = in->read_u16();
            style.m_font = nullptr;
        }
        if (flags & 0x04)
        {
            if (tagType == TAG_DEFINE_TEXT)
            {
                style.m_color.read_rgb(in);
            }
            else
            {
                style.m_color.read_rgba(in);
            }
        }
        style.m_has_x_offset = (flags & 0x01) != 0;
        style.m_x_offset = style.m_has_x_offset ? in->read_s16() : 0.0f;
        style.m_has_y_offset = (flags & 0x02) != 0;
        style.m_y_offset = style.m_has_y_offset ? in->read_s16() : 0.0f;
        if (flags & 0x08)
        {
            style.m_text_height = in->read_u16();
        }
        const int count = in->read_u8();
        if (count == 0)
        {
            break;
        }
        text_glyph_record record;
        record.m_style = style;
        for (int i = 0; i < count && in->inside_tag(); ++i)
        {
            glyph g;
            g.m_glyph_index = static_cast<std::int16_t>(in->read_uint(glyphBits));
            g.m_advance = static_cast<float>(in->read_sint(advanceBits));
            record.m_glyphs.push_back(g);
        }
        in->align();
        const int kept = static_cast<int>(record.m_glyphs.size());
        m_records.push_back(std::move(record));
        if (kept < count)
        {
            log_error("DefineText: glyph count %d past the end of the tag; %d glyphs kept\n", count,
                      kept);
            return;
        }
    }
    if (in->read_failed())
    {
        log_error("DefineText: records past the end of the tag; %d records kept\n",
                  static_cast<int>(m_records.size()));
    }
}

void text_character_def::display(character* instance)
{
    display_glyph_records(&m_matrix, instance, m_records, m_root_def, nullptr, 0, 0, 0);
}

void define_text_loader(stream* in, int tagType, movie_definition_sub* movie)
{
    const int id = in->read_u16();
    smart_ptr<text_character_def> definition(new text_character_def(movie->get_player(), movie));
    definition->read(in, tagType, movie);
    movie->add_character(id, definition.get());
}

// ---- Drawing ----

void display_glyph_records(const matrix* extra, character* instance,
                           std::vector<text_glyph_record>& records, movie_definition_sub* movie,
                           const rgba* color, std::uint8_t outline, std::uint8_t blurX,
                           std::uint8_t blurY)
{
    render_handler* handler = get_render_handler();
    if (handler == nullptr)
    {
        return;
    }
    player* owner = instance->get_player();
    player_context* context = owner != nullptr ? owner->get_context() : nullptr;
    glyph_provider* ttf = context != nullptr ? context->get_glyph_provider() : nullptr;
    bitmap_glyph_provider* bitmaps =
        context != nullptr ? context->get_bitmap_glyph_provider() : nullptr;
    const draw_state st{handler,
                        ttf != nullptr ? ttf->get_texture_cache() : nullptr,
                        bitmaps != nullptr ? bitmaps->get_texture_cache() : nullptr,
                        provider_scale(context),
                        outline,
                        blurX,
                        blurY};

    matrix base = instance->get_world_matrix();
    if (extra != nullptr)
    {
        base.concatenate(*extra);
    }
    const cxform& cx = instance->get_world_cxform();
    const float pixelScale = instance->get_pixel_scale();
    const bool fullMatrix = base.m_[0][1] != 0.0f || base.m_[1][0] != 0.0f ||
                            base.m_[0][0] != 1.0f || base.m_[1][1] != 1.0f;
    std::vector<fill_style> fills(1);
    const std::vector<line_style> noLines;
    float x = 0.0f;
    float y = 0.0f;
    for (text_glyph_record& record : records)
    {
        text_style& style = record.m_style;
        if (!style.m_font && style.m_needs_font)
        {
            style.m_font = movie != nullptr ? movie->get_font(style.m_font_id) : nullptr;
            if (!style.m_font)
            {
                log_error("error: text style with undefined font; font_id = %d\n", style.m_font_id);
                continue;
            }
        }
        const bool zones = style.m_font && !style.m_font->get_zone_records().empty();
        float s = style.m_text_height / (1024.0f * st.provider_scale);
        s = zones ? s / 20.0f : s;
        rgba c = cx.transform(style.m_color);
        if (color != nullptr)
        {
            c = rgba{color->m_r, color->m_g, color->m_b,
                     static_cast<std::uint8_t>(c.m_a * color->m_a / 255)};
        }
        x = style.m_has_x_offset ? style.m_x_offset : x;
        y = style.m_has_y_offset ? style.m_y_offset : y;
        fills[0].m_color = c;
        for (const glyph& g : record.m_glyphs)
        {
            matrix m = base;
            if (fullMatrix)
            {
                m.concatenate_translation(x, y);
                m.concatenate_scale(s);
            }
            else
            {
                m.m_[0][2] = base.m_[0][2] + x;
                m.m_[1][2] = base.m_[1][2] + y;
                m.m_[0][0] = std::isfinite(base.m_[0][0] * s) ? base.m_[0][0] * s : 0.0f;
                m.m_[1][1] = std::isfinite(base.m_[1][1] * s) ? base.m_[1][1] * s : 0.0f;
            }
            if (g.m_glyph_index < 0 && !g.m_bitmap)
            {
                handler->set_matrix(m);
                handler->line_style_color(c);
                handler->draw_line_strip(EMPTY_BOX, 5);
            }
            else
            {
                if (style.m_underline && s > 0.0f)
                {
                    const float line[] = {0.0f, UNDERLINE_Y, g.m_advance / s, UNDERLINE_Y};
                    handler->set_matrix(m);
                    handler->line_style_color(c);
                    handler->draw_line_strip(line, 2);
                }
                if (!g.m_bitmap)
                {
                    if (shape_character_def* shape =
                            style.m_font ? style.m_font->get_glyph_by_index(g.m_glyph_index)
                                         : nullptr)
                    {
                        shape->display(m, cx, pixelScale, fills, noLines);
                    }
                }
                else if (g.m_kind == GLYPH_KIND_IMAGE)
                {
                    handler->draw_bitmap(m, g.m_bitmap.get(),
                                         rect{0.0f, g.m_bounds.m_x_max, -g.m_bounds.m_y_max, 0.0f},
                                         rect{0.0f, 1.0f, 0.0f, 1.0f}, c);
                }
                else if (g.m_bounds.m_x_max > 0.0f && g.m_bounds.m_y_max > 0.0f)
                {
                    draw_textured_glyph(st, g, m, zones, c);
                }
            }
            x += g.m_advance;
        }
    }
}

// ---- Glyph preloading ----

int preload_glyph_codes(player_context* context, const std::uint16_t* codes, int count, font* f,
                        int sizePx, const filter* glyphFilter)
{
    if (context == nullptr || f == nullptr || codes == nullptr)
    {
        return 0;
    }
    glyph_provider* ttf = context->get_glyph_provider();
    bitmap_glyph_provider* bitmaps = context->get_bitmap_glyph_provider();
    glyph_texture_cache* ttfAtlas = ttf != nullptr ? ttf->get_texture_cache() : nullptr;
    bitmap_glyph_texture_cache* bitmapAtlas =
        bitmaps != nullptr ? bitmaps->get_texture_cache() : nullptr;
    glyph_texture_cache::filter_info info;
    if (glyphFilter != nullptr && glyphFilter->m_kind == filter::GLOW)
    {
        info.m_outline = static_cast<std::uint8_t>(
            std::clamp(std::max(glyphFilter->m_blur_x, glyphFilter->m_blur_y), 0.0f, 255.0f));
    }
    else if (glyphFilter != nullptr)
    {
        info.m_blur_x = static_cast<std::uint8_t>(std::clamp(glyphFilter->m_blur_x, 0.0f, 255.0f));
        info.m_blur_y = static_cast<std::uint8_t>(std::clamp(glyphFilter->m_blur_y, 0.0f, 255.0f));
    }
    for (int i = 0; i < count; ++i)
    {
        glyph g;
        if (!f->get_glyph(&g, codes[i], sizePx) || !g.m_bitmap)
        {
            continue;
        }
        rect region;
        void* entity = const_cast<void*>(g.m_entity);
        if (ttfAtlas != nullptr && g.m_bitmap.get() == ttfAtlas->get_bitmap())
        {
            ttfAtlas->get_glyph_region(codes[i], static_cast<face_entity*>(entity), sizePx, info,
                                       region);
        }
        else if (bitmapAtlas != nullptr)
        {
            bitmapAtlas->get_glyph_region(codes[i], static_cast<bitmap_font_entity*>(entity),
                                          sizePx, region);
        }
    }
    return count;
}

}  // namespace quire
