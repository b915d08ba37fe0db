#pragma once

#include "quire/value_types.h"

#include <GL/glu.h>

#include <cstdint>
#include <deque>
#include <vector>

namespace quire
{

class mesh_set;
class shape_character_def;
class tesselator_accepter;

/// Fills set from shape's paths: each fill style's outlines of one layer, flattened at
/// tolerance (twips), become triangles through the GLU tesselator; each line style's paths
/// become line strips.
void execute_tesselate(mesh_set* set, const shape_character_def* shape, float tolerance);

/// The polylines of one style during one tessellation.
class final_shape
{
public:
    using segment = std::vector<point>;

    final_shape(bool isLine, int style, float tolerance);

    void add_line_segment(float x, float y);
    /// Flattens the quadratic from (ax, ay) through (cx, cy) to (bx, by) by halving it until a
    /// piece's midpoint lies within the tolerance of its chord's (and at most MAX_CURVE_DEPTH
    /// times, so a tolerance far below the curve's size cannot explode).
    void add_curve(float ax, float ay, float cx, float cy, float bx, float by);
    /// Ends the polyline being built: a fill's is joined to a segment it meets end to end.
    void end_path();
    /// Tessellates the segments into set through accepter, then forgets them.
    void flush(mesh_set* set, tesselator_accepter* accepter);
    /// Joins s onto a segment it meets end to end; false when it meets none.
    bool merge_segment(segment* s);
    void set_last_point(float x, float y)
    {
        m_last_x = x;
        m_last_y = y;
    }

private:
    bool m_is_line;
    int m_style;
    float m_tolerance;
    std::vector<segment> m_segments;
    segment m_current;
    float m_last_x = 0.0f;
    float m_last_y = 0.0f;
};

/// One GLU tesselator (odd winding rule) and the buffers its callbacks fill: an indexed
/// triangle list, or in line mode the points as one line strip without GLU. Vertices live in a
/// pool that grows as a flush needs and stays put while GLU holds pointers into it. Main thread
/// only.
class tesselator_accepter
{
public:
    explicit tesselator_accepter(bool lineMode);
    ~tesselator_accepter();
    tesselator_accepter(const tesselator_accepter&) = delete;
    tesselator_accepter& operator=(const tesselator_accepter&) = delete;

    void init();
    void begin_shape();
    void begin_contour();
    void end_contour();
    void add_point(const point& p);
    /// Ends the polygon and stores what GLU made into set for style.
    void end_shape(mesh_set* set, int style);

    /// The most vertices an indexed triangle list can address.
    static constexpr std::size_t MAX_INDEXED_VERTICES = 65536;

private:
    struct vertex
    {
        GLdouble m_xyz[3];
    };

    vertex* take_vertex(double x, double y, double z);

    static void GLAPIENTRY callback_begin(GLenum type, void* data);
    static void GLAPIENTRY callback_vertex(void* vertexData, void* data);
    static void GLAPIENTRY callback_combine(GLdouble coords[3], void* neighbours[4],
                                            GLfloat weights[4], void** out, void* data);
    static void GLAPIENTRY callback_error(GLenum error, void* data);
    static void GLAPIENTRY callback_end_tris(void* data);

    int m_prim_type = 0;
    std::vector<point> m_prim_points;
    std::vector<point> m_out_points;
    std::vector<std::uint16_t> m_out_indices;
    bool m_line_mode;
    bool m_overflow_logged = false;
    /// A deque keeps earlier vertices where they are as it grows.
    std::deque<vertex> m_pool;
    GLUtesselator* m_tess = nullptr;
};

}  // namespace quire
