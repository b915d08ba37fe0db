#include "Data/PropertyMap/PropertyValueText.h"

#include "Utils/PointText.h"

#include <algorithm>
#include <sstream>
#include <string_view>

namespace
{

template <class T>
std::string WriteText(const T& value)
{
    std::ostringstream stream;
    stream << value;
    return stream.str();
}

/// Reads value from text; true when every component was read and only blanks follow.
template <class T>
bool ReadText(const char* text, T& value)
{
    value = T{};
    std::istringstream stream(text != nullptr ? text : "");
    stream >> value;
    if (stream.fail())
    {
        return false;
    }
    if (!stream.eof())
    {
        stream >> std::ws;
    }
    return stream.eof();
}

}  // namespace

std::string ValueToText(const std::string& value)
{
    return value;
}

std::string ValueToText(int value)
{
    return WriteText(value);
}

std::string ValueToText(float value)
{
    return WriteText(value);
}

std::string ValueToText(bool value)
{
    return value ? "1" : "0";
}

std::string ValueToText(const Point3D<float>& value)
{
    return WriteText(value);
}

std::string ValueToText(const PointList& value)
{
    return WriteText(value);
}

std::string ValueToText(const Point2D<int>& value)
{
    return WriteText(value);
}

std::string ValueToText(const ferrix::core::dimension2d<float>& value)
{
    return WriteText(value);
}

std::string ValueToText(const ferrix::core::vector3d<float>& value)
{
    return WriteText(value);
}

bool ValueFromText(const char* text, std::string& value)
{
    value = text != nullptr ? text : "";
    return true;
}

bool ValueFromText(const char* text, int& value)
{
    return ReadText(text, value);
}

bool ValueFromText(const char* text, float& value)
{
    return ReadText(text, value);
}

bool ValueFromText(const char* text, bool& value)
{
    int number = 0;
    const bool whole = ReadText(text, number);
    value = number == 1;
    return whole && (number == 0 || number == 1);
}

bool ValueFromText(const char* text, Point3D<float>& value)
{
    return ReadText(text, value);
}

bool ValueFromText(const char* text, PointList& value)
{
    (void)ReadText(text, value);
    // The list reader stops at its first failure: each point between the ";" is checked apart.
    const std::string_view whole(text != nullptr ? text : "");
    if (whole.find_first_not_of(" \t\r\n") == std::string_view::npos)
    {
        return true;
    }
    for (std::size_t start = 0; start <= whole.size();)
    {
        const std::size_t end = std::min(whole.find(';', start), whole.size());
        Point3D<float> point;
        if (!ReadText(std::string(whole.substr(start, end - start)).c_str(), point))
        {
            return false;
        }
        start = end + 1;
    }
    return true;
}

bool ValueFromText(const char* text, Point2D<int>& value)
{
    return ReadText(text, value);
}

bool ValueFromText(const char* text, ferrix::core::dimension2d<float>& value)
{
    return ReadText(text, value);
}

bool ValueFromText(const char* text, ferrix::core::vector3d<float>& value)
{
    return ReadText(text, value);
}

bool SameValue(const std::string& a, const std::string& b)
{
    return a == b;
}

bool SameValue(int a, int b)
{
    return a == b;
}

bool SameValue(float a, float b)
{
    return a == b;
}

bool SameValue(bool a, bool b)
{
    return a == b;
}

bool SameValue(const Point3D<float>& a, const Point3D<float>& b)
{
    return a == b;
}

bool SameValue(const PointList& a, const PointList& b)
{
    if (a.size() != b.size())
    {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        if (!(a[i] == b[i]))
        {
            return false;
        }
    }
    return true;
}

bool SameValue(const Point2D<int>& a, const Point2D<int>& b)
{
    return a == b;
}

bool SameValue(const ferrix::core::dimension2d<float>& a, const ferrix::core::dimension2d<float>& b)
{
    return a == b;
}

bool SameValue(const ferrix::core::vector3d<float>& a, const ferrix::core::vector3d<float>& b)
{
    return a == b;
}
