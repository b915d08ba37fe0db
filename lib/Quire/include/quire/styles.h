#pragma once

#include "quire/bitmap_character.h"
#include "quire/bitmap_info.h"
#include "quire/ref_counted.h"
#include "quire/value_types.h"

#include <cstdint>
#include <vector>

namespace quire
{

class movie_definition_sub;
class stream;

/// Whether the reads so far ran past the data or past the end of the innermost open tag.
bool read_past_tag_end(stream* in);

/// Reads the count of a style array: a byte, where 255 is followed by a 16-bit count when
/// extendable. False when the count runs past the tag or more styles of at least smallestBytes
/// each than the tag has bytes left.
bool read_style_count(stream* in, bool extendable, int smallestBytes, int* count);

/// One stop of a gradient: its position (0 to 255) and colour.
struct gradient_record
{
    std::uint8_t m_ratio = 0;
    rgba m_color;

    /// The ratio byte, then the colour (RGB or RGBA by tagType).
    void read(stream* in, int tagType);
};

/// How the area on one side of a path is painted.
class base_fill_style
{
public:
    virtual ~base_fill_style() = default;
    virtual void apply(int fillSide, float ratio) const = 0;
};

/// How a path's outline is stroked.
class base_line_style
{
public:
    virtual ~base_line_style() = default;
    virtual void apply(float ratio) const = 0;
};

/// A solid, gradient or bitmap fill. Gradients are drawn as bitmap fills over a small image
/// (256 x 8 linear, 64 x 64 radial) made once per style. Copied by value; bitmaps are shared.
class fill_style : public base_fill_style
{
public:
    enum fill_type
    {
        SOLID = 0x00,
        LINEAR_GRADIENT = 0x10,
        RADIAL_GRADIENT = 0x12,
        FOCAL_GRADIENT = 0x13,
        BITMAP_REPEAT = 0x40,
        BITMAP_CLIPPED = 0x41,
        BITMAP_REPEAT_HARD = 0x42,
        BITMAP_CLIPPED_HARD = 0x43
    };
    static constexpr int LINEAR_IMAGE_WIDTH = 256;
    static constexpr int LINEAR_IMAGE_HEIGHT = 8;
    static constexpr int RADIAL_IMAGE_SIZE = 64;

    /// Reads one FILLSTYLE record of a shape tag of tagType; def finds bitmaps and keeps
    /// gradient images. False when the record runs past its tag (the shape logs it).
    [[nodiscard]] bool read(stream* in, int tagType, movie_definition_sub* def);
    /// Sets the renderer's fill of side 0 or 1; the ratio is not used.
    void apply(int fillSide, float ratio) const override;
    /// The style between a (t = 0) and b (t = 1), for morph shapes; the stops already sized.
    void set_lerp(const fill_style& a, const fill_style& b, float t);
    /// The gradient image as a bitmap; null for a style that is not a gradient.
    bitmap_info* create_gradient_bitmap() const;
    /// The gradient's colour at ratio (0 to 255); the style's colour without stops.
    rgba sample_gradient(int ratio) const;

    bool is_gradient() const { return m_type == LINEAR_GRADIENT || m_type == RADIAL_GRADIENT; }
    bool is_bitmap() const { return m_type >= BITMAP_REPEAT && m_type <= BITMAP_CLIPPED_HARD; }
    /// gradient_matrix from the matrix stored in the movie, for the style's gradient type.
    void set_gradient_matrix(const matrix& stored);

    int m_type = SOLID;
    rgba m_color;
    matrix m_gradient_matrix;
    std::vector<gradient_record> m_gradients;
    /// Made on reading or on first use; mutable so that drawing (const) can make it.
    mutable smart_ptr<bitmap_info> m_gradient_bitmap;
    smart_ptr<bitmap_character_def> m_bitmap_character;
    matrix m_bitmap_matrix;
};

/// A stroke: width (twips) and colour, plus the fields of a DefineShape4 line style that are
/// read and not drawn.
class line_style : public base_line_style
{
public:
    /// The join whose record carries a miter limit.
    static constexpr int MITER_JOIN = 2;

    /// Reads one LINESTYLE (or LINESTYLE2 for tag 83) record; false when it runs past its tag.
    [[nodiscard]] bool read(stream* in, int tagType, movie_definition_sub* def);
    /// The renderer's line colour and width; the ratio is not used.
    void apply(float ratio) const override;

    std::uint16_t m_width = 0;
    rgba m_color;
    fill_style m_fill;
    std::uint8_t m_start_cap = 0;
    std::uint8_t m_join = 0;
    bool m_has_fill = false;
    bool m_no_hscale = false;
    bool m_no_vscale = false;
    bool m_pixel_hinting = false;
    bool m_no_close = false;
    std::uint8_t m_end_cap = 0;
    std::uint16_t m_miter_limit = 0;
};

}  // namespace quire
