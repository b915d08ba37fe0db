// Text fields: the DefineEditText definition, the instance's state and lifecycle, the binding to
// a script variable (pulled every frame, pushed on every script change of the text), the script
// properties, input focus and hit testing. Layout lives in edit_text_character_layout.cpp, the
// HTML subset in html_reader.cpp.
#include "quire/edit_text_character.h"

#include "quire/as_environment.h"
#include "quire/bitmap_info.h"
#include "quire/call_method.h"
#include "quire/effect.h"
#include "quire/event_id.h"
#include "quire/log.h"
#include "quire/movie_definition.h"
#include "quire/player.h"
#include "quire/render_handler.h"
#include "quire/root.h"
#include "quire/standard_member.h"
#include "quire/standard_method_map.h"
#include "quire/stream.h"
#include "quire/text_character_def.h"
#include "twips.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace quire
{

namespace
{

/// The input cursor's line width (twips).
constexpr float CURSOR_WIDTH = 40.0f;

/// A colour from the low 24 bits of a script number, opaque.
rgba color_from_number(const as_value& value)
{
    const auto bits = static_cast<std::uint32_t>(static_cast<std::int64_t>(value.to_number()));
    return rgba{static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 8),
                static_cast<std::uint8_t>(bits), 255};
}

int color_to_number(const rgba& c)
{
    return (c.m_r << 16) + (c.m_g << 8) + c.m_b;
}

bool equals_ignoring_case(const char* a, const char* b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
    {
        if (std::tolower(static_cast<unsigned char>(*a)) !=
            std::tolower(static_cast<unsigned char>(*b)))
        {
            return false;
        }
    }
    return *a == *b;
}

}  // namespace

// ---- Definition ----

void text_render_settings::read(stream* in)
{
    m_use_flash_type = in->read_uint(2) != 0;
    m_grid_fit = static_cast<int>(in->read_uint(3));
    in->read_uint(3);
    m_thickness = in->read_fixed();
    m_sharpness = in->read_fixed();
    in->read_u8();
}

qu_string removeHTML(const qu_string& text)
{
    const char* start = text.c_str();
    const char* close = std::strstr(start, "</");
    if (close == nullptr)
    {
        return text;
    }
    const char* open = close;
    while (open > start && open[-1] != '>')
    {
        --open;
    }
    if (open == start)
    {
        return text;
    }
    // The extracted run is kept to the size of the player's text buffers.
    const auto length = std::min(static_cast<std::size_t>(close - open), TEXT_BUFFER_BYTES - 1);
    return qu_string(open, static_cast<int>(length));
}

edit_text_character_def::edit_text_character_def(player* owner, float widthPx, float heightPx)
{
    set_player(owner);
    m_rect.m_x_max = widthPx * TWIPS_PER_PIXEL;
    m_rect.m_y_max = heightPx * TWIPS_PER_PIXEL;
    m_font = new font(owner);
}

edit_text_character_def::edit_text_character_def(player* owner, movie_definition_sub* movie)
    : m_root_def(movie)
{
    set_player(owner);
}

void edit_text_character_def::read(stream* in, int, movie_definition_sub*)
{
    m_rect.read(in);
    in->align();
    const bool hasText = in->read_bool();
    m_word_wrap = in->read_bool();
    m_multiline = in->read_bool();
    m_password = in->read_bool();
    m_readonly = in->read_bool();
    const bool hasColor = in->read_bool();
    const bool hasMaxLength = in->read_bool();
    const bool hasFont = in->read_bool();
    in->read_bool();  // has font class
    m_auto_size = in->read_bool();
    const bool hasLayout = in->read_bool();
    m_no_select = in->read_bool();
    m_border = in->read_bool();
    in->read_bool();  // was static
    m_html = in->read_bool();
    m_use_outlines = in->read_bool();
    if (hasFont)
    {
        m_font_id = in->read_u16();
        m_text_height = in->read_u16();
    }
    if (hasColor)
    {
        m_color.read_rgba(in);
    }
    if (hasMaxLength)
    {
        m_max_length = in->read_u16();
    }
    if (hasLayout)
    {
        m_alignment = in->read_u8();
        m_left_margin = in->read_u16();
        m_right_margin = in->read_u16();
        m_indent = in->read_s16();
        m_leading = in->read_s16();
    }
    in->read_string(&m_variable_name);
    if (hasText)
    {
        qu_string text;
        in->read_string(&text);
        m_default_text = removeHTML(text);
    }
    if (in->read_failed() || in->get_position() > in->get_tag_end_position())
    {
        log_error(
            "DefineEditText: variable name or text past the end of the tag; the field "
            "keeps what was read\n");
    }
}

