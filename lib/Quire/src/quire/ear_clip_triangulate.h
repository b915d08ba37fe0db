#pragma once

#include <vector>

namespace quire
{

struct point;

/// Sign of (b − a) × (c − a) in double precision: 1 when c lies left of a→b, 0 on its line.
int vertex_left_test(const point& a, const point& b, const point& c);
/// Whether v lies in the cone a→b→c (the angle at b on the left of the walk).
bool vertex_in_cone(const point& v, const point& a, const point& b, const point& c);
/// Whether v lies left of or on each of a→b, b→c and c→a.
bool vert_in_triangle(const point& v, const point& a, const point& b, const point& c);
/// Whether a0→a1 crosses b0→b1: a's ends strictly on both sides of b's line, b's ends on both
/// sides of or touching a's.
bool edges_intersect(const point& a0, const point& a1, const point& b0, const point& b1);

namespace ear_clip_triangulate
{

/// Triangulates closed rings of x, y pairs (an outline and its holes, which may touch) by ear
/// clipping and appends each triangle's six coordinates to results. Holes are bridged to the
/// outline; rings walk with their inside on the left in a y-up frame (on the right in the
/// y-down frame of movies). When no ear is left, the triangles made so far stay.
void compute(std::vector<float>* results, const std::vector<std::vector<float>>& paths);

}  // namespace ear_clip_triangulate

}  // namespace quire
