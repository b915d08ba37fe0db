// Morph shapes: the paired styles and edge lists of DefineMorphShape and DefineMorphShape2, and
// drawing at a ratio by interpolating them into the inherited shape. The end edges must pair
// with every start edge; a morph whose do not is refused while reading.
#include "quire/morph2_character_def.h"

#include "quire/character.h"
#include "quire/log.h"
#include "quire/movie_definition.h"
#include "quire/stream.h"

namespace quire
{

namespace
{

constexpr int MORPH2_TAG = 84;
/// The smallest morph fill style and line style records, in bytes.
constexpr int MORPH_FILL_BYTES = 1;
constexpr int MORPH_LINE_BYTES = 4;

float Lerp(float a, float b, float t)
{
    return a + t * (b - a);
}

}  // namespace

morph2_character_def::morph2_character_def()
    : m_shape1(new shape_character_def), m_shape2(new shape_character_def)
{
}

morph2_character_def::~morph2_character_def() = default;

bool morph2_character_def::read_fill_pair(stream* in, int tagType, movie_definition_sub* def,
                                          fill_style* start, fill_style* end)
{
    start->m_type = end->m_type = in->read_u8();
    if (start->m_type == fill_style::SOLID)
    {
        start->m_color.read_rgba(in);
        end->m_color.read_rgba(in);
    }
    else if (start->is_gradient())
    {
        matrix startMatrix;
        matrix endMatrix;
        startMatrix.read(in);
        endMatrix.read(in);
        start->set_gradient_matrix(startMatrix);
        end->set_gradient_matrix(endMatrix);
        const int stops = in->read_u8();
        if (stops > in->get_bytes_left_in_tag())
        {
            return false;
        }
        start->m_gradients.resize(static_cast<std::size_t>(stops));
        end->m_gradients.resize(static_cast<std::size_t>(stops));
        for (std::size_t i = 0; i < start->m_gradients.size(); ++i)
        {
            start->m_gradients[i].read(in, tagType);
            end->m_gradients[i].read(in, tagType);
        }
        if (stops > 0)
        {
            start->m_color = start->m_gradients[0].m_color;
            end->m_color = end->m_gradients[0].m_color;
        }
    }
    else if (start->is_bitmap())
    {
        const int id = in->read_u16();
        bitmap_character_def* bitmap = def != nullptr ? def->get_bitmap_character(id) : nullptr;
        start->m_bitmap_character = end->m_bitmap_character = bitmap;
        matrix startMatrix;
        matrix endMatrix;
        startMatrix.read(in);
        endMatrix.read(in);
        start->m_bitmap_matrix.set_inverse(startMatrix);
        end->m_bitmap_matrix.set_inverse(endMatrix);
    }
    return !read_past_tag_end(in);
}

bool morph2_character_def::read_styles(stream* in, int tagType, movie_definition_sub* def,
                                       const char** why)
{
    int fills = 0;
    if (!read_style_count(in, true, MORPH_FILL_BYTES, &fills))
    {
        *why = "fill style count larger than its tag holds";
        return false;
    }
    for (int i = 0; i < fills; ++i)
    {
        fill_style start;
        fill_style end;
        if (!read_fill_pair(in, tagType, def, &start, &end))
        {
            *why = "fill style runs past its tag";
            return false;
        }
        m_shape1->add_fill_style(start);
        m_shape2->add_fill_style(end);
    }
    int lines = 0;
    if (!read_style_count(in, true, MORPH_LINE_BYTES, &lines))
    {
        *why = "line style count larger than its tag holds";
        return false;
    }
    for (int i = 0; i < lines; ++i)
    {
        line_style start;
        line_style end;
        start.m_width = in->read_u16();
        end.m_width = in->read_u16();
        bool hasFill = false;
        if (tagType == MORPH2_TAG)
        {
            in->read_uint(2);
            const int join = static_cast<int>(in->read_uint(2));
            hasFill = in->read_bool();
            in->read_uint(11);
            if (join == line_style::MITER_JOIN)
            {
                in->read_u16();
            }
        }
        if (hasFill)
        {
            // The stroke's fill is read and dropped: it strokes in opaque white.
            fill_style droppedStart;
            fill_style droppedEnd;
            if (!read_fill_pair(in, tagType, def, &droppedStart, &droppedEnd))
            {
                *why = "line style fill runs past its tag";
                return false;
            }
        }
        else
        {
            start.m_color.read(in, tagType);
            end.m_color.read(in, tagType);
        }
        if (read_past_tag_end(in))
        {
            *why = "line style runs past its tag";
            return false;
        }
        m_shape1->add_line_style(start);
        m_shape2->add_line_style(end);
    }
    return true;
}

bool morph2_character_def::edges_pair() const
{
    std::size_t startEdges = 0;
    std::size_t endEdges = 0;
    for (const path& p : m_shape1->get_paths())
    {
        startEdges += p.m_edges.size();
    }
    for (const path& p : m_shape2->get_paths())
    {
        if (p.m_edges.empty())
        {
            return false;
        }
        endEdges += p.m_edges.size();
    }
    return endEdges >= startEdges;
}

bool morph2_character_def::read_morph(stream* in, int tagType, movie_definition_sub* def)
{
    rect startBound;
    rect endBound;
    startBound.read(in);
    endBound.read(in);
    m_shape1->set_bound(startBound);
    m_shape2->set_bound(endBound);
    m_shape1->set_id(get_id());
    m_shape2->set_id(get_id());
    if (tagType == MORPH2_TAG)
    {
        rect dropped;
        dropped.read(in);
        dropped.read(in);
        in->align();
        in->read_uint(6);
        m_uses_non_scaling_strokes = in->read_bool();
        m_uses_scaling_strokes = in->read_bool();
    }
    // The end shape's offset: its edges are read in order right after the start shape's.
    static_cast<void>(in->read_u32());
    const char* why = nullptr;
    if (!read_styles(in, tagType, def, &why))
    {
        log_error("morph shape %d (tag %d) refused: %s\n", get_id(), tagType, why);
        return false;
    }
    // Each edge list logs its own refusal.
    if (!m_shape1->read(in, tagType, false, def))
    {
        return false;
    }
    in->align();
    if (!m_shape2->read(in, tagType, false, def))
    {
        return false;
    }
    if (!edges_pair())
    {
        log_error("morph shape %d (tag %d) refused: end edges do not pair with the start edges\n",
                  get_id(), tagType);
        return false;
    }
    const bool nonScaling = m_uses_non_scaling_strokes;
    const bool scaling = m_uses_scaling_strokes;
    shape_character_def::operator=(*m_shape1);
    m_uses_non_scaling_strokes = nonScaling;
    m_uses_scaling_strokes = scaling;
    return true;
}

void morph2_character_def::set_ratio(float t)
{
    rect startBound;
    rect endBound;
    m_shape1->get_bound(&startBound);
    m_shape2->get_bound(&endBound);
    m_bound.set_lerp(startBound, endBound, t);
    const std::vector<fill_style>& fills1 = m_shape1->get_fill_styles();
    const std::vector<fill_style>& fills2 = m_shape2->get_fill_styles();
    for (std::size_t k = 0; k < m_fill_styles.size(); ++k)
    {
        m_fill_styles[k].set_lerp(fills1[k], fills2[k], t);
    }
    const std::vector<line_style>& lines1 = m_shape1->get_line_styles();
    const std::vector<line_style>& lines2 = m_shape2->get_line_styles();
    for (std::size_t k = 0; k < m_line_styles.size(); ++k)
    {
        const float w1 = lines1[k].m_width;
        const float w2 = lines2[k].m_width;
        m_line_styles[k].m_width =
            static_cast<std::uint16_t>(static_cast<int>(Lerp(w1, w2, t) + 0.5f));
        m_line_styles[k].m_color.set_lerp(lines1[k].m_color, lines2[k].m_color, t);
    }
    const std::vector<path>& paths1 = m_shape1->get_paths();
    const std::vector<path>& paths2 = m_shape2->get_paths();
    std::size_t j2 = 0;
    std::size_t e2 = 0;
    // Reading saw to it that the end edges last as long as the start edges do.
    for (std::size_t i = 0; i < paths1.size() && j2 < paths2.size(); ++i)
    {
        const path& from = paths1[i];
        path& to = m_paths[i];
        const path& other = paths2[j2];
        // The start shape's sides are the other way round from the morph's.
        to.m_fill0 = from.m_fill1;
        to.m_fill1 = from.m_fill0;
        to.m_line = from.m_line;
        to.m_ax = Lerp(from.m_ax, other.m_ax, t);
        to.m_ay = Lerp(from.m_ay, other.m_ay, t);
        for (std::size_t m = 0; m < from.m_edges.size(); ++m)
        {
            const edge& a = from.m_edges[m];
            const edge& b = paths2[j2].m_edges[e2];
            to.m_edges[m] = edge(Lerp(a.m_cx, b.m_cx, t), Lerp(a.m_cy, b.m_cy, t),
                                 Lerp(a.m_ax, b.m_ax, t), Lerp(a.m_ay, b.m_ay, t));
            if (++e2 == paths2[j2].m_edges.size())
            {
                ++j2;
                e2 = 0;
            }
        }
    }
}

void morph2_character_def::display(character* instance)
{
    const float t = instance->get_ratio();
    const matrix& m = instance->get_world_matrix();
    character* parent = instance->get_parent();
    const float needed = needed_tolerance(m, parent != nullptr ? parent->get_pixel_scale() : 1.0f);
    if (!(needed > 0.0f))
    {
        return;
    }
    // The styles and outlines are blended again only when the ratio changes: a gradient fill
    // blended anew also rebuilds its gradient image.
    if (m_last_ratio != t || !m_current_mesh)
    {
        set_ratio(t);
        m_current_mesh.reset();
        m_last_ratio = t;
        m_current_mesh = std::make_unique<mesh_set>(this, needed * NEW_SET_TOLERANCE);
    }
    m_current_mesh->display(m, instance->get_world_cxform(), m_fill_styles, m_line_styles);
}

}  // namespace quire
