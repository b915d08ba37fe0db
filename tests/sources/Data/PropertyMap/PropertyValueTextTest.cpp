#include "Data/PropertyMap/PropertyValueText.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace
{

TEST(PropertyValueTextTest, NumbersAndBooleansToText)
{
    EXPECT_EQ(ValueToText(-5), "-5");
    EXPECT_EQ(ValueToText(200.0f), "200");
    EXPECT_EQ(ValueToText(0.5f), "0.5");
    EXPECT_EQ(ValueToText(1234567.0f), "1.23457e+06");
    EXPECT_EQ(ValueToText(0.00001f), "1e-05");
    EXPECT_EQ(ValueToText(true), "1");
    EXPECT_EQ(ValueToText(false), "0");
    EXPECT_EQ(ValueToText(std::string(" as is ")), " as is ");
}

TEST(PropertyValueTextTest, IntegersAndBooleansFromText)
{
    const std::pair<const char*, int> ints[] = {
        {"1.5", 1}, {"12abc", 12}, {"abc", 0}, {"   42", 42}, {"-7", -7}, {"", 0}, {nullptr, 0}};
    for (const auto& [text, expected] : ints)
    {
        int value = 99;
        ValueFromText(text, value);
        EXPECT_EQ(value, expected) << (text != nullptr ? text : "null");
    }
    const std::pair<const char*, bool> bools[] = {{"1", true},  {"0", false},  {"true", false},
                                                  {"2", false}, {"-1", false}, {" 1x", true},
                                                  {"", false}};
    for (const auto& [text, expected] : bools)
    {
        bool value = !expected;
        ValueFromText(text, value);
        EXPECT_EQ(value, expected) << text;
    }
    float f = 3;
    ValueFromText("2.5e2xyz", f);
    EXPECT_EQ(f, 250.0f);
    ValueFromText("x", f);
    EXPECT_EQ(f, 0.0f);
}

TEST(PropertyValueTextTest, ComponentTypesReadWhatTheyCan)
{
    struct Case
    {
        const char* text;
        Point3D<float> point;
    };
    const Case cases[] = {{"1;2;3", {1, 2, 3}}, {"1 2 3", {1, 3, 0}},
                          {"5", {5, 0, 0}},     {"1,x,3", {1, 0, 0}},
                          {"", {0, 0, 0}},      {"1.5,200,-3", {1.5f, 200, -3}}};
    for (const Case& c : cases)
    {
        Point3D<float> value(9, 9, 9);
        ValueFromText(c.text, value);
        EXPECT_TRUE(value == c.point) << c.text << " gave " << ValueToText(value);
    }
    EXPECT_EQ(ValueToText(Point3D<float>(1.5f, 200, -3)), "1.5,200,-3");

    ferrix::core::dimension2d<float> size(9, 9);
    ValueFromText("4", size);
    EXPECT_EQ(size, ferrix::core::dimension2d<float>(4, 0));
    EXPECT_EQ(ValueToText(ferrix::core::dimension2d<float>(4, 2.5f)), "4,2.5");

    Point2D<int> pair(9, 9);
    ValueFromText("3,4.7", pair);
    EXPECT_EQ(pair, Point2D<int>(3, 4));

    ferrix::core::vector3d<float> vector(9, 9, 9);
    ValueFromText("1,2", vector);
    EXPECT_EQ(vector, ferrix::core::vector3d<float>(1, 2, 0));
}

TEST(PropertyValueTextTest, PointLists)
{
    PointList list;
    ValueFromText("1,2,3;4,5,6", list);
    EXPECT_EQ(list, (PointList{{1, 2, 3}, {4, 5, 6}}));
    ValueFromText("", list);
    EXPECT_EQ(list, (PointList{{0, 0, 0}}));
    ValueFromText("1,2,3;", list);
    EXPECT_EQ(list, (PointList{{1, 2, 3}, {0, 0, 0}}));
    ValueFromText("1,2,3 4,5,6", list);
    EXPECT_EQ(list, (PointList{{1, 2, 3}}));
    EXPECT_EQ(ValueToText(PointList{}), "");
    EXPECT_EQ(ValueToText(PointList{{0, 0, 0}, {1, 2, 3}}), "0,0,0;1,2,3");
}

// Whether a text was wholly a value of its type, which a file reader warns about when not.
TEST(PropertyValueTextTest, WholeTextsAreToldFromDamage)
{
    struct Case
    {
        const char* text;
        bool whole;
    };
    const auto check = [](const char* type, const auto& cases, auto value)
    {
        for (const Case& c : cases)
        {
            EXPECT_EQ(ValueFromText(c.text, value), c.whole) << type << " \"" << c.text << "\"";
        }
    };
    check("int",
          std::initializer_list<Case>{
              {"42", true}, {" -7 ", true}, {"12abc", false}, {"1.5", false}, {"", false}},
          0);
    check("float",
          std::initializer_list<Case>{
              {"2.5e2", true}, {"-0.5\t", true}, {"2.5e2xyz", false}, {"x", false}},
          0.0f);
    check("bool",
          std::initializer_list<Case>{
              {"1", true}, {"0", true}, {"2", false}, {"true", false}, {" 1x", false}},
          false);
    check("text", std::initializer_list<Case>{{"", true}, {" any thing ", true}}, std::string());
    check("point",
          std::initializer_list<Case>{
              {"1.5,200,-3", true}, {"1,2", false}, {"1,x,3", false}, {"1,2,3,4", false}},
          Point3D<float>());
    check("vector", std::initializer_list<Case>{{"1,2,3", true}, {"1,2", false}},
          ferrix::core::vector3d<float>());
    check("size", std::initializer_list<Case>{{"4,2.5", true}, {"4", false}, {"4,2,1", false}},
          ferrix::core::dimension2d<float>());
    check("pair", std::initializer_list<Case>{{"3,4", true}, {"3,4.7", false}}, Point2D<int>());
    check("list",
          std::initializer_list<Case>{{"1,2,3;4,5,6", true},
                                      {"", true},
                                      {"1,2,3", true},
                                      {"1,2,3;", false},
                                      {"1,2,3;4,5", false},
                                      {"1,2,3 4,5,6", false},
                                      {"a,b,c;1,2,3", false}},
          PointList());
}

TEST(PropertyValueTextTest, Equality)
{
    EXPECT_TRUE(SameValue(Point3D<float>(1, 2, 3), Point3D<float>(1.00005f, 2, 3)));
    EXPECT_FALSE(SameValue(1.0f, 1.00005f));
    EXPECT_FALSE(SameValue(ferrix::core::vector3d<float>(1, 2, 3),
                           ferrix::core::vector3d<float>(1.00005f, 2, 3)));
    EXPECT_TRUE(SameValue(PointList{{1, 2, 3}}, PointList{{1.00005f, 2, 3}}));
    EXPECT_FALSE(SameValue(PointList{{1, 2, 3}}, PointList{{1, 2, 3}, {1, 2, 3}}));
    EXPECT_FALSE(SameValue(std::string("ab"), std::string("ab\0", 3)));
}

}  // namespace
