#pragma once

#include "quire/value_types.h"

#include <vector>

namespace quire
{

class shape_character_def;

namespace tesselate
{

/// A slab of fill between two edges: its top and bottom y and the x of its left and right
/// edges at each.
struct trapezoid
{
    float top_y;
    float bottom_y;
    float left_top_x;
    float left_bottom_x;
    float right_top_x;
    float right_bottom_x;
};

/// What the trapezoid tesselator hands out: trapezoids per fill style and line strips per line
/// style (0-based style indices).
class trapezoid_accepter
{
public:
    virtual ~trapezoid_accepter() = default;
    virtual void on_trapezoid(int style, const trapezoid& tr) = 0;
    virtual void on_line_strip(int style, const point* points, int count) = 0;
};

/// Sweeps the fills of shape from top to bottom into trapezoids for accepter; curves are
/// flattened within tolerance (twips; 1 when not above 0).
void tesselate_shape(const shape_character_def& shape, float tolerance,
                     trapezoid_accepter* accepter);

}  // namespace tesselate

namespace tesselate_new
{

/// What the ear-clip tesselator hands out: per fill style one triangle list (x, y floats, three
/// vertices a triangle), per line style its strips, and the end of each group of styles.
class mesh_accepter
{
public:
    virtual ~mesh_accepter() = default;
    virtual void on_begin_triangles(int style, int triangle_count) = 0;
    virtual void on_triangles(const float* coords, int vertex_count) = 0;
    virtual void on_end_triangles() = 0;
    virtual void on_line_strip(int style, const point* points, int count) = 0;
    virtual void on_shape_end() = 0;
};

/// Joins each fill's edges of shape into closed rings and triangulates them by ear clipping
/// for accepter; curves are flattened within tolerance (twips; 1 when not above 0).
void tesselate_shape(const shape_character_def& shape, float tolerance, mesh_accepter* accepter);

}  // namespace tesselate_new

}  // namespace quire
