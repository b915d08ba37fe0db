#include "Utils/PointText.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{

using PointList = std::vector<Point3D<float>>;

TEST(PointTextTest, WritesComponentsAndLists)
{
    std::ostringstream point;
    point << Point3D<float>(1.5f, 0, -2);
    EXPECT_EQ(point.str(), "1.5,0,-2");

    std::ostringstream list;
    list << PointList{{0, 0, 0}, {1, 2, 3}};
    EXPECT_EQ(list.str(), "0,0,0;1,2,3");

    std::ostringstream empty;
    empty << PointList{};
    EXPECT_EQ(empty.str(), "");

    std::ostringstream vector;
    vector << ferrix::core::vector3d<float>(1234567, 0.00001f, 200);
    EXPECT_EQ(vector.str(), "1.23457e+06,1e-05,200");
}

TEST(PointTextTest, ReadsPointLists)
{
    struct Case
    {
        const char* text;
        PointList points;
        std::string rest;
    };
    const Case cases[] = {
        {"1,2,3;4,5,6", {{1, 2, 3}, {4, 5, 6}}, ""},
        {"1,2,3;4,5,6 7,8,9", {{1, 2, 3}, {4, 5, 6}}, ",8,9"},  // the 7 is consumed
        {"1,2,3", {{1, 2, 3}}, ""},
        {"", {{0, 0, 0}}, ""},
        {"1,2,3;", {{1, 2, 3}, {0, 0, 0}}, ""},
        {" 1 , 2 , 3 ; 4 , 5 , 6", {{1, 2, 3}, {4, 5, 6}}, ""},
    };
    for (const Case& c : cases)
    {
        std::istringstream stream(c.text);
        PointList points{{9, 9, 9}};
        stream >> points;
        EXPECT_EQ(points, c.points) << c.text;
        stream.clear();
        std::string rest;
        std::getline(stream, rest);
        EXPECT_EQ(rest, c.rest) << c.text;
    }
}

TEST(PointTextTest, ReadsPairs)
{
    std::istringstream pair("3;-4");
    Point2D<int> p;
    pair >> p;
    EXPECT_EQ(p, Point2D<int>(3, -4));

    std::istringstream size("4");
    ferrix::core::dimension2d<float> d(7, 7);
    size >> d;
    EXPECT_EQ(d.width, 4.0f);
    EXPECT_EQ(d.height, 7.0f) << "components not read are left alone";
}

}  // namespace
