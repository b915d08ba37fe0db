// Text field layout: runs of UTF-8 text become glyph records placed in the field's twips, lines
// break at newlines and at the right edge (moving the last word, or the character that crossed
// the edge when the line has no break opportunity), and alignment shifts each finished line.
// Several runs of different sizes share a line: a taller run lowers the baseline of the records
// already on it.
#include "html_reader.h"
#include "quire/bitmap_character.h"
#include "quire/bitmap_info.h"
#include "quire/edit_text_character.h"
#include "quire/glyph_provider.h"
#include "quire/log.h"
#include "quire/player.h"
#include "quire/player_context.h"
#include "quire/render_handler.h"
#include "quire/texture_loader.h"
#include "quire/utf8.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace quire
{

namespace
{

/// The room the right edge keeps free of glyphs (twips).
constexpr float EDGE_GAP = 80.0f;
constexpr int MISSING_GLYPH_MESSAGE_LIMIT = 10;
/// Codes above this are shown 10 % wider than their font advance.
constexpr std::uint32_t WIDE_CODE_START = 4096;
constexpr std::uint16_t IMAGE_CODE = 65535;
constexpr std::uint8_t GLYPH_KIND_IMAGE = 2;

/// How many missing-glyph messages were logged by every field together.
int s_missing_glyph_messages = 0;

/// The TrueType provider's scale; 1 when the player has no provider.
float provider_scale(player* owner)
{
    player_context* context = owner != nullptr ? owner->get_context() : nullptr;
    glyph_provider* provider = context != nullptr ? context->get_glyph_provider() : nullptr;
    return provider != nullptr ? provider->get_scale() : 1.0f;
}

/// Font units to twips for a run of size twips.
float run_scale(const font& f, float size, player* owner)
{
    const float s = size / (1024.0f * provider_scale(owner));
    return f.get_zone_records().empty() ? s : s / 20.0f;
}

}  // namespace

// ---- Layout bookkeeping ----

void edit_text_character::reset_bounding_box(float x, float y)
{
    m_text_bounds.m_x_min = m_text_bounds.m_x_max = x;
    m_text_bounds.m_y_min = m_text_bounds.m_y_max = y;
}

void edit_text_character::clear_layout()
{
    m_records.clear();
    m_last_space_glyph = -1;
    m_run_x = m_run_y = 0.0f;
    m_line_start_record = m_last_space_record = 0;
    reset_bounding_box(0.0f, 0.0f);
}

edit_text_character::text_attributes edit_text_character::get_field_attributes() const
{
    text_attributes attributes;
    attributes.m_font = m_font;
    attributes.m_size = static_cast<int>(m_text_height);
    attributes.m_color = m_color;
    attributes.m_underline = false;
    return attributes;
}

void edit_text_character::format_text(bool html)
{
    clear_layout();
    if (!m_font)
    {
        return;
    }
    if (html)
    {
        html_reader().parse(this);
    }
    else
    {
        append_text(m_text, get_field_attributes(), false);
    }
    finish_layout();
}

void edit_text_character::finish_layout()
{
    align_line(m_alignment, m_line_start_record, m_run_x);
    if (m_def->m_multiline || m_records.size() < 2)
    {
        return;
    }
    // A single-line field centres its records on the first one's middle.
    float lowest = 0.0f;
    for (const text_glyph_record& r : m_records)
    {
        if (r.m_style.m_has_y_offset)
        {
            lowest = std::max(lowest, r.m_style.m_y_offset);
        }
    }
    const text_style& first = m_records.front().m_style;
    const float shift = first.m_y_offset - first.m_text_height / 2.0f - lowest / 2.0f;
    for (text_glyph_record& r : m_records)
    {
        if (r.m_style.m_has_y_offset)
        {
            r.m_style.m_y_offset += shift;
        }
    }
}

void edit_text_character::align_line(int alignment, int firstRecord, float x)
{
    if (alignment == 0)
    {
        return;
    }
    const rect& b = m_def->m_rect;
    const float extra = (b.m_x_max - b.m_x_min) - m_right_margin - x - EDGE_GAP;
    const float shift = alignment == 2 ? extra / 2.0f : alignment == 1 ? extra : 0.0f;
    for (std::size_t i = static_cast<std::size_t>(std::max(firstRecord, 0)); i < m_records.size();
         ++i)
    {
        if (m_records[i].m_style.m_has_x_offset)
        {
            m_records[i].m_style.m_x_offset += shift;
        }
    }
    m_cursor_x += shift;
}

void edit_text_character::start_run(text_glyph_record& run, const text_attributes& attributes,
                                    float x, float y) const
{
    run.m_glyphs.clear();
    text_style& style = run.m_style;
    style.m_font = attributes.m_font;
    style.m_color = attributes.m_color;
    style.m_underline = attributes.m_underline;
    style.m_text_height = static_cast<float>(attributes.m_size);
    style.m_x_offset = x;
    style.m_y_offset = y;
    style.m_has_x_offset = style.m_has_y_offset = style.m_needs_font = true;
}

// ---- Runs of text ----

namespace
{

/// Starts a record after the existing ones: the last record's style, and a baseline that is
/// the lower of the line's and baseline's, lowering the records already on the line.
text_glyph_record begin_record(std::vector<text_glyph_record>& records, float baseline)
{
    text_glyph_record r;
    if (records.empty())
    {
        r.m_style.m_y_offset = baseline;
        return r;
    }
    r.m_style = records.back().m_style;
    const float old = records.back().m_style.m_y_offset;
    if (baseline > old)
    {
        for (auto it = records.rbegin(); it != records.rend() && it->m_style.m_y_offset == old;
             ++it)
        {
            it->m_style.m_y_offset = baseline;
        }
        r.m_style.m_y_offset = baseline;
    }
    return r;
}

}  // namespace

void edit_text_character::append_text(const qu_string& text, const text_attributes& attributes,
                                      bool html)
{
    if (!attributes.m_font)
    {
        return;
    }
    const font& f = *attributes.m_font;
    const auto size = static_cast<float>(attributes.m_size);
    const float s = run_scale(f, size, get_player());
    const int unitsPerEm = f.get_units_per_em();
    float lineHeight = unitsPerEm != 0 ? size * f.get_height() / unitsPerEm : 0.0f;
    lineHeight = lineHeight == 0.0f ? size : lineHeight;
    const float lineAdvance = lineHeight + m_leading + s * f.get_leading();
    const rect& b = m_def->m_rect;
    const float wrapLimit = (b.m_x_max - b.m_x_min) - m_right_margin - EDGE_GAP;
    const float paragraphX = std::max(0.0f, m_left_margin + m_indent);
    const int fontSizePx = static_cast<int>(size / 20.0f);

    text_glyph_record run =
        begin_record(m_records, size + m_run_y + (f.get_leading() - f.get_descent()) * s);
    const float x0 = paragraphX + m_run_x;
    start_run(run, attributes, x0, run.m_style.m_y_offset);
    m_cursor_x = x0;
    m_cursor_y = run.m_style.m_y_offset;
    float x = x0;
    float y = run.m_style.m_y_offset;
    const float y0 = y;
    int previous = -1;
    int counted = 0;

    const char* p = text.c_str();
    for (std::uint32_t code = decode_next_unicode_character(&p); code != 0;
         code = decode_next_unicode_character(&p))
    {
        x += f.get_kerning_adjustment(previous, static_cast<int>(code)) * s;
        const int before = previous;
        previous = static_cast<int>(code);
        if (code == 10 || code == 13)
        {
            if (code == 10 && before == 13)
            {
                continue;
            }
            m_records.push_back(run);
            align_line(m_alignment, m_line_start_record, x);
            x = paragraphX;
            y += lineAdvance;
            start_run(run, attributes, x, y);
            m_last_space_glyph = -1;
            m_last_space_record = m_line_start_record = static_cast<int>(m_records.size());
            continue;
        }
        if (code == 8)
        {
            if (!run.m_glyphs.empty())
            {
                x -= run.m_glyphs.back().m_advance;
                run.m_glyphs.back().m_advance = 0.0f;
            }
            continue;
        }
        float widthFactor = 1.0f;
        std::uint32_t shown = code;
        if (code == 17 || code == 32)
        {
            widthFactor = code == 17 ? 0.0f : 1.0f;
            m_last_space_glyph = static_cast<int>(run.m_glyphs.size());
            m_last_space_record = static_cast<int>(m_records.size());
            shown = 32;
        }
        else if (code == 160)
        {
            shown = 32;
        }
        else if (html && code == '&' && std::string_view(p).substr(0, 5) == "nbsp;")
        {
            shown = 32;
            p += 5;
        }
        glyph g;
        if (!f.get_glyph(&g, static_cast<std::uint16_t>(shown), fontSizePx) &&
            s_missing_glyph_messages < MISSING_GLYPH_MESSAGE_LIMIT)
        {
            ++s_missing_glyph_messages;
            log_error(
                "edit_text_character::display() -- missing glyph for char %u -- make sure "
                "character shapes for font %s are being exported into your SWF file!\n",
                shown, f.get_name().c_str());
        }
        g.m_code = static_cast<std::uint16_t>(shown);
        g.m_advance = (g.m_advance + m_letter_spacing) * s * widthFactor;
        if (code > WIDE_CODE_START)
        {
            g.m_advance *= 1.1f;
        }
        g.m_font_size = static_cast<std::uint16_t>(fontSizePx);
        run.m_glyphs.push_back(g);
        x += g.m_advance;
        if (x >= wrapLimit)
        {
            break_line(run, attributes, x, y, lineAdvance);
        }
        if (counted < m_cursor)
        {
            m_cursor_x = x;
            m_cursor_y = y;
        }
        ++counted;
        const float bottom = y + s * f.get_descent();
        m_text_bounds.m_x_min = std::min(m_text_bounds.m_x_min, x);
        m_text_bounds.m_x_max = std::max(m_text_bounds.m_x_max, x);
        m_text_bounds.m_y_min = std::min(m_text_bounds.m_y_min, bottom);
        m_text_bounds.m_y_max = std::max(m_text_bounds.m_y_max, bottom);
    }
    m_cursor_x += s * f.get_leading();
    m_cursor_y -= size + (f.get_leading() - f.get_descent()) * s;
    m_records.push_back(run);
    m_run_x += x - x0;
    m_run_y += y - y0;
}

void edit_text_character::break_line(text_glyph_record& run, const text_attributes& attributes,
                                     float& x, float& y, float lineAdvance)
{
    m_records.push_back(run);
    y += lineAdvance;
    float nextX = m_left_margin;
    start_run(run, attributes, m_left_margin, y);
    std::vector<glyph>& ended = m_records.back().m_glyphs;
    const auto move_to_run = [&](std::vector<glyph>& from, std::size_t first)
    {
        for (std::size_t i = first; i < from.size(); ++i)
        {
            run.m_glyphs.push_back(from[i]);
            nextX += from[i].m_advance;
            x -= from[i].m_advance;
        }
        from.resize(std::min(first, from.size()));
    };
    const auto spaceRecord = static_cast<std::size_t>(m_last_space_record);
    if (m_last_space_glyph < 0 || spaceRecord >= m_records.size())
    {
        if (!ended.empty())
        {
            move_to_run(ended, ended.size() - 1);
        }
    }
    else
    {
        const auto spaceGlyph = static_cast<std::size_t>(m_last_space_glyph);
        std::vector<glyph>& holder = m_records[spaceRecord].m_glyphs;
        if (spaceGlyph < holder.size())
        {
            x -= holder[spaceGlyph].m_advance;
        }
        if (spaceRecord + 1 == m_records.size())
        {
            // The space is dropped from the end of the broken line.
            move_to_run(ended, spaceGlyph + 1);
            ended.resize(std::min(spaceGlyph, ended.size()));
        }
        else
        {
            move_to_run(ended, 0);
        }
    }
    align_line(m_alignment, m_line_start_record, x);
    x = nextX;
    m_last_space_glyph = -1;
    m_last_space_record = m_line_start_record = static_cast<int>(m_records.size());
}

// ---- Inline images ----

void edit_text_character::append_image(const qu_string& name, int widthPx, int heightPx)
{
    auto* image = cast_to<bitmap_character_def>(find_exported_resource(name));
    smart_ptr<bitmap_info> bitmap = image != nullptr ? image->get_bitmap_info() : nullptr;
    // A picture the movie does not export comes from the host's image loader.
    texture_loader_callback loader = get_texture_loader_callback();
    render_handler* handler = get_render_handler();
    if (bitmap == nullptr && loader != nullptr && handler != nullptr)
    {
        if (ferrix::video::ITexture* texture = loader(name.c_str(), widthPx, heightPx))
        {
            bitmap = handler->create_bitmap_info_texture(texture);
        }
    }
    if (bitmap == nullptr)
    {
        return;
    }
    widthPx = widthPx < 1 ? bitmap->get_width() : widthPx;
    heightPx = heightPx < 1 ? bitmap->get_height() : heightPx;
    const float width = static_cast<float>(widthPx) * 20.0f;
    const float height = static_cast<float>(heightPx) * 20.0f;
    glyph g;
    g.m_advance = width;
    g.m_bitmap = bitmap;
    g.m_bounds.m_x_max = width;
    g.m_bounds.m_y_max = height;
    g.m_font_size = 1024;
    g.m_code = IMAGE_CODE;
    g.m_kind = GLYPH_KIND_IMAGE;

    text_glyph_record r = begin_record(m_records, height + m_run_y);
    text_style& style = r.m_style;
    style.m_x_offset = std::max(0.0f, m_left_margin + m_indent) + m_run_x;
    style.m_font = nullptr;
    style.m_color = rgba{255, 255, 255, 255};
    style.m_text_height = 1024.0f;
    style.m_underline = false;
    style.m_has_x_offset = style.m_has_y_offset = true;
    style.m_needs_font = false;
    r.m_glyphs.push_back(g);
    m_records.push_back(r);
    m_run_x += width;
}

}  // namespace quire
