#pragma once

#include "Utils/Point2D.h"
#include "Utils/Point3D.h"

#include "ferrix/core/dimension2d.h"
#include "ferrix/core/vector3d.h"

#include <string>
#include <vector>

// Text forms and equality of the nine property value types. Writers use a fresh text stream with
// default formatting (floats in printf's general form with six significant digits, booleans "1"
// and "0"). Readers first set the value to its zero value, then read what they can: components
// they do not obtain stay 0 and the rest of the text is ignored; nothing is reported. Null text
// reads as empty.

/// A list of points, written with ";" between them.
using PointList = std::vector<Point3D<float>>;

std::string ValueToText(const std::string& value);
std::string ValueToText(int value);
std::string ValueToText(float value);
std::string ValueToText(bool value);
std::string ValueToText(const Point3D<float>& value);
std::string ValueToText(const PointList& value);
std::string ValueToText(const Point2D<int>& value);
std::string ValueToText(const ferrix::core::dimension2d<float>& value);
std::string ValueToText(const ferrix::core::vector3d<float>& value);

/// Text values take the whole text unchanged; a bool is true only for the number 1. A text whose
/// first number cannot be read gives the zero value (false, 0, an empty text stays empty; a list
/// gets one point (0, 0, 0)). Each answers whether the text was wholly a value of its type: every
/// component read, nothing but blanks after it (a bool 0 or 1, a list's empty text or each of
/// its points), so that a reader of files can tell damage from a value.
bool ValueFromText(const char* text, std::string& value);
bool ValueFromText(const char* text, int& value);
bool ValueFromText(const char* text, float& value);
bool ValueFromText(const char* text, bool& value);
bool ValueFromText(const char* text, Point3D<float>& value);
bool ValueFromText(const char* text, PointList& value);
bool ValueFromText(const char* text, Point2D<int>& value);
bool ValueFromText(const char* text, ferrix::core::dimension2d<float>& value);
bool ValueFromText(const char* text, ferrix::core::vector3d<float>& value);

/// Exact equality, except points (and lists of points) which compare each component within
/// 0.0001.
bool SameValue(const std::string& a, const std::string& b);
bool SameValue(int a, int b);
bool SameValue(float a, float b);
bool SameValue(bool a, bool b);
bool SameValue(const Point3D<float>& a, const Point3D<float>& b);
bool SameValue(const PointList& a, const PointList& b);
bool SameValue(const Point2D<int>& a, const Point2D<int>& b);
bool SameValue(const ferrix::core::dimension2d<float>& a,
               const ferrix::core::dimension2d<float>& b);
bool SameValue(const ferrix::core::vector3d<float>& a, const ferrix::core::vector3d<float>& b);
