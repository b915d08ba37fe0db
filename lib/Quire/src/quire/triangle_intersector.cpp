// Triangle intersection by clipping one triangle against the three edge half-planes of the
// other (both are convex, so the result is one convex polygon).
#include "triangle_intersector.h"

#include <cstddef>

namespace quire
{

namespace
{

float cross(const point& o, const point& a, const point& b)
{
    return (a.m_x - o.m_x) * (b.m_y - o.m_y) - (a.m_y - o.m_y) * (b.m_x - o.m_x);
}

/// Keeps the part of polygon on the inner side (sign) of the edge from p to q.
void clip(const std::vector<point>& polygon, const point& p, const point& q, float sign,
          std::vector<point>* out)
{
    out->clear();
    for (std::size_t i = 0; i < polygon.size(); ++i)
    {
        const point& s = polygon[i];
        const point& e = polygon[(i + 1) % polygon.size()];
        const float ds = sign * cross(p, q, s);
        const float de = sign * cross(p, q, e);
        if (ds >= 0.0f)
        {
            out->push_back(s);
        }
        if ((ds >= 0.0f) != (de >= 0.0f))
        {
            const float t = ds / (ds - de);
            out->push_back(point{s.m_x + t * (e.m_x - s.m_x), s.m_y + t * (e.m_y - s.m_y)});
        }
    }
}

}  // namespace

void intersect_triangles(const point* a, const point* b, std::vector<point>* out)
{
    out->clear();
    const float area = cross(b[0], b[1], b[2]);
    if (area == 0.0f)
    {
        return;
    }
    const float sign = area > 0.0f ? 1.0f : -1.0f;
    std::vector<point> polygon(a, a + 3);
    std::vector<point> clipped;
    for (int edge = 0; edge < 3 && polygon.size() >= 3; ++edge)
    {
        clip(polygon, b[edge], b[(edge + 1) % 3], sign, &clipped);
        polygon.swap(clipped);
    }
    if (polygon.size() < 3)
    {
        return;
    }
    // A fan p0, p1, ..., pn-1 becomes the strip p0, p1, pn-1, p2, pn-2, ...
    std::size_t front = 1;
    std::size_t back = polygon.size() - 1;
    out->push_back(polygon[0]);
    while (front <= back)
    {
        out->push_back(polygon[front++]);
        if (front <= back)
        {
            out->push_back(polygon[back--]);
        }
    }
}

}  // namespace quire
