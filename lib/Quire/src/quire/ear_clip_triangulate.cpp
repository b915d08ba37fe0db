// Ear clipping over vertices sorted by x then y, so that coincident vertices (where holes were
// bridged or rings touch) sit side by side and are handled as one group.
#include "ear_clip_triangulate.h"

#include "grid_index.h"
#include "quire/value_types.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <numeric>

namespace quire
{

int vertex_left_test(const point& a, const point& b, const point& c)
{
    const double det = (static_cast<double>(b.m_x) - a.m_x) * (static_cast<double>(c.m_y) - a.m_y) -
                       (static_cast<double>(b.m_y) - a.m_y) * (static_cast<double>(c.m_x) - a.m_x);
    return det > 0.0 ? 1 : (det < 0.0 ? -1 : 0);
}

bool vertex_in_cone(const point& v, const point& a, const point& b, const point& c)
{
    const int l1 = vertex_left_test(a, b, v);
    const int l2 = vertex_left_test(b, c, v);
    if (vertex_left_test(a, b, c) > 0)
    {
        return l1 >= 0 && l2 >= 0;
    }
    return l1 >= 0 || l2 >= 0;
}

bool vert_in_triangle(const point& v, const point& a, const point& b, const point& c)
{
    return vertex_left_test(a, b, v) >= 0 && vertex_left_test(b, c, v) >= 0 &&
           vertex_left_test(c, a, v) >= 0;
}

bool edges_intersect(const point& a0, const point& a1, const point& b0, const point& b1)
{
    auto same = [](const point& p, const point& q) { return p.m_x == q.m_x && p.m_y == q.m_y; };
    if (same(a0, a1) && same(a0, b0) && same(a0, b1))
    {
        return false;
    }
    const int forB = vertex_left_test(a0, a1, b0) * vertex_left_test(a0, a1, b1);
    const int forA = vertex_left_test(b0, b1, a0) * vertex_left_test(b0, b1, a1);
    return forA < 0 && forB <= 0;
}

namespace ear_clip_triangulate
{

namespace
{

constexpr float GRID_SCALE = 0.707f;
constexpr std::int32_t ACTIVE = 0;
constexpr std::int32_t CLIPPED = 2;

struct poly_vert
{
    point pos;
    std::int32_t next = 0;
    std::int32_t prev = 0;
    std::int32_t state = ACTIVE;
};

struct path_info
{
    std::int32_t begin = -1;
    std::int32_t end = -1;
    std::int32_t leftmost = -1;
};

bool same_position(const point& a, const point& b)
{
    return a.m_x == b.m_x && a.m_y == b.m_y;
}
bool less_position(const point& a, const point& b)
{
    return a.m_x < b.m_x || (a.m_x == b.m_x && a.m_y < b.m_y);
}

class tristate
{
public:
    explicit tristate(std::vector<float>* results) : m_results(results) {}

    void run(const std::vector<std::vector<float>>& paths);

private:
    void add_paths(const std::vector<std::vector<float>>& paths);
    void index_reflex_vertices();
    void sort_and_remap();
    void join_paths_into_one_polygon();
    int find_bridge_target(int v, grid_index_box& edges) const;
    bool find_and_clip_ear();
    int choose_third_vertex(int p, int v) const;
    bool any_reflex_vertex_inside(const point& p, const point& v, const point& r) const;
    bool active(int i) const { return m_verts[i].state == ACTIVE; }
    /// Makes b follow a.
    void link(std::int32_t a, std::int32_t b)
    {
        m_verts[a].next = b;
        m_verts[b].prev = a;
    }
    const point& at(int i) const { return m_verts[i].pos; }

