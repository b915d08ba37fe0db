#pragma once

#include "Utils/Point2D.h"
#include "Utils/Point3D.h"

#include "ferrix/core/dimension2d.h"
#include "ferrix/core/vector3d.h"

#include <iosfwd>
#include <vector>

// Text forms of the point types over standard character streams, as level files hold them:
// components joined by "," in the stream's current number format (six significant digits by
// default), points of a list joined by ";". Readers take a number, any one non-blank character, a
// number and so on; after the first failed read the stream is failed and later components are
// left as they were.

/// x,y,z.
std::ostream& operator<<(std::ostream& os, const Point3D<float>& p);
std::istream& operator>>(std::istream& is, Point3D<float>& p);
/// The points joined by ";", nothing before or after; an empty list writes nothing.
std::ostream& operator<<(std::ostream& os, const std::vector<Point3D<float>>& points);
/// Replaces the list: reads a point (a failed read still appends (0, 0, 0)), then one character,
/// and goes on while it is ";". An empty text gives one point (0, 0, 0).
std::istream& operator>>(std::istream& is, std::vector<Point3D<float>>& points);

/// x,y.
std::ostream& operator<<(std::ostream& os, const Point2D<int>& p);
std::istream& operator>>(std::istream& is, Point2D<int>& p);

namespace ferrix::core
{

/// x,y,z, as for Point3D.
std::ostream& operator<<(std::ostream& os, const vector3d<float>& v);
std::istream& operator>>(std::istream& is, vector3d<float>& v);
/// width,height.
std::ostream& operator<<(std::ostream& os, const dimension2d<float>& d);
std::istream& operator>>(std::istream& is, dimension2d<float>& d);

}  // namespace ferrix::core