void define_edit_text_loader(stream* in, int tagType, movie_definition_sub* movie)
{
    const int id = in->read_u16();
    smart_ptr<edit_text_character_def> definition(
        new edit_text_character_def(movie->get_player(), movie));
    definition->read(in, tagType, movie);
    movie->add_character(id, definition.get());
}

character* edit_text_character_def::create_character_instance(character* parent, int id)
{
    if (!m_font && m_root_def != nullptr)
    {
        m_font = m_root_def->get_font(m_font_id);
        if (!m_font)
        {
            log_error("error: text style with undefined font; font_id = %d\n", m_font_id);
        }
    }
    player* owner = get_player();
    if (owner != nullptr)
    {
        return owner->create_edit_text_character(this, parent, id);
    }
    return new edit_text_character(nullptr, this, parent, id);
}

void edit_text_character_def::csm_textsetting(stream* in, int)
{
    m_settings.read(in);
}

// ---- Instance state ----

edit_text_character::edit_text_character(player* owner, edit_text_character_def* definition,
                                         character* parent, int id)
    : character(owner, parent, id, KIND_TEXT_FIELD), m_def(definition)
{
    assert(definition != nullptr);
    init();
}

void edit_text_character::set_definition(edit_text_character_def* definition)
{
    assert(definition != nullptr);
    m_def = definition;
}

void edit_text_character::recycle(character* parent, int id)
{
    character::recycle(parent, id);
    m_text = qu_string();
    m_html = false;
    init();
}

void edit_text_character::init()
{
    m_focused = false;
    m_cursor = 0;
    m_cursor_x = m_cursor_y = 0.0f;
    m_run_x = m_run_y = 0.0f;
    m_line_start_record = m_last_space_record = 0;
    m_last_space_glyph = -1;
    m_color = m_def->m_color;
    m_text_height = m_def->m_text_height;
    m_font = m_def->m_font;
    m_alignment = m_def->m_alignment;
    m_left_margin = m_def->m_left_margin;
    m_right_margin = m_def->m_right_margin;
    m_indent = m_def->m_indent;
    m_leading = m_def->m_leading;
    m_letter_spacing = 0.0f;
    m_background_color = rgba{255, 255, 255, 255};
    set_text(m_def->m_default_text, false);
    set_text_value(qu_string(to_string()), false);
    set_need_advance(m_def->m_variable_name.size() > 0);
}

void edit_text_character::set_text(const qu_string& text, bool html)
{
    m_html = html;
    if (text == m_text)
    {
        return;
    }
    m_text = text;
    if (m_def->m_max_length > 0 && m_text.size() > m_def->m_max_length)
    {
        m_text.resize(m_def->m_max_length);
    }
    format_text(html);
}

// ---- Binding ----

as_object* edit_text_character::find_variable_target(qu_string* variable)
{
    const qu_string& name = m_def->m_variable_name;
    if (name.size() == 0)
    {
        return nullptr;
    }
    as_object* target = get_parent();
    qu_string path;
    *variable = name;
    if (as_environment::parse_path(name, &path, variable) && target != nullptr)
    {
        target = target->find_target(path);
    }
    return target;
}

void edit_text_character::set_text_value(const qu_string& text, bool html)
{
    set_text(text, html);
    qu_string variable;
    if (as_object* target = find_variable_target(&variable))
    {
        target->set_member(qu_stringi(variable), as_value(m_text));
    }
}

const char* edit_text_character::to_string()
{
    qu_string variable;
    if (as_object* target = find_variable_target(&variable))
    {
        as_value value;
        if (target->get_member(qu_stringi(variable), &value) && value.to_object() != this)
        {
            qu_string buffer;
            const qu_string& current = value.to_string(&buffer);
            if (current != m_text)
            {
                set_text(current, false);
            }
        }
    }
    return m_text.c_str();
}

void edit_text_character::advance(float)
{
    (void)to_string();
}

// ---- Script properties ----

