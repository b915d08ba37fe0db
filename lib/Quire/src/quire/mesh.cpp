// Cached meshes: the triangles and line strips of one tessellation, drawn by applying each
// style to the renderer and handing it the vertex arrays as they are.
#include "quire/mesh.h"

#include "quire/render_handler.h"
#include "quire/shape_character_def.h"
#include "tesselate.h"

namespace quire
{

namespace
{

void AppendPoints(std::vector<float>* to, const point* points, int count)
{
    for (int i = 0; i < count; ++i)
    {
        to->push_back(points[i].m_x);
        to->push_back(points[i].m_y);
    }
}

int VertexCount(const std::vector<float>& coords)
{
    return static_cast<int>(coords.size() / 2);
}

}  // namespace

void mesh::set_triangles(const float* coordinates, int coordinateCount,
                         const std::uint16_t* indices, int indexCount)
{
    m_triangle_coords.insert(m_triangle_coords.end(), coordinates, coordinates + coordinateCount);
    m_triangle_indices.insert(m_triangle_indices.end(), indices, indices + indexCount);
}

void mesh::display(const base_fill_style& style, float ratio) const
{
    if (!m_triangle_strip.empty())
    {
        style.apply(0, ratio);
        if (render_handler* handler = get_render_handler())
        {
            handler->draw_mesh_strip(m_triangle_strip.data(), VertexCount(m_triangle_strip));
        }
    }
    if (!m_triangle_coords.empty())
    {
        style.apply(0, ratio);
        render::draw_triangle_list(m_triangle_coords.data(), VertexCount(m_triangle_coords),
                                   m_triangle_indices.data(),
                                   static_cast<int>(m_triangle_indices.size()));
    }
}

line_strip::line_strip(int style, const point* points, int count) : m_style(style)
{
    AppendPoints(&m_coords, points, count);
}

void line_strip::display(const base_line_style& style, float ratio) const
{
    style.apply(ratio);
    if (render_handler* handler = get_render_handler())
    {
        handler->draw_line_strip(m_coords.data(), VertexCount(m_coords));
    }
}

mesh_set::mesh_set(const shape_character_def* shape, float tolerance) : m_error_tolerance(tolerance)
{
    execute_tesselate(this, shape, tolerance);
}

void mesh_set::new_layer()
{
    m_layers.emplace_back();
}

void mesh_set::expand_styles_to_include(int index)
{
    if (m_layers.empty())
    {
        new_layer();
    }
    std::vector<std::unique_ptr<mesh>>& meshes = m_layers.back().m_meshes;
    const auto wanted = static_cast<std::size_t>(index) + 1;
    if (meshes.size() < wanted)
    {
        meshes.resize(wanted);
    }
    if (!meshes[wanted - 1])
    {
        meshes[wanted - 1] = std::make_unique<mesh>();
    }
}

mesh* mesh_set::get_mutable_mesh(int index)
{
    expand_styles_to_include(index);
    return m_layers.back().m_meshes[static_cast<std::size_t>(index)].get();
}

void mesh_set::add_line_strip(int style, const point* points, int count)
{
    if (m_layers.empty())
    {
        new_layer();
    }
    m_layers.back().m_line_strips.push_back(std::make_unique<line_strip>(style, points, count));
}

void mesh_set::display(const matrix& m, const cxform& cx, const std::vector<fill_style>& fills,
                       const std::vector<line_style>& lines) const
{
    if (render_handler* handler = get_render_handler())
    {
        handler->set_matrix(m);
        handler->set_cxform(cx);
    }
    for (const layer& l : m_layers)
    {
        for (std::size_t k = 0; k < l.m_meshes.size(); ++k)
        {
            if (l.m_meshes[k] && k < fills.size())
            {
                l.m_meshes[k]->display(fills[k], 1.0f);
            }
        }
        for (const std::unique_ptr<line_strip>& strip : l.m_line_strips)
        {
            if (static_cast<std::size_t>(strip->m_style) < lines.size())
            {
                strip->display(lines[static_cast<std::size_t>(strip->m_style)], 1.0f);
            }
        }
    }
}

}  // namespace quire
