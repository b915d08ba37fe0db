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

// Number is the type of the value's first component: the text is readable when that reads.
template <class Number, class T>
bool ReadText(const char* text, T& value)
{
    const char* source = text != nullptr ? text : "";
    value = T{};
    std::istringstream stream(source);
    stream >> value;
    Number first{};
    std::istringstream probe(source);
    return static_cast<bool>(probe >> first);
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
    return ReadText<int>(text, value);
}

bool ValueFromText(const char* text, float& value)
{
    return ReadText<float>(text, value);
}

bool ValueFromText(const char* text, bool& value)
{
    int number = 0;
    const bool readable = ReadText<int>(text, number);
    value = number == 1;
    return readable;
}

bool ValueFromText(const char* text, Point3D<float>& value)
{
    return ReadText<float>(text, value);
}

bool ValueFromText(const char* text, PointList& value)
{
    return ReadText<float>(text, value);
}

bool ValueFromText(const char* text, Point2D<int>& value)
{
    return ReadText<int>(text, value);
}

bool ValueFromText(const char* text, ferrix::core::dimension2d<float>& value)
{
    return ReadText<float>(text, value);
}

bool ValueFromText(const char* text, ferrix::core::vector3d<float>& value)
{
    return ReadText<float>(text, value);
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
