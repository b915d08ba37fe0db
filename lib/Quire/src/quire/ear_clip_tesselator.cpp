// The ear-clip tesselator: each path becomes a part with its side styles; parts are turned so
// that every fill lies on their right, joined end to end into closed rings per fill, and each
// fill's rings are triangulated together by ear clipping.
#include "ear_clip_triangulate.h"
#include "quire/shape_tesselators.h"
#include "shape_walk.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace quire::tesselate_new
{

namespace
{

struct path_part
{
    int left_style = -1;
    int right_style = -1;
    int line_style = -1;
    bool closed = false;
    bool processed = false;
    std::vector<point> points;
};

bool same_point(const point& a, const point& b)
{
    return a.m_x == b.m_x && a.m_y == b.m_y;
}

/// The triangulator wants a fill's outlines turning left (x right, y up), as outlines with the
/// fill on their right side are in a movie. Movies whose outlines carry the fill on the other
/// side (the GLU path fills both alike) have all their rings turned, so the fill is still found.
void turn_rings_fill_side_left(std::vector<std::vector<float>>* rings)
{
    double twiceArea = 0.0;
    for (const std::vector<float>& ring : *rings)
    {
        const std::size_t n = ring.size() / 2;
        for (std::size_t i = 0; i < n; ++i)
        {
            const std::size_t j = (i + 1) % n;
            twiceArea += static_cast<double>(ring[2 * i]) * ring[2 * j + 1] -
                         static_cast<double>(ring[2 * j]) * ring[2 * i + 1];
        }
    }
    if (twiceArea >= 0.0)
    {
        return;
    }
    for (std::vector<float>& ring : *rings)
    {
        const std::size_t n = ring.size() / 2;
        for (std::size_t i = 0; i < n / 2; ++i)
        {
            std::swap(ring[2 * i], ring[2 * (n - 1 - i)]);
            std::swap(ring[2 * i + 1], ring[2 * (n - 1 - i) + 1]);
        }
    }
}

class ear_clip_tesselator
{
public:
    explicit ear_clip_tesselator(mesh_accepter* accepter) : m_accepter(accepter) {}

    void begin_shape() { m_parts.clear(); }
    void begin_path(int left, int right, int line, const point& start)
    {
        path_part part;
        part.left_style = left;
        part.right_style = right;
        part.line_style = line;
        part.points.push_back(start);
        m_parts.push_back(std::move(part));
    }
    void line_to(float x, float y) { m_parts.back().points.push_back(point{x, y}); }
    void end_path()
    {
        const path_part& part = m_parts.back();
        if (part.line_style >= 0 && part.points.size() > 1)
        {
            m_accepter->on_line_strip(part.line_style, part.points.data(),
                                      static_cast<int>(part.points.size()));
        }
    }
    void end_shape();

private:
    void put_fills_on_the_right();
    bool combine(std::size_t index);
    void triangulate_fill(std::size_t first);

    mesh_accepter* m_accepter;
    std::vector<path_part> m_parts;
};

void ear_clip_tesselator::end_shape()
{
    put_fills_on_the_right();
    bool combined = true;
    while (combined)
    {
        combined = false;
        for (std::size_t i = 0; i < m_parts.size() && !combined; ++i)
        {
            combined = combine(i);
        }
    }
    for (std::size_t i = 0; i < m_parts.size(); ++i)
    {
        const path_part& part = m_parts[i];
        if (!part.processed && part.right_style != -1 && part.closed && !part.points.empty())
        {
            triangulate_fill(i);
        }
    }
    m_accepter->on_shape_end();
    m_parts.clear();
}

void ear_clip_tesselator::put_fills_on_the_right()
{
    const std::size_t count = m_parts.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        if (m_parts[i].left_style < 0)
        {
            continue;
        }
        if (m_parts[i].right_style == -1)
        {
            path_part& part = m_parts[i];
            part.right_style = part.left_style;
            part.left_style = -1;
            std::reverse(part.points.begin(), part.points.end());
            continue;
        }
        path_part turned;
        turned.right_style = m_parts[i].left_style;
        turned.points.assign(m_parts[i].points.rbegin(), m_parts[i].points.rend());
        m_parts[i].left_style = -1;
        m_parts.push_back(std::move(turned));
    }
}

bool ear_clip_tesselator::combine(std::size_t index)
{
    path_part& p = m_parts[index];
    if (p.closed || p.right_style == -1 || p.points.empty())
    {
        return false;
    }
    if (same_point(p.points.front(), p.points.back()))
    {
        p.closed = true;
        return true;
    }
    for (std::size_t j = 0; j < m_parts.size(); ++j)
    {
        path_part& q = m_parts[j];
        if (j == index || q.closed || q.right_style != p.right_style || q.points.empty())
        {
            continue;
        }
        if (same_point(p.points.back(), q.points.front()))
        {
            p.points.insert(p.points.end(), q.points.begin() + 1, q.points.end());
            q.right_style = -1;
            return true;
        }
        if (same_point(p.points.front(), q.points.back()))
        {
            q.points.insert(q.points.end(), p.points.begin() + 1, p.points.end());
            p.right_style = -1;
            return true;
        }
    }
    return false;
}

void ear_clip_tesselator::triangulate_fill(std::size_t first)
{
    const int style = m_parts[first].right_style;
    std::vector<std::vector<float>> rings;
    for (std::size_t j = first; j < m_parts.size(); ++j)
    {
        path_part& part = m_parts[j];
        if (part.processed || part.right_style != style || !part.closed || part.points.empty())
        {
            continue;
        }
        part.processed = true;
        std::vector<float>& ring = rings.emplace_back();
        // The closing point repeats the first one and is left out.
        for (std::size_t k = 0; k + 1 < part.points.size(); ++k)
        {
            ring.push_back(part.points[k].m_x);
            ring.push_back(part.points[k].m_y);
        }
    }
    turn_rings_fill_side_left(&rings);
    std::vector<float> triangles;
    ear_clip_triangulate::compute(&triangles, rings);
    if (triangles.empty())
    {
        return;
    }
    m_accepter->on_begin_triangles(style, static_cast<int>(triangles.size() / 6));
    m_accepter->on_triangles(triangles.data(), static_cast<int>(triangles.size() / 2));
    m_accepter->on_end_triangles();
}

}  // namespace

void tesselate_shape(const shape_character_def& shape, float tolerance, mesh_accepter* accepter)
{
    ear_clip_tesselator tesselator(accepter);
    walk_shape(shape, tolerance, tesselator);
}

}  // namespace quire::tesselate_new
