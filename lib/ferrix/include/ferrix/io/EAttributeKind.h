#pragma once

namespace ferrix::io
{

/// Kinds of attribute values; each has a type string (IAttribute::getTypeString) that names
/// its elements in the attribute XML form. There is no kind 29.
enum E_ATTRIBUTE_KIND
{
    EAK_INT = 0,
    EAK_FLOAT = 1,
    EAK_STRING = 2,
    EAK_BOOL = 3,
    EAK_ENUM = 4,
    EAK_COLOR = 5,
    EAK_COLORF = 6,
    EAK_VECTOR2D = 7,
    EAK_VECTOR3D = 8,
    EAK_VECTOR4D = 9,
    EAK_VECTOR2DI = 10,
    EAK_VECTOR3DI = 11,
    EAK_VECTOR4DI = 12,
    EAK_POSITION = 13,
    EAK_RECT = 14,
    EAK_MATRIX = 15,
    EAK_QUATERNION = 16,
    EAK_BOX3D = 17,
    EAK_PLANE = 18,
    EAK_TRIANGLE = 19,
    EAK_LINE2D = 20,
    EAK_LINE3D = 21,
    EAK_STRINGWARRAY = 22,
    EAK_FLOATLIST = 23,
    EAK_INTLIST = 24,
    EAK_BINARY = 25,
    EAK_TEXTURE = 26,
    EAK_LIGHT = 27,
    EAK_USERPOINTER = 28,
    EAK_UNKNOWN = 30
};

}  // namespace ferrix::io
