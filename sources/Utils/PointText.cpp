#include "Utils/PointText.h"

#include <istream>
#include <ostream>

namespace
{

template <class T>
std::ostream& WriteComponents(std::ostream& os, const T& first, const T& second)
{
    return os << first << ',' << second;
}

template <class T>
std::ostream& WriteComponents(std::ostream& os, const T& first, const T& second, const T& third)
{
    return os << first << ',' << second << ',' << third;
}

template <class T>
std::istream& ReadComponents(std::istream& is, T& first, T& second)
{
    char separator = 0;
    is >> first >> separator >> second;
    return is;
}

template <class T>
std::istream& ReadComponents(std::istream& is, T& first, T& second, T& third)
{
    char separator = 0;
    is >> first >> separator >> second >> separator >> third;
    return is;
}

}  // namespace

std::ostream& operator<<(std::ostream& os, const Point3D<float>& p)
{
    return WriteComponents(os, p.x, p.y, p.z);
}

std::istream& operator>>(std::istream& is, Point3D<float>& p)
{
    return ReadComponents(is, p.x, p.y, p.z);
}

std::ostream& operator<<(std::ostream& os, const std::vector<Point3D<float>>& points)
{
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        if (i != 0)
        {
            os << ';';
        }
        os << points[i];
    }
    return os;
}

std::istream& operator>>(std::istream& is, std::vector<Point3D<float>>& points)
{
    points.clear();
    char separator = ';';
    while (separator == ';')
    {
        Point3D<float> point;
        is >> point;
        points.push_back(point);
        if (!(is >> separator))
        {
            break;
        }
    }
    return is;
}

std::ostream& operator<<(std::ostream& os, const Point2D<int>& p)
{
    return WriteComponents(os, p.x, p.y);
}

std::istream& operator>>(std::istream& is, Point2D<int>& p)
{
    return ReadComponents(is, p.x, p.y);
}

namespace ferrix::core
{

std::ostream& operator<<(std::ostream& os, const vector3d<float>& v)
{
    return WriteComponents(os, v.x, v.y, v.z);
}

std::istream& operator>>(std::istream& is, vector3d<float>& v)
{
    return ReadComponents(is, v.x, v.y, v.z);
}

std::ostream& operator<<(std::ostream& os, const dimension2d<float>& d)
{
    return WriteComponents(os, d.width, d.height);
}

std::istream& operator>>(std::istream& is, dimension2d<float>& d)
{
    return ReadComponents(is, d.width, d.height);
}

}  // namespace ferrix::core
