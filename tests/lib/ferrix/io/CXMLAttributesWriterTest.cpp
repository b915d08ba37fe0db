#include "io/CXMLAttributesWriter.h"

#include "io/CAttributes.h"
#include "io/CXMLAttributesReader.h"
#include "io/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace ferrix::io;
using namespace ferrix::core;
using ferrix::video::SColor;
using ferrix::video::SColorf;
using testing_support::BytesReadCallBack;
using testing_support::BytesWriteFile;

std::string writeSet(IAttributes* set, bool header = false)
{
    BytesWriteFile* file = new BytesWriteFile;
    boost::intrusive_ptr<IXMLWriter> writer = createXMLWriter(file);
    {
        CXMLAttributesWriter attributesWriter(writer.get(), header, nullptr);
        EXPECT_TRUE(attributesWriter.write(set));
    }
    std::string bytes = file->bytes;
    file->drop();
    return bytes;
}

std::wstring asText(const std::string& bytes)
{
    std::wstring text(bytes.size() / 4, L'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * 4);
    return text;
}

bool readSet(const std::string& bytes, IAttributes* set, bool current = false,
             const wchar_t* element = nullptr)
{
    BytesReadCallBack source(bytes);
    boost::intrusive_ptr<IXMLReader> reader = createIXMLReader(&source);
    if (current)
    {
        (void)reader->read();
    }
    CXMLAttributesReader attributesReader(reader.get(), current, element);
    const bool result = attributesReader.read(set);
    return result;
}

/// UTF-32LE bytes of an ASCII text, with the byte-order mark.
std::string utf32(const std::string& text)
{
    return testing_support::encodeWithMark(text, 4, false);
}

TEST(CXMLAttributesWriterTest, LayoutOfValuesAndGroups)
{
    CAttributes set;
    EXPECT_EQ(asText(writeSet(&set)), L"<attributes>\r</attributes>\r");
    set.addInt("Id", -1);
    set.push("Pass 0");
    set.addBool("On", true);
    set.pop();
    EXPECT_EQ(asText(writeSet(&set)),
              L"<attributes>\r\t<int name=\"Id\" value=\"-1\" />\r\t<group name=\"Pass 0\">\r"
              L"\t\t<bool name=\"On\" value=\"true\" />\r\t</group>\r</attributes>\r");
}

TEST(CXMLAttributesWriterTest, EveryKindRoundTripsWithNestedGroups)
{
    const char* const literals[] = {"low", "high", nullptr};
    unsigned char bytes[] = {0x00, 0x7f, 0xff};
    int object = 0;
    CAttributes set;
    set.addInt("int", -42);
    set.addFloat("float", 0.1f);
    set.addString("narrow", "a<b & \"c\"");
    set.addString("wide", L"wide text");
    set.addBool("bool", true);
    set.addEnum("enum", "high", literals);
    set.addColor("color", SColor(128, 1, 2, 3));
    set.addColorf("colorf", SColorf(0.1f, 0.2f, 0.3f, 0.4f));
    set.addVector2di("v2i", vector2di(-1, 2));
    set.addVector3di("v3i", vector3di(1, -2, 3));
    set.addVector4di("v4i", vector4d<int>(1, 2, 3, -4));
    set.addVector2d("v2", vector2df(1e-5f, 3.3f));
    set.addVector3d("v3", vector3df(1.5f, -2.25f, 1e20f));
    set.addVector4d("v4", vector4d<float>(0.7f, 0.8f, 0.9f, 1.1f));
    set.addPosition2d("pos", position2di(5, -6));
    set.addRect("rect", recti(1, 2, 3, 4));
    matrix4 matrix;
    matrix[3] = 0.123456789f;
    matrix[14] = -7.77f;
    set.addMatrix("matrix", matrix);
    set.addQuaternion("quat", quaternion(0.1f, 0.2f, 0.3f, 0.9f));
    set.addBox3d("box", aabbox3df(-1.1f, -2.2f, -3.3f, 1.1f, 2.2f, 3.3f));
    set.addPlane3d("plane", plane3df(vector3df(0, 0, 1), 2.5f));
    set.addTriangle3d("tri",
                      triangle3df(vector3df(1, 2, 3), vector3df(4, 5, 6), vector3df(7, 8, 9.5f)));
    set.addLine2d("l2", line2df(1, 2, 3, 4.5f));
    set.addLine3d("l3", line3df(1, 2, 3, 4, 5, 6.5f));
    set.addArray("array", StringWArray{L"one", L"two & <three>"});
    set.addArray("empty", StringWArray{});
    set.addBinary("bin", bytes, 3);
    set.addUserPointer("ptr", &object);
    set.addLight("light", nullptr);
    set.push("outer");
    set.addInt("inner", 1);
    set.push("nested");
    set.addFloat("deep", -2.5f);
    set.pop();
    set.pop();

    const std::string xml = writeSet(&set, true);
    CAttributes back;
    back.addInt("stale", 1);
    ASSERT_TRUE(readSet(xml, &back));

    ASSERT_EQ(back.getAttributeCount(), set.getAttributeCount());
    for (int i = 0; i < set.getAttributeCount(); ++i)
    {
        SCOPED_TRACE(set.getAttributeName(i));
        EXPECT_STREQ(back.getAttributeName(i), set.getAttributeName(i));
        EXPECT_EQ(back.getAttributeType(i), set.getAttributeType(i));
        EXPECT_EQ(back.getStringW(i), set.getStringW(i));
    }
    EXPECT_EQ(back.getFloat("float"), 0.1f);
    EXPECT_EQ(back.getVector3d("v3"), vector3df(1.5f, -2.25f, 1e20f));
    EXPECT_EQ(back.getVector2d("v2"), vector2df(1e-5f, 3.3f));
    EXPECT_EQ(back.getMatrix("matrix")[3], 0.123456789f);
    EXPECT_EQ(back.getColor("color"), SColor(128, 1, 2, 3));
    EXPECT_EQ(back.getVector4di("v4i"), vector4d<int>(1, 2, 3, -4));
    EXPECT_EQ(back.getArray("array"), set.getArray("array"));
    EXPECT_EQ(back.getArray("empty").size(), 0u);
    EXPECT_EQ(back.getUserPointer("ptr"), &object);
    EXPECT_STREQ(back.getEnum("enum"), "high");
    unsigned char out[3];
    back.getBinaryData("bin", out, 3);
    EXPECT_EQ(out[2], 0xff);

    ASSERT_EQ(back.getGroupsCount(), 1);
    back.push("outer");
    EXPECT_EQ(back.getInt("inner"), 1);
    back.push("nested");
    EXPECT_EQ(back.getFloat("deep"), -2.5f);
}

TEST(CXMLAttributesWriterTest, ReaderToleratesStrayAndForeignElements)
{
    const std::string xml = utf32(
        "<attributes></group><wrap><int name=\"a\" value=\"3\"/></wrap>"
        "<group><int name=\"b\" value=\"4\"/></group></group>"
        "<int name=\"c\" value=\"5\"/></attributes><int name=\"after\" value=\"1\"/>");
    CAttributes set;
    ASSERT_TRUE(readSet(xml, &set));
    EXPECT_EQ(set.getAttributeCount(), 2);
    EXPECT_EQ(set.getInt("a"), 3);
    EXPECT_EQ(set.getInt("c"), 5);
    EXPECT_FALSE(set.existsAttribute("after"));
    set.push("");
    EXPECT_EQ(set.getInt("b"), 4);
}

TEST(CXMLAttributesWriterTest, CurrentElementMustBeTheEnclosingOne)
{
    CAttributes set;
    set.addInt("x", 1);
    EXPECT_FALSE(readSet(utf32("<other><int name=\"y\" value=\"2\"/></other>"), &set, true));
    EXPECT_EQ(set.getAttributeCount(), 0);
    EXPECT_TRUE(readSet(utf32("<mine><int name=\"y\" value=\"2\"/></mine>"), &set, true, L"mine"));
    EXPECT_EQ(set.getInt("y"), 2);
}

TEST(CXMLAttributesWriterTest, EmptyGroupNamesMergeIntoTheParent)
{
    CAttributes set;
    set.push("");
    set.addInt("x", 1);
    set.pop();
    CAttributes back;
    ASSERT_TRUE(readSet(writeSet(&set, true), &back));
    EXPECT_EQ(back.getInt("x"), 1);
    EXPECT_EQ(back.getGroupsCount(), 0);
}

}  // namespace
