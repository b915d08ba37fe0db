#pragma once

#include "quire/shape_character_def.h"
#include "quire/value_types.h"

#include <cstdint>

namespace quire
{

/// The shape a movie clip's drawing methods build (beginFill, lineStyle, moveTo, lineTo,
/// curveTo, endFill): it grows path by path in twips, and each change drops the tessellated
/// meshes so the next display draws the new outline. Main thread only.
class canvas : public shape_character_def
{
public:
    static constexpr int CLASS = CLASS_CANVAS;

    explicit canvas(player* owner);

    bool is(int classId) const override
    {
        return classId == CLASS || shape_character_def::is(classId);
    }

    /// Moves the pen; a path starts there unless the pen is there already.
    void move_to(float x, float y);
    /// A straight edge from the pen (in a new path when none is drawn).
    void line_to(float x, float y);
    /// A quadratic edge through the control point to the anchor.
    void curve_to(float cx, float cy, float ax, float ay);
    /// A solid fill of color for the paths that follow, starting one at the pen.
    void begin_fill(const rgba& color);
    /// Closes the path being drawn and ends the fill.
    void end_fill();
    /// A stroke of width (twips) and color for the paths that follow, starting one at the pen.
    void set_line_style(std::uint16_t width, const rgba& color);
    /// No stroke for the paths that follow, starting one at the pen.
    void clear_line_style();
    /// Starts a path at the pen with the current styles, closing a filled one first; newShape
    /// puts it in a new group of styles drawn above the earlier ones.
    void add_path(bool newShape);
    /// An edge back to the start of the current path when its last anchor is elsewhere.
    void close_path();

private:
    /// Appends edge to the current path (starting one when none is drawn) and moves the pen.
    void add_edge(const edge& segment);
    void include_in_bound(float x, float y);

    float m_pen_x = 0.0f;
    float m_pen_y = 0.0f;
    int m_current_fill = 0;
    int m_current_line = 0;
    int m_current_path = -1;
    bool m_bound_set = false;
};

}  // namespace quire
