#pragma once

#include "curve_flattening.h"
#include "quire/shape_character_def.h"

namespace quire
{

/// Feeds shape's paths to a tesselator with begin_shape (), begin_path (left, right, line,
/// start; 0-based styles, -1 none), line_to (x, y), end_path () and end_shape (): a path marking
/// a new group of styles ends one shape and begins the next. Curves are flattened within
/// tolerance.
template <class Tesselator>
void walk_shape(const shape_character_def& shape, float tolerance, Tesselator& tesselator)
{
    const float flatness = tolerance > 0.0f ? tolerance : 1.0f;
    tesselator.begin_shape();
    for (const path& p : shape.get_paths())
    {
        if (p.m_new_shape)
        {
            tesselator.end_shape();
            tesselator.begin_shape();
            continue;
        }
        tesselator.begin_path(p.m_fill0 - 1, p.m_fill1 - 1, p.m_line - 1, point{p.m_ax, p.m_ay});
        point last{p.m_ax, p.m_ay};
        for (const edge& e : p.m_edges)
        {
            auto line_to = [&](float x, float y)
            {
                tesselator.line_to(x, y);
                last = point{x, y};
            };
            if (e.is_straight())
            {
                line_to(e.m_ax, e.m_ay);
            }
            else
            {
                flatten_curve(last.m_x, last.m_y, e.m_cx, e.m_cy, e.m_ax, e.m_ay, flatness,
                              line_to);
            }
        }
        tesselator.end_path();
    }
    tesselator.end_shape();
}

}  // namespace quire
