#pragma once

#include "quire/character.h"
#include "quire/character_def.h"
#include "quire/font.h"
#include "quire/qu_string.h"
#include "quire/text_glyph_record.h"
#include "quire/value_types.h"

#include <cstddef>
#include <vector>

namespace quire
{

class movie_definition_sub;
class stream;

/// The CSMTextSettings of a text: only the grid fit is used when drawing.
struct text_render_settings
{
    bool m_use_flash_type = false;
    int m_grid_fit = 0;
    float m_thickness = 0.0f;
    float m_sharpness = 0.0f;

    /// Reads the body after the character id.
    void read(stream* in);
};

/// The longest text removeHTML extracts and the HTML reader copies for one tag, terminator
/// included.
constexpr std::size_t TEXT_BUFFER_BYTES = 512;

/// The text between the '>' before the first "</" and that "</", at most
/// TEXT_BUFFER_BYTES - 1 bytes of it; text without such a pair comes back unchanged.
qu_string removeHTML(const qu_string& text);

/// Reads a DefineEditText tag (37) and adds its definition to movie under its id.
void define_edit_text_loader(stream* in, int tagType, movie_definition_sub* movie);

/// What a DefineEditText tag describes, shared by every instance: box, flags, font, paragraph
/// format, bound variable and default text. Flags written through an instance change it for
/// all. Main thread only.
class edit_text_character_def : public character_def
{
public:
    /// A field made at run time of widthPx x heightPx pixels, with a new empty font of owner
    /// (not owned; may be null) and no movie.
    edit_text_character_def(player* owner, float widthPx, float heightPx);
    /// A field of movie (not owned), filled by read.
    edit_text_character_def(player* owner, movie_definition_sub* movie);

    /// Reads a DefineEditText body after the id; a cut tag leaves the defaults of what is
    /// missing (the stream reports the short read).
    void read(stream* in, int tagType, movie_definition_sub* movie);
    /// A text field of the definition under parent, from the player's pool; never null. The
    /// font is resolved by id on first use.
    character* create_character_instance(character* parent, int id) override;
    void get_bound(rect* bound) override { *bound = m_rect; }
    void csm_textsetting(stream* in, int tagType) override;

    // The definition is a plain record read from the tag and shared by the instances.
    movie_definition_sub* m_root_def = nullptr;  ///< not owned
    rect m_rect;                                 ///< twips
    qu_string m_variable_name;
    bool m_word_wrap = false;
    bool m_multiline = false;
    bool m_password = false;
    bool m_readonly = false;
    bool m_auto_size = false;
    bool m_no_select = false;
    bool m_border = false;
    bool m_html = false;
    bool m_use_outlines = false;
    int m_font_id = -1;
    smart_ptr<font> m_font;
    float m_text_height = 240.0f;  ///< twips
    rgba m_color{0, 0, 0, 255};
    int m_max_length = 0;         ///< 0: unlimited
    int m_alignment = 0;          ///< 0 left, 1 right, 2 center, 3 justify
    float m_left_margin = 0.0f;   ///< twips
    float m_right_margin = 0.0f;  ///< twips
    float m_indent = 0.0f;        ///< twips
    float m_leading = 0.0f;       ///< twips
    qu_string m_default_text;
    text_render_settings m_settings;
};

/// A text field: its text laid out into glyph records, the binding to a script variable, the
/// script properties and the input focus. Main thread only.
class edit_text_character : public character
{
public:
    static constexpr int CLASS = CLASS_EDIT_TEXT_CHARACTER;

    /// The style of one run handed to append_text.
    struct text_attributes
    {
        smart_ptr<font> m_font;
        int m_size = 12;  ///< twips
        rgba m_color{0, 0, 0, 1};
        bool m_underline = false;
    };

    /// A field showing definition (held, never null) under parent.
    edit_text_character(player* owner, edit_text_character_def* definition, character* parent,
                        int id);

    bool is(int classId) const override { return classId == CLASS || character::is(classId); }
    character_def* get_character_def() override { return m_def.get(); }
    /// Replaces the definition (held, never null), as pooled fields are reused, and resets the
    /// field from it.
    void set_definition(edit_text_character_def* definition);
    void recycle(character* parent, int id) override;

    // ---- Text and binding ----