bool edit_text_character::get_member(const qu_stringi& name, as_value* value)
{
    const rect& b = m_text_bounds;
    switch (get_standard_member(name))
    {
        case M_TEXT:
        case M_HTMLTEXT:
            value->set_tu_string(m_text);
            break;
        case M_TEXTWIDTH:
            value->set_double((b.m_x_max - b.m_x_min) / TWIPS_PER_PIXEL);
            break;
        case M_TEXTHEIGHT:
            value->set_double((b.m_y_max - b.m_y_min) / TWIPS_PER_PIXEL);
            break;
        case M_TEXTCOLOR:
            value->set_double(color_to_number(m_color));
            break;
        case M_BACKGROUNDCOLOR:
            value->set_double(color_to_number(m_background_color));
            break;
        case M_BORDER:
            value->set_bool(m_def->m_border);
            break;
        case M_MULTILINE:
            value->set_bool(m_def->m_multiline);
            break;
        case M_WORDWRAP:
            value->set_bool(m_def->m_word_wrap);
            break;
        case M_TYPE:
            value->set_string(m_def->m_readonly ? "dynamic" : "input");
            break;
        default:
            break;
    }
    if (get_builtin(BUILTIN_EDIT_TEXT_METHOD, name, value))
    {
        return true;
    }
    // The filled value stands unless an ordinary member of the name exists.
    as_value member;
    if (!character::get_member(name, &member))
    {
        return false;
    }
    *value = member;
    return true;
}

bool edit_text_character::set_member(const qu_stringi& name, const as_value& value)
{
    qu_string buffer;
    const char* text = value.to_string(&buffer).c_str();
    switch (get_standard_member(name))
    {
        case M_TEXT:
            set_text_value(qu_string(text), false);
            break;
        case M_HTMLTEXT:
            set_text_value(qu_string(text), true);
            break;
        case M_TEXTCOLOR:
            m_color = color_from_number(value);
            format_text(false);
            break;
        case M_BACKGROUNDCOLOR:
            m_background_color = color_from_number(value);
            format_text(false);
            break;
        case M_BORDER:
            m_def->m_border = value.to_bool();
            format_text(false);
            break;
        case M_MULTILINE:
            m_def->m_multiline = value.to_bool();
            format_text(false);
            break;
        case M_WORDWRAP:
            m_def->m_word_wrap = value.to_bool();
            format_text(false);
            break;
        case M_TYPE:
            if (equals_ignoring_case(text, "input"))
            {
                m_def->m_readonly = false;
            }
            else if (equals_ignoring_case(text, "dynamic"))
            {
                m_def->m_readonly = true;
            }
            break;
        default:
            break;
    }
    return character::set_member(name, value);
}

// ---- Text formats ----

namespace
{

constexpr const char* ALIGNMENT_NAMES[] = {"left", "right", "center", "justify"};

}  // namespace

void edit_text_character::fill_text_format(as_object* format) const
{
    const struct
    {
        const char* name;
        float twips;
    } lengths[] = {{"leftMargin", m_left_margin},
                   {"indent", m_indent},
                   {"rightMargin", m_right_margin},
                   {"leading", m_leading},
                   {"letterSpacing", m_letter_spacing}};
    for (const auto& length : lengths)
    {
        (void)format->set_member(qu_stringi(length.name), as_value(length.twips / TWIPS_PER_PIXEL));
    }
    const auto argb =
        static_cast<std::int32_t>((static_cast<std::uint32_t>(m_color.m_a) << 24) |
                                  (m_color.m_r << 16) | (m_color.m_g << 8) | m_color.m_b);
    (void)format->set_member(qu_stringi("color"), as_value(argb));
    (void)format->set_member(qu_stringi("size"), as_value(m_text_height / TWIPS_PER_PIXEL));
    if (m_alignment >= 0 && m_alignment < 4)
    {
        (void)format->set_member(qu_stringi("align"), as_value(ALIGNMENT_NAMES[m_alignment]));
    }
    if (m_font)
    {
        (void)format->set_member(qu_stringi("font"), as_value(m_font->get_name()));
        (void)format->set_member(qu_stringi("bold"), as_value(m_font->is_bold()));
        (void)format->set_member(qu_stringi("italic"), as_value(m_font->is_italic()));
    }
}

