#pragma once

#include "quire/value_types.h"

#include <vector>

namespace quire
{

/// The area two triangles (three points each) have in common, as a convex polygon given in
/// triangle-strip order in out (emptied first; fewer than three points when they do not
/// overlap).
void intersect_triangles(const point* a, const point* b, std::vector<point>* out);

}  // namespace quire
