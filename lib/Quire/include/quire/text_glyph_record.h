#pragma once

#include "quire/bitmap_info.h"
#include "quire/font.h"
#include "quire/value_types.h"

#include <vector>

namespace quire
{

/// The style shared by one run of laid-out text: font (by id for static text), colour,
/// underline, the pen start and the size (twips).
struct text_style
{
    int m_font_id = -1;
    smart_ptr<font> m_font;
    rgba m_color;
    bool m_underline = false;
    float m_x_offset = 0.0f;     ///< twips
    float m_y_offset = 0.0f;     ///< twips, the baseline
    float m_text_height = 1.0f;  ///< twips
    bool m_has_x_offset = false;
    bool m_has_y_offset = false;
    /// False only for an inline image, which is drawn without a font.
    bool m_needs_font = true;
};

/// A run of glyphs sharing one style and one pen start.
struct text_glyph_record
{
    text_style m_style;
    std::vector<glyph> m_glyphs;
};

}  // namespace quire