void edit_text_character::reset_format(as_object* format)
{
    as_value v;
    const auto read = [&](const char* name) { return format->get_member(qu_stringi(name), &v); };
    float* const lengths[] = {&m_left_margin, &m_indent,         &m_right_margin,
                              &m_leading,     &m_letter_spacing, &m_text_height};
    const char* const lengthNames[] = {"leftMargin", "indent",        "rightMargin",
                                       "leading",    "letterSpacing", "size"};
    for (std::size_t i = 0; i < std::size(lengths); ++i)
    {
        if (read(lengthNames[i]))
        {
            *lengths[i] = static_cast<float>(v.to_number()) * TWIPS_PER_PIXEL;
        }
    }
    if (read("color"))
    {
        m_color = color_from_number(v);
    }
    if (read("align"))
    {
        qu_string buffer;
        const qu_string& name = v.to_string(&buffer);
        for (std::size_t i = 0; i < std::size(ALIGNMENT_NAMES); ++i)
        {
            m_alignment = name == ALIGNMENT_NAMES[i] ? static_cast<int>(i) : m_alignment;
        }
    }
    qu_string wantedName = m_font ? m_font->get_name() : qu_string();
    bool wantedBold = m_font && m_font->is_bold();
    bool wantedItalic = m_font && m_font->is_italic();
    if (read("font"))
    {
        qu_string buffer;
        wantedName = v.to_string(&buffer);
    }
    wantedBold = read("bold") ? v.to_bool() : wantedBold;
    wantedItalic = read("italic") ? v.to_bool() : wantedItalic;
    if (!m_font || wantedName != m_font->get_name() || wantedBold != m_font->is_bold() ||
        wantedItalic != m_font->is_italic())
    {
        font* found = cast_to<font>(find_exported_resource(wantedName));
        m_font = found != nullptr ? found : new font(get_player());
        m_font->set_name(wantedName);
        m_font->set_bold(wantedBold);
        m_font->set_italic(wantedItalic);
    }
    format_text(false);
}

// ---- Focus and hit testing ----

void edit_text_character::set_focus(bool focused)
{
    m_focused = focused;
    if (root* movieRoot = get_root())
    {
        if (focused)
        {
            movieRoot->get_keypress_listener().add(this);
        }
        else
        {
            movieRoot->get_keypress_listener().remove(this);
        }
    }
    if (focused)
    {
        m_cursor = m_text.size();
    }
    format_text(false);
}

void edit_text_character::call_focus_handler(const char* name)
{
    as_value handler;
    if (!get_member(qu_stringi(name), &handler) || !handler.is_function())
    {
        return;
    }
    // Held: the handler may remove the field.
    const smart_ptr<edit_text_character> self(this);
    as_environment env(get_player());
    env.push(as_value());
    (void)quire::call_method(handler, &env, as_value(this), 1, env.get_top_index(), name);
}

bool edit_text_character::on_event(const event_id& id)
{
    if (m_def->m_readonly)
    {
        return false;
    }
    if (id.m_id == event_id::SETFOCUS)
    {
        if (root* movieRoot = get_root())
        {
            movieRoot->set_active_entity(this);
        }
        if (!m_focused)
        {
            call_focus_handler("onSetFocus");
            set_focus(true);
        }
        return true;
    }
    if (id.m_id == event_id::KILLFOCUS)
    {
        if (m_focused)
        {
            call_focus_handler("onKillFocus");
            set_focus(false);
        }
        return true;
    }
    return false;
}

character* edit_text_character::get_topmost_mouse_entity(float x, float y)
{
    if (!get_visible())
    {
        return nullptr;
    }
    point local;
    get_matrix().transform_by_inverse(&local, point{x, y});
    const rect& b = m_def->m_rect;
    const bool inside = local.m_x >= b.m_x_min && local.m_x <= b.m_x_max &&
                        local.m_y >= b.m_y_min && local.m_y <= b.m_y_max;
    return inside ? this : nullptr;
}

bool edit_text_character::hit_test(float x, float y)
{
    return get_topmost_mouse_entity(x, y) == this;
}

// ---- Drawing ----

