#pragma once

#include "quire/character_def.h"
#include "quire/qu_string.h"
#include "quire/value_types.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace quire
{

class bitmap_info;
class movie_definition_sub;
class shape_character_def;
class stream;

/// One character of laid-out flash text: advance (font units), the provider's texture (null for
/// an outline glyph), bounds in that texture, the provider entity (an identity only), font
/// size, embedded glyph index (-1 none), character code and kind.
struct glyph
{
    float m_advance = 512.0f;
    smart_ptr<bitmap_info> m_bitmap;
    rect m_bounds;
    const void* m_entity = nullptr;
    std::uint16_t m_font_size = 0;
    std::int16_t m_glyph_index = -1;
    std::uint16_t m_code = 0;
    std::uint8_t m_kind = 0;
};

/// A font of a movie's dictionary: outlines, codes, advances and kerning from the SWF font tags,
/// and the name and style under which the player's glyph providers are asked for images.
/// Every count and offset is bounded by its tag. Main thread only.
class font : public character_def
{
public:
    static constexpr int CLASS = CLASS_FONT;

    /// The alignment coordinate and range of one zone entry (half-precision in the file).
    struct zone_data
    {
        float m_alignment = 0.0f;
        float m_range = 0.0f;
    };
    struct zone_record
    {
        std::vector<zone_data> m_zones;
        bool m_mask_x = false;
        bool m_mask_y = false;
    };

    explicit font(player* owner);
    ~font() override;

    bool is(int classId) const override
    {
        return classId == CLASS_FONT || character_def::is(classId);
    }

    /// Reads a DefineFont (10), DefineFont2 (48) or DefineFont3 (75) body after the id; other
    /// tags read nothing. A damaged table stops reading with one log line; what was read stays.
    void read(stream* in, int tagType, movie_definition_sub* movie);
    /// Reads a DefineFontInfo (13) or DefineFontInfo2 (62) body into the font.
    void read_font_info(stream* in, int tagType);
    /// Reads a DefineFontAlignZones (73) body.
    void read_font_alignzones(stream* in, int tagType);
    /// Reads one code per glyph (16-bit with wide codes, else 8-bit).
    void read_code_table(stream* in);
    /// Copies name, CSM hint, the six flags and the layout metrics of other.
    void copy_from(const font* other);

    /// Fills g for code at fontSize from the bitmap-font provider, the TrueType provider or the
    /// embedded tables, in that order; false when none can show the code.
    bool get_glyph(glyph* g, std::uint16_t code, int fontSize) const;
    /// The outline of glyph index, or null (also while outlines are not built); not owned.
    shape_character_def* get_glyph_by_index(int index) const;
    /// The kerning for the ordered pair, 0 without one.
    float get_kerning_adjustment(int previousCode, int code) const;
    /// 1024 for a bitmap font, the TrueType face's units per em, else 1.
    int get_units_per_em() const;
    /// The bitmap font's height x 20, the TrueType face's ascender - descender, else 0.
    float get_height() const;

    const qu_string& get_name() const { return m_name; }
    bool is_italic() const { return m_italic; }
    bool is_bold() const { return m_bold; }
    /// Names the font plainly (DefineFontName): neither italic nor bold.
    void set_plain_name(const qu_string& name);
    /// The style under which the glyph providers are asked, as text formats change it.
    void set_name(const qu_string& name) { m_name = name; }
    void set_bold(bool bold) { m_bold = bold; }
    void set_italic(bool italic) { m_italic = italic; }

    int get_glyph_count() const { return static_cast<int>(m_glyphs.size()); }
    /// The glyph index of code, or -1.
    int get_glyph_index(std::uint16_t code) const;
    float get_ascent() const { return m_ascent; }
    float get_descent() const { return m_descent; }
    float get_leading() const { return m_leading; }
    const std::vector<float>& get_advances() const { return m_advances; }
    const std::vector<zone_record>& get_zone_records() const { return m_zones; }
    bool has_wide_codes() const { return m_wide_codes; }
    std::uint8_t get_csm_hint() const { return m_csm_hint; }

private:
    void read_define_font(stream* in, movie_definition_sub* movie);
    void read_define_font2(stream* in, int tagType, movie_definition_sub* movie);
    void read_layout(stream* in);
    std::uint16_t read_code(stream* in) const;

    std::vector<smart_ptr<shape_character_def>> m_glyphs;
    qu_string m_name;
    movie_definition_sub* m_owning_movie = nullptr;
    bool m_small_text = false;
    bool m_shift_jis = false;
    bool m_ansi = true;
    bool m_italic = false;
    bool m_bold = false;
    bool m_wide_codes = false;
    std::unordered_map<std::uint16_t, std::int16_t> m_code_table;
    float m_ascent = 0.0f;
    float m_descent = 0.0f;
    float m_leading = 0.0f;
    std::vector<float> m_advances;
    std::unordered_map<std::uint32_t, float> m_kerning;
    std::uint8_t m_csm_hint = 0;
    std::vector<zone_record> m_zones;
};

}  // namespace quire
