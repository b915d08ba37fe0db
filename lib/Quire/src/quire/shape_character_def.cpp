// Shape definitions: the shape record reader, drawing from meshes cached per tolerance band, and
// the point test. Shape records carry no length of their own, so the reader checks each record
// against the end of its tag, and every style index against the styles held, before keeping it.
#include "quire/shape_character_def.h"

#include "quire/character.h"
#include "quire/log.h"
#include "quire/stream.h"
#include "twips.h"

#include <algorithm>
#include <cmath>

namespace quire
{

namespace
{

constexpr int SHAPE1_TAG = 2;
constexpr int SHAPE4_TAG = 83;
constexpr float SMALLEST_SCALE = 1e-6f;
/// The fill and line style records take at least this many bytes.
constexpr int FILL_STYLE_BYTES = 1;
constexpr int LINE_STYLE_BYTES = 2;
constexpr int LINE_STYLE2_BYTES = 4;

float FiniteOrZero(float value)
{
    return std::isfinite(value) ? value : 0.0f;
}

/// Whether a 1-based style index (0 = none) names one of count styles.
bool IndexWithin(int index, std::size_t count)
{
    return index >= 0 && static_cast<std::size_t>(index) <= count;
}

}  // namespace

edge::edge(float cx, float cy, float ax, float ay)
    : m_cx(FiniteOrZero(cx)), m_cy(FiniteOrZero(cy)), m_ax(FiniteOrZero(ax)), m_ay(FiniteOrZero(ay))
{
}

path::path(float ax, float ay, int fill0, int fill1, int line)
{
    reset(ax, ay, fill0, fill1, line);
}

void path::reset(float ax, float ay, int fill0, int fill1, int line)
{
    m_ax = ax;
    m_ay = ay;
    m_fill0 = fill0;
    m_fill1 = fill1;
    m_line = line;
    m_edges.clear();
}

int path::crossings(float x, float y) const
{
    if (m_edges.empty() || m_fill0 < 0)
    {
        return 0;
    }
    int crossings = 0;
    float x0 = m_ax;
    float y0 = m_ay;
    for (const edge& e : m_edges)
    {
        const float x1 = e.m_ax;
        const float y1 = e.m_ay;
        if (e.is_straight())
        {
            const float left = x0 * (y1 - y0) + (x1 - x0) * (y - y0);
            const float right = x * (y1 - y0);
            if (y0 < y && y <= y1 && left > right)
            {
                ++crossings;
            }
            else if (y1 <= y && y < y0 && left < right)
            {
                ++crossings;
            }
        }
        else
        {
            const float cx = e.m_cx;
            const float cy = e.m_cy;
            const bool allBelow = y0 < y && cy < y && y1 < y;
            const bool allAbove = y0 > y && cy > y && y1 > y;
            const bool allLeft = x0 < x && cx < x && x1 < x;
            if (!allBelow && !allAbove && !allLeft)
            {
                const float a = y0 - 2.0f * cy + y1;
                const float b = 2.0f * (cy - y0);
                const float c = y0 - y;
                const float d = b * b - 4.0f * a * c;
                if (d >= 0.0f)
                {
                    const float root = std::sqrt(d);
                    const float q = b >= 0.0f ? -(b + root) / 2.0f : -(b - root) / 2.0f;
                    auto count = [&](float t)
                    {
                        const float xt = x0 + 2.0f * (cx - x0) * t + (x0 - 2.0f * cx + x1) * t * t;
                        if (t >= 0.0f && t < 1.0f && x < xt)
                        {
                            ++crossings;
                        }
                    };
                    if (a != 0.0f)
                    {
                        count(q / a);
                    }
                    if (q != 0.0f)
                    {
                        count(c / q);
                    }
                }
            }
        }
        x0 = x1;
        y0 = y1;
    }
    return crossings;
}

shape_character_def::~shape_character_def() = default;

shape_character_def& shape_character_def::operator=(const shape_character_def& other)
{
    if (this != &other)
    {
        m_fill_styles = other.m_fill_styles;
        m_line_styles = other.m_line_styles;
        m_paths = other.m_paths;
        m_bound = other.m_bound;
        m_edge_bound = other.m_edge_bound;
        m_uses_non_scaling_strokes = other.m_uses_non_scaling_strokes;
        m_uses_scaling_strokes = other.m_uses_scaling_strokes;
    }
    return *this;
}

template <class Style>
bool shape_character_def::read_styles(stream* in, int tagType, movie_definition_sub* def,
                                      bool extendAlways, int smallestBytes,
                                      std::vector<Style>* styles, const char** why)
{
    int count = 0;
    if (!read_style_count(in, extendAlways || tagType > SHAPE1_TAG, smallestBytes, &count))
    {
        *why = "style count larger than its tag holds";
        return false;
    }
    for (int i = 0; i < count; ++i)
    {
        styles->emplace_back();
        if (!styles->back().read(in, tagType, def))
        {
            *why = "style record runs past its tag";
            return false;
        }
    }
    return true;
}

bool shape_character_def::read_style_arrays(stream* in, int tagType, movie_definition_sub* def,
                                            const char** why)
{
    return read_styles(in, tagType, def, false, FILL_STYLE_BYTES, &m_fill_styles, why) &&
           read_styles(in, tagType, def, true,
                       tagType == SHAPE4_TAG ? LINE_STYLE2_BYTES : LINE_STYLE_BYTES, &m_line_styles,
                       why);
}

bool shape_character_def::read(stream* in, int tagType, bool withStyle, movie_definition_sub* def)
{
    const char* why = nullptr;
    bool whole = true;
    if (withStyle)
    {
        m_bound.read(in);
        if (tagType == SHAPE4_TAG)
        {
            m_edge_bound.read(in);
            const int flags = in->read_u8();
            m_uses_non_scaling_strokes = (flags & 0x02) != 0;
            m_uses_scaling_strokes = (flags & 0x01) != 0;
        }
        whole = read_style_arrays(in, tagType, def, &why);
    }
    whole = whole && read_records(in, tagType, def, withStyle, &why);
    if (!whole)
    {
        log_error("shape %d (tag %d) refused: %s\n", get_id(), tagType, why);
        m_paths.clear();
    }
    return whole;
}

bool shape_character_def::read_records(stream* in, int tagType, movie_definition_sub* def,
                                       bool withStyle, const char** why)
{
    // A shape read without styles (a glyph) is drawn with one fill of its text's and no line.
    const bool ownStyles = withStyle || !m_fill_styles.empty() || !m_line_styles.empty();
    int fillBits = static_cast<int>(in->read_uint(4));
    int lineBits = static_cast<int>(in->read_uint(4));
    float penX = 0.0f;
    float penY = 0.0f;
    int fillBase = 0;
    int lineBase = 0;
    path current;
    auto flush = [this, &current]()
    {
        if (!current.m_edges.empty())
        {
            m_paths.push_back(current);
            current.m_edges.clear();
        }
    };
    auto style = [&](int bits, int base, std::size_t count, int* to, const char* field)
    {
        int value = static_cast<int>(in->read_uint(bits));
        if (value > 0)
        {
            value += base;
        }
        if (!IndexWithin(value, ownStyles ? count : 1))
        {
            *why = field;
            return false;
        }
        *to = value;
        return true;
    };
    for (;;)
    {
        if (in->read_bool())
        {
            const bool straight = in->read_bool();
            const int bits = static_cast<int>(in->read_uint(4)) + 2;
            if (straight)
            {
                float dx = 0.0f;
                float dy = 0.0f;
                if (in->read_bool())
                {
                    dx = static_cast<float>(in->read_sint(bits));
                    dy = static_cast<float>(in->read_sint(bits));
                }
                else if (in->read_bool())
                {
                    dy = static_cast<float>(in->read_sint(bits));
                }
                else
                {
                    dx = static_cast<float>(in->read_sint(bits));
                }
                penX += dx;
                penY += dy;
                current.m_edges.emplace_back(penX, penY, penX, penY);
            }
            else
            {
                const float cx = penX + static_cast<float>(in->read_sint(bits));
                const float cy = penY + static_cast<float>(in->read_sint(bits));
                penX = cx + static_cast<float>(in->read_sint(bits));
                penY = cy + static_cast<float>(in->read_sint(bits));
                current.m_edges.emplace_back(cx, cy, penX, penY);
            }
        }
        else
        {
            const int flags = static_cast<int>(in->read_uint(5));
            if (flags == 0)
            {
                if (read_past_tag_end(in))
                {
                    *why = "end record past its tag";
                    return false;
                }
                flush();
                return true;
            }
            if ((flags & 0x01) != 0)
            {
                flush();
                const int bits = static_cast<int>(in->read_uint(5));
                penX = static_cast<float>(in->read_sint(bits));
                penY = static_cast<float>(in->read_sint(bits));
                current.m_ax = penX;
                current.m_ay = penY;
            }
            for (int side = 0; side < 2; ++side)
            {
                if ((flags & (0x02 << side)) != 0 && fillBits > 0)
                {
                    flush();
                    current.m_ax = penX;
                    current.m_ay = penY;
                    if (!style(fillBits, fillBase, m_fill_styles.size(),
                               side == 0 ? &current.m_fill0 : &current.m_fill1,
                               "fill style index beyond its styles"))
                    {
                        return false;
                    }
                }
            }
            if ((flags & 0x08) != 0 && lineBits > 0)
            {
                flush();
                current.m_ax = penX;
                current.m_ay = penY;
                if (!style(lineBits, lineBase, m_line_styles.size(), &current.m_line,
                           "line style index beyond its styles"))
                {
                    return false;
                }
            }
            if ((flags & 0x10) != 0)
            {
                flush();
                current.reset(penX, penY, 0, 0, 0);
                path marker;
                marker.m_new_shape = true;
                m_paths.push_back(marker);
                fillBase = static_cast<int>(m_fill_styles.size());
                lineBase = static_cast<int>(m_line_styles.size());
                if (!read_style_arrays(in, tagType, def, why))
                {
                    return false;
                }
                fillBits = static_cast<int>(in->read_uint(4));
                lineBits = static_cast<int>(in->read_uint(4));
            }
        }
        if (read_past_tag_end(in))
        {
            *why = "record past its tag";
            return false;
        }
    }
}

void shape_character_def::display(character* instance)
{
    character* parent = instance->get_parent();
    display(instance->get_world_matrix(), instance->get_world_cxform(),
            parent != nullptr ? parent->get_pixel_scale() : 1.0f, m_fill_styles, m_line_styles);
}

void shape_character_def::display(const matrix& m, const cxform& cx, float pixelScale,
                                  const std::vector<fill_style>& fills,
                                  const std::vector<line_style>& lines)
{
    const float needed = needed_tolerance(m, pixelScale);
    if (!(needed > 0.0f))
    {
        return;
    }
    for (const std::unique_ptr<mesh_set>& set : m_cached_meshes)
    {
        const float tolerance = set->get_error_tolerance();
        if (tolerance * 3.0f < needed)
        {
            break;
        }
        if (needed > tolerance)
        {
            set->display(m, cx, fills, lines);
            return;
        }
    }
    m_cached_meshes.push_back(std::make_unique<mesh_set>(this, needed * NEW_SET_TOLERANCE));
    m_cached_meshes.back()->display(m, cx, fills, lines);
    sort_and_clean_meshes();
}

float shape_character_def::needed_tolerance(const matrix& m, float pixelScale)
{
    const float scale = m.get_max_scale();
    if (std::fabs(scale) < SMALLEST_SCALE || !(pixelScale > 0.0f))
    {
        return 0.0f;
    }
    return TWIPS_PER_PIXEL / scale / pixelScale * s_curve_max_pixel_error;
}

void shape_character_def::sort_and_clean_meshes()
{
    std::stable_sort(m_cached_meshes.begin(), m_cached_meshes.end(),
                     [](const std::unique_ptr<mesh_set>& a, const std::unique_ptr<mesh_set>& b)
                     { return a->get_error_tolerance() > b->get_error_tolerance(); });
}

bool shape_character_def::point_test_local(float x, float y)
{
    if (x < m_bound.m_x_min || x > m_bound.m_x_max || y < m_bound.m_y_min || y > m_bound.m_y_max)
    {
        return false;
    }
    // As drawn: within one group of styles, each fill style covers where the crossings of all
    // its paths (a hole's too) add up odd.
    std::vector<int> counts(std::max<std::size_t>(m_fill_styles.size(), 1) + 1, 0);
    auto add = [&counts](int style, int crossings)
    {
        if (style > 0 && static_cast<std::size_t>(style) < counts.size())
        {
            counts[static_cast<std::size_t>(style)] += crossings;
        }
    };
    auto anyOdd = [&counts]()
    { return std::any_of(counts.begin(), counts.end(), [](int c) { return (c & 1) != 0; }); };
    for (const path& p : m_paths)
    {
        if (p.m_new_shape)
        {
            if (anyOdd())
            {
                return true;
            }
            std::fill(counts.begin(), counts.end(), 0);
            continue;
        }
        const int crossings = p.crossings(x, y);
        add(p.m_fill0, crossings);
        if (p.m_fill1 != p.m_fill0)
        {
            add(p.m_fill1, crossings);
        }
    }
    return anyOdd();
}

}  // namespace quire