void edit_text_character::display()
{
    root* movieRoot = get_root();
    if (movieRoot != nullptr && movieRoot->queue_buffered_text(this))
    {
        return;
    }
    ++m_draw_count;
    if (render_handler* handler = get_render_handler())
    {
        if (m_def->m_border)
        {
            const rect& b = m_def->m_rect;
            const float box[] = {b.m_x_min, b.m_y_min, b.m_x_max, b.m_y_min,
                                 b.m_x_min, b.m_y_max, b.m_x_max, b.m_y_max};
            const float outline[] = {b.m_x_min, b.m_y_min, b.m_x_max, b.m_y_min, b.m_x_max,
                                     b.m_y_max, b.m_x_min, b.m_y_max, b.m_x_min, b.m_y_min};
            handler->set_matrix(get_world_matrix());
            handler->fill_style_color(0, m_background_color);
            handler->draw_mesh_strip(box, 4);
            handler->line_style_color(rgba{0, 0, 0, 255});
            handler->line_style_width(0.0f);
            handler->draw_line_strip(outline, 5);
        }
        // Glyph quads land on whole pixels when the text asks for grid fitting and the atlas
        // holds glyphs at their drawn size.
        player* owner = get_player();
        handler->set_pixel_snapping(
            provider_scale(owner != nullptr ? owner->get_context() : nullptr) == 1.0f &&
            m_def->m_settings.m_grid_fit != 0);
        const bool blurred = display_filter_passes();
        if (!blurred && !m_records.empty())
        {
            display_glyph_records(nullptr, this, m_records, m_def->m_root_def, nullptr, 0, 0, 0);
        }
        if (m_focused)
        {
            show_cursor();
        }
    }
    if (has_display_callback())
    {
        do_display_callback();
    }
}

bool edit_text_character::display_filter_passes()
{
    const std::vector<filter>* filters = nullptr;
    for (character* c = this; c != nullptr && filters == nullptr; c = c->get_parent())
    {
        filters = c->get_effect().m_filters.empty() ? nullptr : &c->get_effect().m_filters;
    }
    bool blurred = false;
    if (filters == nullptr)
    {
        return false;
    }
    for (auto it = filters->rbegin(); it != filters->rend(); ++it)
    {
        const filter& f = *it;
        const auto bx = static_cast<std::uint8_t>(std::clamp(f.m_blur_x, 0.0f, 255.0f));
        const auto by = static_cast<std::uint8_t>(std::clamp(f.m_blur_y, 0.0f, 255.0f));
        rgba color{static_cast<std::uint8_t>(f.m_color >> 16),
                   static_cast<std::uint8_t>(f.m_color >> 8), static_cast<std::uint8_t>(f.m_color),
                   static_cast<std::uint8_t>(f.m_color >> 24)};
        matrix m;
        m.m_[0][2] = -bx * TWIPS_PER_PIXEL;
        m.m_[1][2] = -by * TWIPS_PER_PIXEL;
        if (f.m_kind == filter::GLOW)
        {
            const float alpha = std::trunc(color.m_a * f.m_strength / 10.0f);
            color.m_a = alpha > 254.0f ? 255 : static_cast<std::uint8_t>(std::max(alpha, 0.0f));
            if (color.m_a != 0)
            {
                display_glyph_records(&m, this, m_records, m_def->m_root_def, &color,
                                      std::max(bx, by), 0, 0);
            }
        }
        else if (f.m_kind == filter::DROP_SHADOW)
        {
            m.m_[0][2] = (-bx + f.m_distance * std::cos(f.m_angle)) * TWIPS_PER_PIXEL;
            m.m_[1][2] = (-by + f.m_distance * std::sin(f.m_angle)) * TWIPS_PER_PIXEL;
            display_glyph_records(&m, this, m_records, m_def->m_root_def, &color, 0, bx, by);
        }
        else if (f.m_kind == filter::BLUR && (bx != 0 || by != 0))
        {
            display_glyph_records(&m, this, m_records, m_def->m_root_def, nullptr, 0, bx, by);
            blurred = true;
        }
    }
    return blurred;
}

void edit_text_character::show_cursor()
{
    render_handler* handler = get_render_handler();
    if (handler == nullptr)
    {
        return;
    }
    const float line[] = {m_cursor_x, m_cursor_y, m_cursor_x, m_cursor_y + m_text_height};
    handler->set_matrix(get_world_matrix());
    handler->line_style_color(rgba{255, 0, 0, 255});
    handler->line_style_width(CURSOR_WIDTH);
    handler->draw_line_strip(line, 2);
}

}  // namespace quire
