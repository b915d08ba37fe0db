#include "Data/PropertyMap/PropertyValueText.h"

#include "Utils/PointText.h"

#include <sstream>

namespace
{

template <class T>
std::string WriteText(const T& value)
{
    std::ostringstream stream;
    stream << value;
    return stream.str();
}

template <class T>
void ReadText(const char* text, T& value)
{
    value = T{};
    std::istringstream stream(text != nullptr ? text : "");
    stream >> value;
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

void ValueFromText(const char* text, std::string& value)
{
    value = text != nullptr ? text : "";
}

void ValueFromText(const char* text, int& value)
{
    ReadText(text, value);
}

void ValueFromText(const char* text, float& value)
{
    ReadText(text, value);
}

void ValueFromText(const char* text, bool& value)
{
    int number = 0;
    ReadText(text, number);
    value = number == 1;
}

void ValueFromText(const char* text, Point3D<float>& value)
{
    ReadText(text, value);
}

void ValueFromText(const char* text, PointList& value)
{
    ReadText(text, value);
}

void ValueFromText(const char* text, Point2D<int>& value)
{
    ReadText(text, value);
}

void ValueFromText(const char* text, ferrix::core::dimension2d<float>& value)
{
    ReadText(text, value);
}

void ValueFromText(const char* text, ferrix::core::vector3d<float>& value)
{
    ReadText(text, value);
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