    std::vector<float>* m_results;
    std::vector<poly_vert> m_verts;
    std::vector<path_info> m_paths;
    index_box m_bound{};
    int m_ear_search_start = 0;
    std::unique_ptr<grid_index_point> m_reflex_index;
};

void tristate::run(const std::vector<std::vector<float>>& paths)
{
    add_paths(paths);
    if (m_verts.empty())
    {
        return;
    }
    index_reflex_vertices();
    sort_and_remap();
    if (m_paths.size() >= 2)
    {
        join_paths_into_one_polygon();
        sort_and_remap();
    }
    m_results->reserve(m_results->size() + 6 * m_verts.size());
    while (find_and_clip_ear())
    {
    }
}

void tristate::add_paths(const std::vector<std::vector<float>>& paths)
{
    std::size_t floats = 0;
    for (const std::vector<float>& path : paths)
    {
        floats += path.size();
    }
    m_verts.reserve(floats / 2 + 2 * paths.size());
    m_paths.reserve(paths.size());
    for (const std::vector<float>& path : paths)
    {
        if (path.size() < 2)
        {
            continue;
        }
        path_info info;
        info.begin = static_cast<std::int32_t>(m_verts.size());
        for (std::size_t k = 0; k + 1 < path.size(); k += 2)
        {
            const auto index = static_cast<std::int32_t>(m_verts.size());
            const point pos{path[k], path[k + 1]};
            m_verts.push_back({pos, index + 1, index - 1, ACTIVE});
            if (index == 0)
            {
                m_bound = {pos, pos};
            }
            m_bound.expand_to_enclose(pos.m_x, pos.m_y);
            if (info.leftmost == -1 || less_position(pos, at(info.leftmost)))
            {
                info.leftmost = index;
            }
        }
        info.end = static_cast<std::int32_t>(m_verts.size());
        m_verts[info.end - 1].next = info.begin;
        m_verts[info.begin].prev = info.end - 1;
        m_paths.push_back(info);
    }
}

void tristate::index_reflex_vertices()
{
    m_reflex_index = std::make_unique<grid_index_point>(
        m_bound, static_cast<int>(m_verts.size() / 2), GRID_SCALE);
    for (const path_info& info : m_paths)
    {
        if (info.end - info.begin < 3)
        {
            continue;
        }
        for (int i = info.begin; i < info.end; ++i)
        {
            const poly_vert& v = m_verts[i];
            if (vertex_left_test(at(v.prev), v.pos, at(v.next)) <= 0)
            {
                m_reflex_index->add(v.pos, true);
            }
        }
    }
}

void tristate::sort_and_remap()
{
    std::vector<std::int32_t> order(m_verts.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [this](std::int32_t a, std::int32_t b) { return less_position(at(a), at(b)); });
    std::vector<std::int32_t> newIndex(m_verts.size());
    for (std::size_t k = 0; k < order.size(); ++k)
    {
        newIndex[order[k]] = static_cast<std::int32_t>(k);
    }
    std::vector<poly_vert> sorted;
    sorted.reserve(m_verts.size());
    for (std::int32_t old : order)
    {
        poly_vert v = m_verts[old];
        v.next = newIndex[v.next];
        v.prev = newIndex[v.prev];
        sorted.push_back(v);
    }
    m_verts.swap(sorted);
    for (path_info& info : m_paths)
    {
        if (info.leftmost >= 0)
        {
            info.leftmost = newIndex[info.leftmost];
        }
    }
}

void tristate::join_paths_into_one_polygon()
{
    std::sort(m_paths.begin(), m_paths.end(),
              [](const path_info& a, const path_info& b) { return a.leftmost < b.leftmost; });
    grid_index_box edges(m_bound, static_cast<int>(m_verts.size()), GRID_SCALE);
    for (const poly_vert& v : m_verts)
    {
        edges.add(v.pos, at(v.next));
    }
    for (std::size_t k = 1; k < m_paths.size(); ++k)
    {
        const int v = m_paths[k].leftmost;
        if (v <= 0)
        {
            continue;
        }
        const int t = find_bridge_target(v, edges);
        const auto vCopy = static_cast<std::int32_t>(m_verts.size());
        const std::int32_t tCopy = vCopy + 1;
        const std::int32_t vPrev = m_verts[v].prev;
        const std::int32_t tNext = m_verts[t].next;
        m_verts.push_back(m_verts[v]);
        m_verts.push_back(m_verts[t]);
        link(t, v);
        link(vCopy, tCopy);
        link(vPrev, vCopy);
        link(tCopy, tNext);
        edges.add(at(v), at(t));
    }
}

int tristate::find_bridge_target(int v, grid_index_box& edges) const
{
    for (int u = v - 1; u >= 0; --u)
    {
        index_box query{at(v), at(v)};
        query.expand_to_enclose(at(u).m_x, at(u).m_y);
        bool crosses = false;
        edges.for_each_in(query, [&](const grid_index_box::entry& e)
                          { crosses = crosses || edges_intersect(at(v), at(u), e.begin, e.end); });
        if (!crosses)
        {
            return u;
        }
    }
    return v - 1;
}

bool tristate::find_and_clip_ear()
{
    const auto count = static_cast<int>(m_verts.size());
    while (m_ear_search_start < count)
    {
        const int v = m_ear_search_start++;
        if (!active(v) || m_verts[v].prev == v)
        {
            continue;
        }
        const int p = m_verts[v].prev;
        const int r = choose_third_vertex(p, v);
        if (r < 0)
        {
            continue;
        }
        if (r != m_verts[v].next)
        {
            link(m_verts[r].prev, m_verts[v].next);
            link(v, r);
        }
        m_verts[v].state = CLIPPED;
        link(v, v);
        link(p, r);
        m_ear_search_start = std::min({m_ear_search_start, p, v, r});
        while (m_ear_search_start > 0 &&
               same_position(at(m_ear_search_start - 1), at(m_ear_search_start)))
        {
            --m_ear_search_start;
        }
        if (r != p && r != v)
        {
            for (const point& corner : {at(p), at(v), at(r)})
            {
                m_results->push_back(corner.m_x);
                m_results->push_back(corner.m_y);
            }
        }
        return true;
    }
    return false;
}

int tristate::choose_third_vertex(int p, int v) const
{
    if (same_position(at(p), at(v)))
    {
        const int r = m_verts[v].next;
        return r == p ? -1 : r;
    }
    // The group of v: every vertex at its position, side by side in sorted order.
    int first = v;
    while (first > 0 && same_position(at(first - 1), at(v)))
    {
        --first;
    }
    int last = v;
    while (last + 1 < static_cast<int>(m_verts.size()) && same_position(at(last + 1), at(v)))
    {
        ++last;
    }
    int r = -1;
    for (int m = first; m <= last; ++m)
    {
        const int n = m_verts[m].next;
        if (active(n) && vertex_left_test(at(p), at(v), at(n)) > 0 &&
            (r < 0 || vertex_in_cone(at(n), at(p), at(v), at(r))))
        {
            r = n;
        }
    }
    if (r < 0)
    {
        return -1;
    }
    int s = 0;
    int rCount = 0;
    for (int m = first; m <= last; ++m)
    {
        const int d = m_verts[m].prev;
        if (!active(d))
        {
            continue;
        }
        const bool dAtP = same_position(at(d), at(p));
        const bool dAtR = same_position(at(d), at(r));
        if (!dAtP && !dAtR && vertex_left_test(at(p), at(v), at(d)) > 0 &&
            vertex_in_cone(at(d), at(p), at(v), at(r)))
        {
            return -1;  // an edge enters the ear
        }
        // A neighbour where P and R meet counts for R only.
        rCount -= dAtR ? 1 : 0;
        s += (!dAtR && dAtP) ? 1 : 0;
        const point& n = at(m_verts[m].next);
        const bool nAtR = same_position(n, at(r));
        rCount += nAtR ? 1 : 0;
        s -= (!nAtR && same_position(n, at(p))) ? 1 : 0;
    }
    if (s <= 0 && rCount <= 0)
    {
        return -1;
    }
    return any_reflex_vertex_inside(at(p), at(v), at(r)) ? -1 : r;
}

bool tristate::any_reflex_vertex_inside(const point& p, const point& v, const point& r) const
{
    index_box box{p, p};
    box.expand_to_enclose(v.m_x, v.m_y);
    box.expand_to_enclose(r.m_x, r.m_y);
    bool inside = false;
    m_reflex_index->for_each_in(box,
                                [&](const grid_index_point::entry& e)
                                {
                                    inside = inside || (!same_position(e.location, p) &&
                                                        !same_position(e.location, v) &&
                                                        !same_position(e.location, r) &&
                                                        vert_in_triangle(e.location, p, v, r));
                                });
    return inside;
}

}  // namespace

void compute(std::vector<float>* results, const std::vector<std::vector<float>>& paths)
{
    tristate(results).run(paths);
}

}  // namespace ear_clip_triangulate

}  // namespace quire
