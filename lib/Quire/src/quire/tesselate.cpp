// Shape tessellation over the GLU tesselator: paths are flattened into polylines per style,
// the polylines of a fill style are joined where they meet and handed to GLU with the odd
// winding rule, and GLU's primitives become an indexed triangle list of one winding. Line
// styles become line strips without GLU.
#include "tesselate.h"

#include "curve_flattening.h"
#include "quire/log.h"
#include "quire/mesh.h"
#include "quire/shape_character_def.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace quire
{

namespace
{

constexpr int LINE_LOOP = 2;
constexpr int LINE_STRIP = 3;
constexpr int TRIANGLES = 4;
constexpr int TRIANGLE_STRIP = 5;
constexpr int TRIANGLE_FAN = 6;

bool SamePoint(const point& a, const point& b)
{
    return a.m_x == b.m_x && a.m_y == b.m_y;
}

}  // namespace

// ---- final_shape ----

final_shape::final_shape(bool isLine, int style, float tolerance)
    : m_is_line(isLine), m_style(style), m_tolerance(tolerance > 0.0f ? tolerance : 1.0f)
{
}

void final_shape::add_line_segment(float x, float y)
{
    m_current.push_back(point{x, y});
    set_last_point(x, y);
}

void final_shape::add_curve(float ax, float ay, float cx, float cy, float bx, float by)
{
    flatten_curve(ax, ay, cx, cy, bx, by, m_tolerance,
                  [this](float x, float y) { add_line_segment(x, y); });
}

void final_shape::end_path()
{
    if (m_current.empty())
    {
        return;
    }
    if (m_is_line || !merge_segment(&m_current))
    {
        m_segments.push_back(m_current);
    }
    m_current.clear();
}

bool final_shape::merge_segment(segment* s)
{
    const point s0 = s->front();
    const point s1 = s->back();
    for (segment& e : m_segments)
    {
        if (e.empty())
        {
            continue;
        }
        const point e0 = e.front();
        const point e1 = e.back();
        if (SamePoint(e0, s1))
        {
            segment joined(s->begin(), s->end() - 1);
            joined.insert(joined.end(), e.begin(), e.end());
            e.swap(joined);
            return true;
        }
        if (SamePoint(e1, s1))
        {
            e.insert(e.end(), s->rbegin() + 1, s->rend());
            return true;
        }
        if (SamePoint(e1, s0))
        {
            e.pop_back();
            e.insert(e.end(), s->begin(), s->end());
            return true;
        }
        if (SamePoint(e0, s0))
        {
            segment joined(s->rbegin(), s->rend() - 1);
            joined.insert(joined.end(), e.begin(), e.end());
            e.swap(joined);
            return true;
        }
    }
    return false;
}

void final_shape::flush(mesh_set* set, tesselator_accepter* accepter)
{
    accepter->init();
    accepter->begin_shape();
    accepter->begin_contour();
    for (const segment& s : m_segments)
    {
        if (s.empty())
        {
            continue;
        }
        const bool closed = SamePoint(s.front(), s.back());
        const std::size_t count = !m_is_line && closed && s.size() > 1 ? s.size() - 1 : s.size();
        for (std::size_t i = 0; i < count; ++i)
        {
            accepter->add_point(s[i]);
        }
        if (closed)
        {
            accepter->end_contour();
            accepter->begin_contour();
        }
    }
    accepter->end_contour();
    accepter->end_shape(set, m_style);
    m_segments.clear();
}

// ---- tesselator_accepter ----

tesselator_accepter::tesselator_accepter(bool lineMode)
    : m_line_mode(lineMode), m_tess(gluNewTess())
{
    if (m_tess == nullptr)
    {
        log_error("tesselator_accepter: the GLU tesselator could not be made\n");
        return;
    }
    gluTessProperty(m_tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    gluTessProperty(m_tess, GLU_TESS_BOUNDARY_ONLY, lineMode ? 1.0 : 0.0);
    using callback = void(GLAPIENTRY*)();
    gluTessCallback(m_tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<callback>(callback_begin));
    gluTessCallback(m_tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<callback>(callback_vertex));
    gluTessCallback(m_tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<callback>(callback_combine));
    gluTessCallback(m_tess, GLU_TESS_ERROR_DATA, reinterpret_cast<callback>(callback_error));
    gluTessCallback(m_tess, GLU_TESS_END_DATA, reinterpret_cast<callback>(callback_end_tris));
}

tesselator_accepter::~tesselator_accepter()
{
    if (m_tess != nullptr)
    {
        gluDeleteTess(m_tess);
    }
}

void tesselator_accepter::init()
{
    m_pool.clear();
    m_prim_points.clear();
    m_out_points.clear();
    m_out_indices.clear();
}

void tesselator_accepter::begin_shape()
{
    if (m_line_mode)
    {
        m_prim_type = LINE_STRIP;
        m_prim_points.clear();
    }
    else if (m_tess != nullptr)
    {
        gluTessBeginPolygon(m_tess, this);
    }
}

void tesselator_accepter::begin_contour()
{
    if (!m_line_mode && m_tess != nullptr)
    {
        gluTessBeginContour(m_tess);
    }
}

void tesselator_accepter::end_contour()
{
    if (!m_line_mode && m_tess != nullptr)
    {
        gluTessEndContour(m_tess);
    }
}

tesselator_accepter::vertex* tesselator_accepter::take_vertex(double x, double y, double z)
{
    m_pool.push_back(vertex{{x, y, z}});
    return &m_pool.back();
}

void tesselator_accepter::add_point(const point& p)
{
    vertex* v = take_vertex(p.m_x, p.m_y, 0.0);
    if (m_line_mode)
    {
        m_prim_points.push_back(p);
    }
    else if (m_tess != nullptr)
    {
        gluTessVertex(m_tess, v->m_xyz, v);
    }
}

void tesselator_accepter::end_shape(mesh_set* set, int style)
{
    if (m_line_mode)
    {
        callback_end_tris(this);
        if (m_out_points.size() > 1)
        {
            set->add_line_strip(style, m_out_points.data(), static_cast<int>(m_out_points.size()));
        }
    }
    else
    {
        if (m_tess != nullptr)
        {
            gluTessEndPolygon(m_tess);
        }
        if (!m_out_points.empty())
        {
            std::vector<float> coords;
            coords.reserve(m_out_points.size() * 2);
            for (const point& p : m_out_points)
            {
                coords.push_back(p.m_x);
                coords.push_back(p.m_y);
            }
            set->get_mutable_mesh(style)->set_triangles(
                coords.data(), static_cast<int>(coords.size()), m_out_indices.data(),
                static_cast<int>(m_out_indices.size()));
        }
    }
    m_out_points.clear();
    m_out_indices.clear();
}

void GLAPIENTRY tesselator_accepter::callback_begin(GLenum type, void* data)
{
    auto* self = static_cast<tesselator_accepter*>(data);
    self->m_prim_type = static_cast<int>(type);
    self->m_prim_points.clear();
}

void GLAPIENTRY tesselator_accepter::callback_vertex(void* vertexData, void* data)
{
    const auto* v = static_cast<const vertex*>(vertexData);
    static_cast<tesselator_accepter*>(data)->m_prim_points.push_back(
        point{static_cast<float>(v->m_xyz[0]), static_cast<float>(v->m_xyz[1])});
}

void GLAPIENTRY tesselator_accepter::callback_combine(GLdouble coords[3], void* [4], GLfloat[4],
                                                      void** out, void* data)
{
    *out = static_cast<tesselator_accepter*>(data)->take_vertex(coords[0], coords[1], coords[2]);
}

void GLAPIENTRY tesselator_accepter::callback_error(GLenum, void*) {}

void GLAPIENTRY tesselator_accepter::callback_end_tris(void* data)
{
    auto* self = static_cast<tesselator_accepter*>(data);
    const std::vector<point>& p = self->m_prim_points;
    const std::size_t base = self->m_out_points.size();
    const std::size_t n = p.size();
    const int type = self->m_prim_type;
    const bool triangles = type == TRIANGLES || type == TRIANGLE_STRIP || type == TRIANGLE_FAN;
    if (triangles && base + n > MAX_INDEXED_VERTICES)
    {
        // Indices are 16 bits: what lies beyond them is dropped, once said.
        if (!self->m_overflow_logged)
        {
            log_error("tesselator: a style needs more than %zu vertices; the rest is dropped\n",
                      MAX_INDEXED_VERTICES);
            self->m_overflow_logged = true;
        }
        return;
    }
    auto index = [base](std::size_t j) { return static_cast<std::uint16_t>(base + j); };
    std::vector<point>& out = self->m_out_points;
    std::vector<std::uint16_t>& indices = self->m_out_indices;
    switch (type)
    {
        case LINE_LOOP:
            out.insert(out.end(), p.begin(), p.end());
            if (n > 0)
            {
                out.push_back(p[0]);
            }
            break;
        case LINE_STRIP:
            out.insert(out.end(), p.begin(), p.end());
            break;
        case TRIANGLES:
            out.insert(out.end(), p.begin(), p.end());
            for (std::size_t j = 0; j < n; ++j)
            {
                indices.push_back(index(j));
            }
            break;
        case TRIANGLE_STRIP:
            out.insert(out.end(), p.begin(), p.end());
            // Every other triangle of a strip turns the other way: its first two corners are
            // swapped so that the whole list keeps one winding.
            for (std::size_t j = 2; j < n; ++j)
            {
                const bool odd = (j & 1) != 0;
                indices.insert(indices.end(),
                               {index(odd ? j - 1 : j - 2), index(odd ? j - 2 : j - 1), index(j)});
            }
            break;
        case TRIANGLE_FAN:
            out.insert(out.end(), p.begin(), p.end());
            for (std::size_t j = 2; j < n; ++j)
            {
                indices.insert(indices.end(), {index(0), index(j - 1), index(j)});
            }
            break;
        default:
            break;
    }
}

// ---- execute_tesselate ----

void execute_tesselate(mesh_set* set, const shape_character_def* shape, float tolerance)
{
    tesselator_accepter fills(false);
    tesselator_accepter lines(true);
    const std::vector<fill_style>& fillStyles = shape->get_fill_styles();
    const std::vector<line_style>& lineStyles = shape->get_line_styles();
    std::vector<final_shape> fillShapes;
    std::vector<final_shape> lineShapes;
    const std::size_t fillCount = std::max<std::size_t>(1, fillStyles.size());
    for (std::size_t k = 0; k < fillCount; ++k)
    {
        fillShapes.emplace_back(false, static_cast<int>(k), tolerance);
    }
    for (std::size_t k = 0; k < lineStyles.size(); ++k)
    {
        lineShapes.emplace_back(true, static_cast<int>(k), tolerance);
    }
    set->new_layer();
    const std::vector<path>& paths = shape->get_paths();
    for (std::size_t i = 0; i < paths.size(); ++i)
    {
        const path& p = paths[i];
        if (p.m_edges.empty())
        {
            continue;
        }
        const bool beforeMarker = i + 1 < paths.size() && paths[i + 1].m_new_shape;
        const bool endsLayer = i + 1 == paths.size() || beforeMarker;
        const struct
        {
            int index;
            std::vector<final_shape>* shapes;
        } sides[] = {{p.m_fill0, &fillShapes}, {p.m_fill1, &fillShapes}, {p.m_line, &lineShapes}};
        for (const auto& side : sides)
        {
            const int i0 = side.index - 1;
            if (i0 < 0 || static_cast<std::size_t>(i0) >= side.shapes->size())
            {
                continue;
            }
            final_shape& target = (*side.shapes)[static_cast<std::size_t>(i0)];
            target.set_last_point(p.m_ax, p.m_ay);
            target.add_line_segment(p.m_ax, p.m_ay);
            float lastX = p.m_ax;
            float lastY = p.m_ay;
            for (const edge& e : p.m_edges)
            {
                if (e.is_straight())
                {
                    target.add_line_segment(e.m_ax, e.m_ay);
                }
                else
                {
                    target.add_curve(lastX, lastY, e.m_cx, e.m_cy, e.m_ax, e.m_ay);
                }
                lastX = e.m_ax;
                lastY = e.m_ay;
            }
            target.end_path();
        }
        if (endsLayer)
        {
            for (final_shape& f : fillShapes)
            {
                f.flush(set, &fills);
            }
        }
        for (final_shape& l : lineShapes)
        {
            l.flush(set, &lines);
        }
        if (beforeMarker)
        {
            set->new_layer();
        }
    }
}

}  // namespace quire
