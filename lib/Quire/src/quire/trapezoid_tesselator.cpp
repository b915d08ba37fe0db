// The trapezoid tesselator: every fill edge becomes a downward segment with its two side
// styles; the segments are swept from top to bottom in slabs, and between neighbouring
// segments of a slab lies a trapezoid of the style on that side.
#include "quire/shape_tesselators.h"
#include "shape_walk.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace quire::tesselate
{

namespace
{

/// An edge running downwards (begin y at most end y) with the styles on its two sides.
struct fill_segment
{
    fill_segment(const point& from, const point& to, int left, int right, int line)
        : begin(from), end(to), left_style(left), right_style(right), line_style(line)
    {
        if (begin.m_y > end.m_y)
        {
            std::swap(begin, end);
            std::swap(left_style, right_style);
        }
    }

    float height() const { return end.m_y - begin.m_y; }

    point begin;
    point end;
    int left_style;
    int right_style;
    int line_style;
};

bool compare_segment_y(const fill_segment& a, const fill_segment& b)
{
    if (a.begin.m_y != b.begin.m_y)
    {
        return a.begin.m_y < b.begin.m_y;
    }
    return a.height() < b.height();
}

bool compare_segment_x(const fill_segment& a, const fill_segment& b)
{
    if (a.begin.m_x != b.begin.m_x)
    {
        return a.begin.m_x < b.begin.m_x;
    }
    return a.end.m_x < b.end.m_x;
}

class trapezoid_tesselator
{
public:
    explicit trapezoid_tesselator(trapezoid_accepter* accepter) : m_accepter(accepter) {}

    void begin_shape()
    {
        m_segments.clear();
        m_path.clear();
        m_has_fill = false;
    }
    void begin_path(int left, int right, int line, const point& start)
    {
        m_left = left;
        m_right = right;
        m_line = line;
        m_last = start;
        m_path.assign(1, start);
        m_has_fill = m_has_fill || left != -1 || right != -1;
    }
    void line_to(float x, float y)
    {
        const point to{x, y};
        // An edge that bounds no fill (a line alone) takes no part in the sweep: between two
        // edges of a fill it would cut the fill's trapezoids short.
        if (m_left != -1 || m_right != -1)
        {
            m_segments.emplace_back(m_last, to, m_left, m_right, m_line);
        }
        m_path.push_back(to);
        m_last = to;
    }
    void end_path()
    {
        if (m_line >= 0 && m_path.size() > 1)
        {
            m_accepter->on_line_strip(m_line, m_path.data(), static_cast<int>(m_path.size()));
        }
        m_path.clear();
    }
    void end_shape();

private:
    void peel_off_and_emit(std::size_t i0, std::size_t i1, float y0, float y1);

    trapezoid_accepter* m_accepter;
    std::vector<fill_segment> m_segments;
    std::vector<fill_segment> m_slab;
    std::vector<point> m_path;
    point m_last;
    int m_left = -1;
    int m_right = -1;
    int m_line = -1;
    bool m_has_fill = false;
};

void trapezoid_tesselator::end_shape()
{
    if (m_has_fill)
    {
        std::vector<fill_segment>& s = m_segments;
        std::sort(s.begin(), s.end(), compare_segment_y);
        std::size_t i = 0;
        while (i < s.size())
        {
            const float y = s[i].begin.m_y;
            std::size_t k = i + 1;
            while (k < s.size() && s[k].begin.m_y <= y)
            {
                ++k;
            }
            std::sort(s.begin() + static_cast<std::ptrdiff_t>(i),
                      s.begin() + static_cast<std::ptrdiff_t>(k), compare_segment_y);
            if (k < s.size() && s[k].begin.m_y < s[i].end.m_y)
            {
                peel_off_and_emit(i, k, y, s[k].begin.m_y);
                continue;
            }
            const float y1 = s[i].end.m_y;
            peel_off_and_emit(i, k, y, y1);
            while (i < s.size() && s[i].end.m_y <= y1)
            {
                ++i;
            }
        }
    }
    m_segments.clear();
    m_path.clear();
}

void trapezoid_tesselator::peel_off_and_emit(std::size_t i0, std::size_t i1, float y0, float y1)
{
    if (y0 == y1)
    {
        return;
    }
    m_slab.clear();
    for (std::size_t i = i0; i < i1; ++i)
    {
        fill_segment& seg = m_segments[i];
        const float height = seg.height();
        const float x1 = height > 0.0f ? seg.begin.m_x + (seg.end.m_x - seg.begin.m_x) *
                                                             (y1 - seg.begin.m_y) / height
                                       : seg.end.m_x;
        fill_segment piece = seg;
        piece.end = point{x1, y1};
        m_slab.push_back(piece);
        seg.begin = point{x1, y1};
    }
    std::sort(m_slab.begin(), m_slab.end(), compare_segment_x);
    std::size_t i = 0;
    while (i + 1 < m_slab.size())
    {
        fill_segment& a = m_slab[i];
        fill_segment& b = m_slab[i + 1];
        if (a.end.m_x > b.end.m_x)
        {
            // Crossing inside the slab: untwist the pair.
            if (std::fabs(a.begin.m_x - b.begin.m_x) < std::fabs(a.end.m_x - b.end.m_x))
            {
                std::swap(a.begin.m_x, b.begin.m_x);
                std::swap(a, b);
            }
            else
            {
                std::swap(a.end.m_x, b.end.m_x);
            }
            ++i;
        }
        else if (a.begin.m_x == b.begin.m_x && a.end.m_x == b.end.m_x &&
                 a.left_style == b.right_style && a.right_style == b.left_style)
        {
            // The same edge twice with its sides exchanged: the two cancel.
            m_slab.erase(m_slab.begin() + static_cast<std::ptrdiff_t>(i),
                         m_slab.begin() + static_cast<std::ptrdiff_t>(i + 2));
        }
        else
        {
            ++i;
        }
    }
    if (m_slab.empty())
    {
        return;
    }
    const bool rightSide = m_slab[0].left_style == -1 && m_slab[0].right_style >= 0;
    for (std::size_t k = 0; k + 1 < m_slab.size(); ++k)
    {
        const fill_segment& seg = m_slab[k];
        const int style = rightSide ? seg.right_style : seg.left_style;
        if (style >= 0)
        {
            const fill_segment& next = m_slab[k + 1];
            m_accepter->on_trapezoid(style, trapezoid{seg.begin.m_y, seg.end.m_y, seg.begin.m_x,
                                                      seg.end.m_x, next.begin.m_x, next.end.m_x});
        }
    }
}

}  // namespace

void tesselate_shape(const shape_character_def& shape, float tolerance,
                     trapezoid_accepter* accepter)
{
    trapezoid_tesselator tesselator(accepter);
    walk_shape(shape, tolerance, tesselator);
}

}  // namespace quire::tesselate
