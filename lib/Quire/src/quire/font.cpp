// Font definitions. Every table is bounded by the bytes its tag holds before anything is sized
// from it: a glyph count whose offsets do not fit the tag, an offset outside the tag, or a code
// table cut short stops reading with one log line naming the font and the field, keeping what
// was read. Glyph requests go to the bitmap-font provider, then the TrueType provider, then the
// embedded tables.
#include "quire/font.h"

#include "quire/bitmap_glyph_provider.h"
#include "quire/bitmap_info.h"
#include "quire/glyph_provider.h"
#include "quire/log.h"
#include "quire/movie_def_impl.h"
#include "quire/player.h"
#include "quire/player_context.h"
#include "quire/shape_character_def.h"
#include "quire/stream.h"
#include "twips.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace quire
{

namespace
{

constexpr int DEFINE_FONT = 10;
constexpr int DEFINE_FONT_2 = 48;
constexpr int DEFINE_FONT_3 = 75;
constexpr int DEFINE_FONT_INFO_2 = 62;
constexpr int SHAPE_TAG_1 = 2;
constexpr int SHAPE_TAG_2 = 22;
constexpr float DEFAULT_ADVANCE = 512.0f;
constexpr float ZONE_ADVANCE_SCALE = 20.0f;
constexpr int BITMAP_UNITS_PER_EM = 1024;
constexpr unsigned ITALIC = 0x02;
constexpr unsigned BOLD = 0x01;

std::uint32_t kerning_key(int previousCode, int code)
{
    return (static_cast<std::uint32_t>(previousCode & 0xFFFF) << 16) |
           static_cast<std::uint32_t>(code & 0xFFFF);
}

/// Whether the movie builds glyph outlines (the game's movies do not).
bool creates_font_shapes(movie_definition_sub* movie)
{
    const auto* impl = cast_to<movie_def_impl>(movie);
    return impl != nullptr && impl->get_create_font_shapes() == 0;
}

}  // namespace

font::font(player* owner) : m_name("Times New Roman")
{
    set_player(owner);
}

font::~font() = default;

// ---- Reading ----

void font::read(stream* in, int tagType, movie_definition_sub* movie)
{
    if (tagType == DEFINE_FONT)
    {
        read_define_font(in, movie);
    }
    else if (tagType == DEFINE_FONT_2 || tagType == DEFINE_FONT_3)
    {
        read_define_font2(in, tagType, movie);
    }
}

void font::read_define_font(stream* in, movie_definition_sub* movie)
{
    m_owning_movie = movie;
    const int tableStart = in->get_position();
    const int available = in->get_bytes_left_in_tag();
    const int firstOffset = in->read_u16();
    const int count = firstOffset / 2;
    if (count * 2 > available)
    {
        log_error("font %d: glyph count %d does not fit its tag, no glyphs\n", get_id(), count);
        return;
    }
    std::vector<int> offsets(static_cast<std::size_t>(count), firstOffset);
    for (int i = 1; i < count; ++i)
    {
        offsets[static_cast<std::size_t>(i)] = in->read_u16();
    }
    m_glyphs.resize(static_cast<std::size_t>(count));
    if (!creates_font_shapes(movie))
    {
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        const int at = tableStart + offsets[static_cast<std::size_t>(i)];
        if (at >= in->get_tag_end_position())
        {
            log_error("font %d: glyph %d offset outside its tag\n", get_id(), i);
            return;
        }
        in->set_position(at);
        smart_ptr<shape_character_def> shape(new shape_character_def);
        if (!shape->read(in, SHAPE_TAG_1, false, movie))
        {
            return;
        }
        m_glyphs[static_cast<std::size_t>(i)] = shape;
    }
}

void font::read_define_font2(stream* in, int tagType, movie_definition_sub* movie)
{
    m_owning_movie = movie;
    const bool hasLayout = in->read_bool();
    m_shift_jis = in->read_bool();
    m_small_text = in->read_bool();
    m_ansi = in->read_bool();
    const bool wideOffsets = in->read_bool();
    m_wide_codes = in->read_bool();
    m_italic = in->read_bool();
    m_bold = in->read_bool();
    in->read_u8();  // language code
    in->read_string_with_length(&m_name);
    const int count = in->read_u16();

    const int tableStart = in->get_position();
    const int offsetBytes = wideOffsets ? 4 : 2;
    if (static_cast<long long>(count + 1) * offsetBytes > in->get_bytes_left_in_tag())
    {
        log_error("font %d: %d glyph offsets do not fit tag %d, no glyphs\n", get_id(), count,
                  tagType);
        return;
    }
    std::vector<std::uint32_t> offsets(static_cast<std::size_t>(count));
    for (std::uint32_t& offset : offsets)
    {
        offset = wideOffsets ? in->read_u32() : in->read_u16();
    }
    const std::uint32_t codeTableOffset = wideOffsets ? in->read_u32() : in->read_u16();
    const int tagEnd = in->get_tag_end_position();
    const auto inside = [&](std::uint32_t offset)
    { return static_cast<long long>(tableStart) + offset < tagEnd; };
    m_glyphs.resize(static_cast<std::size_t>(count));
    if (creates_font_shapes(movie))
    {
        for (int i = 0; i < count; ++i)
        {
            if (!inside(offsets[static_cast<std::size_t>(i)]))
            {
                log_error("font %d: glyph %d offset outside its tag\n", get_id(), i);
                return;
            }
            in->set_position(tableStart + static_cast<int>(offsets[static_cast<std::size_t>(i)]));
            smart_ptr<shape_character_def> shape(new shape_character_def);
            if (!shape->read(in, SHAPE_TAG_2, false, movie))
            {
                return;
            }
            m_glyphs[static_cast<std::size_t>(i)] = shape;
        }
        if (!inside(codeTableOffset) ||
            in->get_position() != tableStart + static_cast<int>(codeTableOffset))
        {
            return;
        }
    }
    else if (inside(codeTableOffset))
    {
        in->set_position(tableStart + static_cast<int>(codeTableOffset));
    }
    else
    {
        return;
    }
    read_code_table(in);
    if (hasLayout && !in->read_failed())
    {
        read_layout(in);
    }
}

void font::read_layout(stream* in)
{
    m_ascent = in->read_s16();
    m_descent = in->read_s16();
    m_leading = in->read_s16();
    const std::size_t count = m_glyphs.size();
    if (static_cast<long long>(count) * 2 > in->get_bytes_left_in_tag())
    {
        log_error("font %d: advance table cut short\n", get_id());
        return;
    }
    m_advances.resize(count);
    for (float& advance : m_advances)
    {
        advance = in->read_s16();
    }
    for (std::size_t i = 0; i < count && !in->read_failed(); ++i)
    {
        rect bounds;
        bounds.read(in);
    }
    const int kerningCount = in->read_u16();
    for (int i = 0; i < kerningCount && !in->read_failed(); ++i)
    {
        const int first = read_code(in);
        const int second = read_code(in);
        const float adjustment = in->read_s16();
        if (!in->read_failed())
        {
            m_kerning[kerning_key(first, second)] = adjustment;
        }
    }
}

std::uint16_t font::read_code(stream* in) const
{
    return m_wide_codes ? in->read_u16() : in->read_u8();
}

void font::read_code_table(stream* in)
{
    const std::size_t count = m_glyphs.size();
    if (static_cast<long long>(count) * (m_wide_codes ? 2 : 1) > in->get_bytes_left_in_tag())
    {
        log_error("font %d: code table cut short\n", get_id());
        return;
    }
    for (std::size_t i = 0; i < count; ++i)
    {
        m_code_table[read_code(in)] = static_cast<std::int16_t>(i);
    }
}

void font::read_font_info(stream* in, int tagType)
{
    in->read_string_with_length(&m_name);
    const std::uint8_t flags = in->read_u8();
    m_small_text = (flags & 0x20) != 0;
    m_shift_jis = (flags & 0x10) != 0;
    m_ansi = (flags & 0x08) != 0;
    m_italic = (flags & 0x04) != 0;
    m_bold = (flags & 0x02) != 0;
    m_wide_codes = (flags & 0x01) != 0;
    if (tagType == DEFINE_FONT_INFO_2)
    {
        in->read_u8();  // language code
    }
    read_code_table(in);
}

void font::read_font_alignzones(stream* in, int)
{
    m_csm_hint = static_cast<std::uint8_t>(in->read_uint(2));
    in->read_uint(6);
    m_zones.assign(m_glyphs.size(), zone_record{});
    for (zone_record& record : m_zones)
    {
        const int n = in->read_u8();
        if (in->read_failed() || n * 4 + 1 > in->get_bytes_left_in_tag())
        {
            log_error("font %d: align zones cut short\n", get_id());
            return;
        }
        record.m_zones.resize(static_cast<std::size_t>(n));
        for (zone_data& zone : record.m_zones)
        {
            zone.m_alignment = in->read_float16();
            zone.m_range = in->read_float16();
        }
        const std::uint8_t mask = in->read_u8();
        record.m_mask_y = (mask & 0x02) != 0;
        record.m_mask_x = (mask & 0x01) != 0;
    }
}

void font::copy_from(const font* other)
{
    if (other == nullptr)
    {
        return;
    }
    m_name = other->m_name;
    m_csm_hint = other->m_csm_hint;
    m_small_text = other->m_small_text;
    m_shift_jis = other->m_shift_jis;
    m_ansi = other->m_ansi;
    m_italic = other->m_italic;
    m_bold = other->m_bold;
    m_wide_codes = other->m_wide_codes;
    m_ascent = other->m_ascent;
    m_descent = other->m_descent;
    m_leading = other->m_leading;
}

void font::set_plain_name(const qu_string& name)
{
    m_name = name;
    m_italic = false;
    m_bold = false;
}

// ---- Glyphs ----

bool font::get_glyph(glyph* g, std::uint16_t code, int fontSize) const
{
    g->m_glyph_index = -1;
    g->m_advance = DEFAULT_ADVANCE;
    player_context* context = get_player() != nullptr ? get_player()->get_context() : nullptr;
    if (context != nullptr && context->get_bitmap_glyph_provider() != nullptr)
    {
        g->m_kind = 0;
        bitmap_font_entity* entity =
            context->get_bitmap_glyph_provider()->get_font_entity(m_name.c_str(), m_bold, m_italic);
        g->m_entity = entity;
        if (entity != nullptr)
        {
            g->m_bitmap = entity->get_char_image(code, fontSize, &g->m_bounds, &g->m_advance);
        }
        if (g->m_bitmap != nullptr)
        {
            return true;
        }
    }
    if (context != nullptr && context->get_glyph_provider() != nullptr)
    {
        glyph_provider* provider = context->get_glyph_provider();
        g->m_kind = 0;
        g->m_bitmap = provider->get_char_image(code, m_name.c_str(), m_bold, m_italic, fontSize,
                                               &g->m_bounds, &g->m_advance);
        g->m_entity = provider->get_face_entity(m_name.c_str(), m_bold, m_italic);
        if (g->m_bitmap != nullptr)
        {
            return true;
        }
    }
    const int index = get_glyph_index(code);
    if (index < 0)
    {
        return false;
    }
    g->m_glyph_index = static_cast<std::int16_t>(index);
    if (static_cast<std::size_t>(index) < m_advances.size())
    {
        g->m_advance = m_advances[static_cast<std::size_t>(index)];
        return true;
    }
    if (!m_zones.empty())
    {
        g->m_advance *= ZONE_ADVANCE_SCALE;
    }
    return true;
}

int font::get_glyph_index(std::uint16_t code) const
{
    const auto found = m_code_table.find(code);
    return found == m_code_table.end() ? -1 : found->second;
}

shape_character_def* font::get_glyph_by_index(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < m_glyphs.size()
               ? m_glyphs[static_cast<std::size_t>(index)].get()
               : nullptr;
}

float font::get_kerning_adjustment(int previousCode, int code) const
{
    const auto found = m_kerning.find(kerning_key(previousCode, code));
    return found == m_kerning.end() ? 0.0f : found->second;
}

int font::get_units_per_em() const
{
    player_context* context = get_player() != nullptr ? get_player()->get_context() : nullptr;
    if (context == nullptr)
    {
        return 1;
    }
    if (context->get_bitmap_glyph_provider() != nullptr &&
        context->get_bitmap_glyph_provider()->get_font_entity(m_name.c_str(), m_bold, m_italic))
    {
        return BITMAP_UNITS_PER_EM;
    }
    face_entity* face =
        context->get_glyph_provider() != nullptr
            ? context->get_glyph_provider()->get_face_entity(m_name.c_str(), m_bold, m_italic)
            : nullptr;
    return face != nullptr ? face->get_face()->units_per_EM : 1;
}

float font::get_height() const
{
    player_context* context = get_player() != nullptr ? get_player()->get_context() : nullptr;
    if (context == nullptr)
    {
        return 0.0f;
    }
    if (context->get_bitmap_glyph_provider() != nullptr)
    {
        if (bitmap_font_entity* entity = context->get_bitmap_glyph_provider()->get_font_entity(
                m_name.c_str(), m_bold, m_italic))
        {
            return entity->get_height() * TWIPS_PER_PIXEL;
        }
    }
    face_entity* face =
        context->get_glyph_provider() != nullptr
            ? context->get_glyph_provider()->get_face_entity(m_name.c_str(), m_bold, m_italic)
            : nullptr;
    return face != nullptr
               ? static_cast<float>(face->get_face()->ascender - face->get_face()->descender)
               : 0.0f;
}

}  // namespace quire