    /// Stores text (cut to the maximum length) and lays it out, plain or as HTML; the same
    /// text again changes nothing.
    void set_text(const qu_string& text, bool html);
    /// set_text, then writes the text into the bound variable.
    void set_text_value(const qu_string& text, bool html);
    const qu_string& get_text_value() const { return m_text; }
    /// The field's current font (null without one) and text height in twips.
    font* get_font() const { return m_font.get(); }
    float get_text_height() const { return m_text_height; }
    /// Whether the text was last set as HTML.
    bool is_html() const { return m_html; }
    /// Re-reads the bound variable and answers the current text.
    const char* to_string() override;
    /// Polls the bound variable.
    void advance(float deltaSeconds) override;

    // ---- Script properties and focus ----

    using character::get_member;
    using character::set_member;
    bool get_member(const qu_stringi& name, as_value* value) override;
    /// Answers some names before the own members: nothing is cached.
    const as_value* find_cacheable_slot(const qu_stringi& /*name*/) override { return nullptr; }
    bool set_member(const qu_stringi& name, const as_value& value) override;
    /// Sets the paragraph format, colour, size and font of the members format holds, then
    /// re-lays the text.
    void reset_format(as_object* format);
    /// Writes the field's format into format (a TextFormat): margins, indent, leading and
    /// letter spacing in pixels, colour, size, alignment name, font name, bold and italic.
    void fill_text_format(as_object* format) const;
    /// Set and kill focus for input fields; everything else is unhandled.
    bool on_event(const event_id& id) override;
    character* get_topmost_mouse_entity(float x, float y) override;
    bool hit_test(float x, float y) override;
    bool can_handle_mouse_event() override { return !m_def->m_readonly; }

    // ---- Layout ----

    /// Clears the layout and lays the current text out again.
    void format_text(bool html);
    /// Lays out one run of UTF-8 text after what is laid out; html shows "&nbsp;" as a space.
    void append_text(const qu_string& text, const text_attributes& attributes, bool html);
    /// Appends the exported bitmap name as a one-glyph record; sizes below 1 take the
    /// bitmap's own. Nothing is appended without such a bitmap.
    void append_image(const qu_string& name, int widthPx, int heightPx);
    /// Shifts the records from firstRecord on for alignment, the line ending at pen x.
    void align_line(int alignment, int firstRecord, float x);
    void reset_bounding_box(float x, float y);
    /// The attributes of the field's own style: font, size, colour, no underline.
    text_attributes get_field_attributes() const;

    const std::vector<text_glyph_record>& get_glyph_records() const { return m_records; }
    const rect& get_text_bounds() const { return m_text_bounds; }
    float get_cursor_x() const { return m_cursor_x; }
    float get_cursor_y() const { return m_cursor_y; }
    bool is_focused() const { return m_focused; }
    edit_text_character_def* get_definition() const { return m_def.get(); }

    // ---- Drawing ----

    /// While the root buffers text, queues the field to be drawn after every shape; otherwise
    /// draws border and background, filter passes, the glyphs and, when focused, the cursor.
    void display() override;
    /// Draws the input cursor at the laid-out cursor position.
    void show_cursor();
    /// How often the field was asked to draw itself outside the root's queue.
    int get_draw_count() const { return m_draw_count; }

private:
    void init();
    void clear_layout();
    void finish_layout();
    void break_line(text_glyph_record& run, const text_attributes& attributes, float& x, float& y,
                    float lineAdvance);
    void start_run(text_glyph_record& run, const text_attributes& attributes, float x,
                   float y) const;
    /// The object holding the bound variable and the variable's name; null when unbound or
    /// unresolved.
    as_object* find_variable_target(qu_string* variable);
    void set_focus(bool focused);
    /// Calls the member name (when it is a function) with this field and one undefined value.
    void call_focus_handler(const char* name);
    /// Draws the glow, drop shadow and blur passes of the nearest filtered character; true
    /// when a blur pass replaced the plain one.
    bool display_filter_passes();

    smart_ptr<edit_text_character_def> m_def;
    std::vector<text_glyph_record> m_records;
    rect m_text_bounds;
    qu_string m_text;
    bool m_html = false;
    bool m_focused = false;
    int m_cursor = 0;
    float m_cursor_x = 0.0f;
    float m_cursor_y = 0.0f;
    float m_run_x = 0.0f;
    float m_run_y = 0.0f;
    int m_line_start_record = 0;
    int m_last_space_record = 0;
    int m_last_space_glyph = -1;
    rgba m_color;
    float m_text_height = 240.0f;
    smart_ptr<font> m_font;
    int m_alignment = 0;
    float m_left_margin = 0.0f;
    float m_right_margin = 0.0f;
    float m_indent = 0.0f;
    float m_leading = 0.0f;
    float m_letter_spacing = 0.0f;
    rgba m_background_color{255, 255, 255, 255};
    int m_draw_count = 0;
};

}  // namespace quire
