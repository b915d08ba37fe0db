#include "io/CAttributes.h"

#include "ferrix/video/CLight.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using namespace ferrix::io;
using namespace ferrix::core;
using ferrix::video::SColor;
using ferrix::video::SColorf;

class CAttributesTest : public ::testing::Test
{
protected:
    ~CAttributesTest() override { set->drop(); }
    CAttributes* set = new CAttributes(nullptr);
};

TEST_F(CAttributesTest, FirstMatchWinsAndNullTextRemoves)
{
    EXPECT_EQ(set->getAttributeCount(), 0);
    EXPECT_EQ(set->getGroupName(), "");
    set->addInt("x", 1);
    set->addInt("x", 1);
    set->setAttribute("x", 5);
    EXPECT_EQ(set->getAttributeCount(), 2);
    EXPECT_EQ(set->getInt(0), 5);
    EXPECT_EQ(set->getInt(1), 1);
    EXPECT_EQ(set->findAttribute("x"), 0);
    set->setAttribute("y", 2.5f);
    EXPECT_EQ(set->getAttributeType("y"), EAK_FLOAT);
    EXPECT_EQ(set->findAttribute("y"), 2);

    set->setAttribute("x", static_cast<const char*>(nullptr));
    EXPECT_EQ(set->getAttributeCount(), 2);
    EXPECT_EQ(set->getInt(0), 1);
    set->setAttribute("nothing", static_cast<const wchar_t*>(nullptr));
    EXPECT_EQ(set->getAttributeCount(), 2);

    EXPECT_EQ(set->getAttributeType("nothing"), EAK_UNKNOWN);
    EXPECT_STREQ(set->getAttributeTypeString("nothing"), L"unknown");
    EXPECT_EQ(set->getAttributeName(-1), nullptr);
    EXPECT_EQ(set->getAttributeName(2), nullptr);
    set->setAttribute(7, 3);  // out of range: nothing
    EXPECT_EQ(set->getAttributeCount(), 2);
}

TEST_F(CAttributesTest, MissingValuesGiveTheFamilyDefaults)
{
    EXPECT_EQ(set->getQuaternion("q"), quaternion(0, 1, 0, 0));
    EXPECT_TRUE(set->getMatrix("m").getDefinitelyIdentityMatrix());
    EXPECT_EQ(set->getPlane3d("p").normal, vector3df(0, 1, 0));
    EXPECT_TRUE(std::signbit(set->getPlane3d("p").d));
    EXPECT_EQ(set->getColorf("c").a, 1.0f);
    EXPECT_EQ(set->getColor("c"), SColor(0));
    EXPECT_EQ(set->getBox3d("b"), aabbox3df(0, 0, 0, 0, 0, 0));
    EXPECT_EQ(set->getEnum("e"), nullptr);
    EXPECT_EQ(set->getTexture("t"), nullptr);
    char buffer[4] = {'x', 'x', 'x', 'x'};
    set->getString("s", buffer);
    EXPECT_EQ(buffer[0], 0);
}

TEST_F(CAttributesTest, EnumsMatchLiteralsByPosition)
{
    const char* const literals[] = {"a", "b", "c", nullptr};
    set->addEnum("e", "b", literals);
    EXPECT_EQ(set->getEnum("e", literals), 1);
    EXPECT_EQ(set->getEnum("e", nullptr), -1);
    EXPECT_EQ(set->getEnum("missing", literals), -1);
    set->addEnum("f", 2, literals);
    EXPECT_STREQ(set->getEnum("f"), "c");
    EnumLiteralArray out;
    set->getAttributeEnumerationLiteralsOfEnumeration("f", out);
    EXPECT_EQ(out.size(), 3u);

    const char* const onOff[] = {"Off", "On", nullptr};
    set->addEnum("g", "on", onOff);
    EXPECT_EQ(set->getInt("g"), 1);
    set->setAttribute("g", "dim", onOff);  // appends the literals again
    EXPECT_EQ(set->getInt("g"), -1);
    EXPECT_TRUE(set->getBool("g"));
    set->getAttributeEnumerationLiteralsOfEnumeration("g", out);
    EXPECT_EQ(out.size(), 4u);
}

