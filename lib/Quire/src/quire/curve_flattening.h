#pragma once

#include <cmath>

namespace quire
{

/// Deepest halving of one quadratic, so that a tolerance far below the curve's size cannot
/// explode the number of lines.
inline constexpr int MAX_CURVE_DEPTH = 16;

/// Flattens the quadratic from (ax, ay) through (cx, cy) to (bx, by) into lines, calling
/// line_to (x, y) for each line's end: a piece whose chord midpoint lies within tolerance
/// (|dx| + |dy|) of its curve midpoint is drawn straight, others are halved.
template <class LineTo>
void flatten_curve(float ax, float ay, float cx, float cy, float bx, float by, float tolerance,
                   const LineTo& line_to, int depth = 0)
{
    const float mx = (ax + bx) * 0.5f;
    const float my = (ay + by) * 0.5f;
    const float qx = (mx + cx) * 0.5f;
    const float qy = (my + cy) * 0.5f;
    if (std::fabs(mx - qx) + std::fabs(my - qy) < tolerance || depth >= MAX_CURVE_DEPTH)
    {
        line_to(bx, by);
        return;
    }
    flatten_curve(ax, ay, (ax + cx) * 0.5f, (ay + cy) * 0.5f, qx, qy, tolerance, line_to,
                  depth + 1);
    flatten_curve(qx, qy, (cx + bx) * 0.5f, (cy + by) * 0.5f, bx, by, tolerance, line_to,
                  depth + 1);
}

}  // namespace quire
