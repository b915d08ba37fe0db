#include "quire/canvas.h"

#include "quire/styles.h"

namespace quire
{

canvas::canvas(player* owner)
{
    set_player(owner);
}

void canvas::add_path(bool newShape)
{
    if (m_current_path >= 0 && m_current_fill > 0)
    {
        close_path();
    }
    if (newShape && !m_paths.empty())
    {
        // A marker path opens the new group of styles.
        path marker;
        marker.m_new_shape = true;
        m_paths.push_back(marker);
    }
    m_paths.emplace_back(m_pen_x, m_pen_y, m_current_fill, 0, m_current_line);
    m_current_path = static_cast<int>(m_paths.size()) - 1;
    include_in_bound(m_pen_x, m_pen_y);
    flush_cache();
}

void canvas::close_path()
{
    if (m_current_path < 0)
    {
        return;
    }
    path& current = m_paths[static_cast<std::size_t>(m_current_path)];
    if (current.m_edges.empty())
    {
        return;
    }
    const edge& last = current.m_edges.back();
    if (last.m_ax != current.m_ax || last.m_ay != current.m_ay)
    {
        current.m_edges.emplace_back(current.m_ax, current.m_ay, current.m_ax, current.m_ay);
        flush_cache();
    }
}

void canvas::move_to(float x, float y)
{
    if (x == m_pen_x && y == m_pen_y)
    {
        return;
    }
    m_pen_x = x;
    m_pen_y = y;
    add_path(false);
}

void canvas::line_to(float x, float y)
{
    add_edge(edge(x, y, x, y));
}

void canvas::curve_to(float cx, float cy, float ax, float ay)
{
    include_in_bound(cx, cy);
    add_edge(edge(cx, cy, ax, ay));
}

void canvas::add_edge(const edge& segment)
{
    if (m_current_path < 0)
    {
        add_path(true);
    }
    m_pen_x = segment.m_ax;
    m_pen_y = segment.m_ay;
    m_paths[static_cast<std::size_t>(m_current_path)].m_edges.push_back(segment);
    include_in_bound(segment.m_ax, segment.m_ay);
    flush_cache();
}

void canvas::begin_fill(const rgba& color)
{
    fill_style solid;
    solid.m_type = fill_style::SOLID;
    solid.m_color = color;
    add_fill_style(solid);
    m_current_fill = static_cast<int>(get_fill_styles().size());
    add_path(true);
}

void canvas::end_fill()
{
    close_path();
    m_current_path = -1;
    m_current_fill = 0;
}

void canvas::set_line_style(std::uint16_t width, const rgba& color)
{
    line_style stroke;
    stroke.m_width = width;
    stroke.m_color = color;
    add_line_style(stroke);
    m_current_line = static_cast<int>(get_line_styles().size());
    add_path(false);
}

void canvas::clear_line_style()
{
    m_current_line = 0;
    add_path(false);
}

void canvas::include_in_bound(float x, float y)
{
    if (!m_bound_set)
    {
        m_bound = rect{x, x, y, y};
        m_bound_set = true;
        return;
    }
    m_bound.expand_to_point(x, y);
}

}  // namespace quire