TEST_F(CAttributesTest, GroupsNestByNameAndNumber)
{
    set->push("a");
    set->addInt("v", 1);
    EXPECT_FALSE(set->existsAttribute("x"));
    set->pop();
    set->addInt("x", 0);
    set->push("a");
    EXPECT_EQ(set->getInt("v"), 1);
    EXPECT_FALSE(set->existsAttribute("x"));
    set->pop();
    EXPECT_EQ(set->getGroupsCount(), 1);

    set->push(3);
    EXPECT_EQ(set->getGroupName(), "group3");
    set->pop();
    set->push("group", 3);
    set->pop();
    set->push(-1);
    EXPECT_EQ(set->getGroupName(), "group-1");
    set->push("Pass ", 0);
    EXPECT_EQ(set->getGroupName(), "Pass 0");
    set->pop();
    set->pop();
    set->pop();  // at the root: ignored
    EXPECT_EQ(set->getGroupsCount(), 3);
    set->setGroup(99);  // outside the list: ignored
    EXPECT_EQ(set->getGroupName(), "");

    set->push("deep");
    set->clear();
    EXPECT_EQ(set->getGroupsCount(), 0);
    EXPECT_EQ(set->getGroupName(), "");
    set->addInt("after", 1);
    EXPECT_EQ(set->getAttributeCount(), 1);
}

TEST_F(CAttributesTest, ScalarKindsConvertAndReadTheirText)
{
    set->addStringAsBool("b1", L"True");
    set->addString("s", "TRUE");
    set->addStringAsInt("i1", L"12abc");
    set->addStringAsInt("i2", L" -7");
    set->addStringAsInt("i3", L"99999999999");
    set->addStringAsFloat("f1", L"1e-05");
    set->addStringAsFloat("f2", L"3.14159265358979");
    set->addStringAsUserPointer("p", L"0x1f");
    EXPECT_FALSE(set->getBool("b1"));
    EXPECT_TRUE(set->getBool("s"));
    EXPECT_EQ(set->getInt("i1"), 12);
    EXPECT_EQ(set->getInt("i2"), -7);
    EXPECT_EQ(set->getInt("i3"), 2147483647);
    EXPECT_EQ(set->getFloat("f1"), 1e-05f);
    EXPECT_EQ(set->getFloat("f2"), 3.14159265358979f);
    EXPECT_EQ(set->getUserPointer("p"), reinterpret_cast<void*>(0x1f));
    set->setAttribute("p", L"31");
    EXPECT_EQ(set->getUserPointer("p"), reinterpret_cast<void*>(0x1f));
    EXPECT_EQ(set->getStringW("p"), L"0x1f");

    unsigned char bytes[] = {0x0f, 0xa0};
    set->addBinary("bin", bytes, 2);
    EXPECT_EQ(set->getString("bin"), "0fa0");
    set->setAttribute("bin", L"abc");
    unsigned char out[4] = {1, 1, 1, 1};
    set->getBinaryData("bin", out, 4);
    EXPECT_EQ(out[0], 0xab);
    EXPECT_EQ(out[1], 0xc0);
    EXPECT_EQ(out[2], 0x00);
    set->setAttribute("bin", L"0FA0");
    set->getBinaryData("bin", out, 4);
    EXPECT_EQ(out[0], 0x00);

    set->addString("w", L"\u00e9t\u00e9");
    EXPECT_EQ(set->getString("w"), "\xe9t\xe9");
    EXPECT_EQ(stringc2stringw("\xe9")[0], static_cast<wchar_t>(-23));
}

TEST_F(CAttributesTest, LightsAndArraysKeepTheirValues)
{
    boost::intrusive_ptr<ferrix::video::CLight> light(new ferrix::video::CLight);
    set->addLight("l", light);
    EXPECT_EQ(light->getReferenceCount(), 2);
    EXPECT_EQ(set->getLight("l"), light);
    EXPECT_EQ(set->getString("l"), "light");
    set->addLight("none", nullptr);
    EXPECT_EQ(set->getStringW("none"), L"");
    EXPECT_EQ(set->getString("none"), "light");
    set->clear();
    EXPECT_EQ(light->getReferenceCount(), 1);

    set->addArray("a", StringWArray{L"x", L"y"});
    EXPECT_EQ(set->getArray("a").size(), 2u);
    EXPECT_EQ(set->getStringW("a"), L"");
}

}  // namespace
