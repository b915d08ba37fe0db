#include "io/CXMLReaderImpl.h"

#include "ferrix/io/IReadFile.h"
#include "io/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace
{

using namespace ferrix::io;
using testing_support::BytesReadCallBack;
using testing_support::encodeWithMark;

using WideReader = boost::intrusive_ptr<IXMLReader>;
using NarrowReader = boost::intrusive_ptr<IXMLReaderUTF8>;

WideReader wideReader(const std::string& bytes)
{
    BytesReadCallBack source(bytes);
    return createIXMLReader(&source);
}

NarrowReader narrowReader(const std::string& bytes)
{
    BytesReadCallBack source(bytes);
    return createIXMLReaderUTF8(&source);
}

template <class C>
std::string narrow(const C* text)
{
    std::string out;
    for (; text != nullptr && *text != 0; ++text)
    {
        out.push_back(static_cast<char>(*text & 0xff));
    }
    return out;
}

/// Every node of the reader as "<type>:<name>[attributes]" joined by '|'.
template <class Reader>
std::string nodes(Reader& reader)
{
    static const char* const TYPES = "-EXTCDU";
    std::string out;
    while (reader->read())
    {
        out += out.empty() ? "" : "|";
        out += TYPES[reader->getNodeType()];
        out += ":" + narrow(reader->getNodeName());
        if (reader->getNodeType() == EXNT_ELEMENT)
        {
            for (int i = 0; i < reader->getAttributeCount(); ++i)
            {
                out += "[" + narrow(reader->getAttributeName(i)) + "=" +
                       narrow(reader->getAttributeValue(i)) + "]";
            }
            out += reader->isEmptyElement() ? "/" : "";
        }
    }
    return out;
}

const std::string DOCUMENT =
    "<?xml version=\"1.0\"?>\n<root a=\"1\" b='x&amp;y'>\n\t<item/>text &lt;here&gt;"
    "<!-- c <d> --><![CDATA[raw&amp;]]></root>";
const std::string DOCUMENT_NODES =
    "U:|E:root[a=1][b=x&y]|E:item/|X:item|T:text <here>|C: c <d> |D:raw&amp;|X:root";

struct EncodingCase
{
    const char* label;
    int width;
    bool bigEndian;
    E_TEXT_FORMAT format;
};

TEST(CXMLReaderImplTest, NodeSequenceIsTheSameInEveryEncodingForBothReaders)
{
    const EncodingCase cases[] = {
        {"bytes", 1, false, ETXF_BYTES},     {"utf16le", 2, false, ETXF_UTF16_LE},
        {"utf16be", 2, true, ETXF_UTF16_BE}, {"utf32le", 4, false, ETXF_UTF32_LE},
        {"utf32be", 4, true, ETXF_UTF32_BE},
    };
    for (const EncodingCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        const std::string bytes =
            c.width == 1 ? DOCUMENT : encodeWithMark(DOCUMENT, c.width, c.bigEndian);
        WideReader wide = wideReader(bytes);
        ASSERT_NE(wide, nullptr);
        EXPECT_EQ(wide->getSourceFormat(), c.format);
        EXPECT_EQ(wide->getParserFormat(), ETXF_UTF32_LE);
        EXPECT_EQ(nodes(wide), DOCUMENT_NODES);
        NarrowReader narrowOne = narrowReader(bytes);
        EXPECT_EQ(narrowOne->getParserFormat(), ETXF_UTF8);
        EXPECT_EQ(nodes(narrowOne), DOCUMENT_NODES);
    }
}

TEST(CXMLReaderImplTest, SmallDocumentsGiveTheirNodes)
{
    const struct
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"<a/><b>", "E:a/|X:a|E:b"},
        {"<a b = '1' c=\"2\">", "E:a[b=1][c=2]"},
        {"<a>  </a>", "E:a|X:a"},
        {"<a>   </a>", "E:a|T:   |X:a"},
        {"<a>x&amp;y&lt;z &copy; &#65; &amp</a>", "E:a|T:x&y<z &copy; &#65; &amp|X:a"},
        {"</a >", "X:a "},
        {"<!-- a <b> c -->", "C: a <b> c "},
        {"<a />tail", "E:a/|X:a"},
        {"no tags at all", ""},
        {"", ""},
        {"\xEF\xBB\xBF<a/>", "T:\xEF\xBB\xBF|E:a/|X:a"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        NarrowReader reader = narrowReader(c.text);
        EXPECT_EQ(nodes(reader), c.expected);
        // The wide reader reads the same bytes and widens what it hands out.
        WideReader wide = wideReader(c.text);
        EXPECT_EQ(nodes(wide), c.expected);
    }
}

TEST(CXMLReaderImplTest, AttributesOfEachElementAreItsOwn)
{
    // Values of one element stay readable by name and index while it is current, and none of
    // them leaks into the next element.
    const std::string text =
        "<a x='1' long='" + std::string(300, 'v') + "' y='&lt;2&gt;'/><b only='3'/><c/>";
    WideReader wide = wideReader(text);
    ASSERT_TRUE(wide->read());
    EXPECT_EQ(wide->getAttributeCount(), 3);
    EXPECT_STREQ(wide->getAttributeValue(L"y"), L"<2>");
    EXPECT_EQ(narrow(wide->getAttributeValue(L"long")), std::string(300, 'v'));
    EXPECT_STREQ(wide->getAttributeName(0), L"x");
    EXPECT_EQ(wide->getAttributeValue(L"lon"), nullptr);
    EXPECT_EQ(wide->getAttributeValueAsInt(L"x"), 1);
    ASSERT_TRUE(wide->read());
    ASSERT_TRUE(wide->read());
    EXPECT_EQ(narrow(wide->getNodeName()), "b");
    EXPECT_EQ(wide->getAttributeCount(), 1);
    EXPECT_EQ(wide->getAttributeValue(L"x"), nullptr);
    EXPECT_STREQ(wide->getAttributeValue(0), L"3");
    ASSERT_TRUE(wide->read());
    ASSERT_TRUE(wide->read());
    EXPECT_EQ(wide->getAttributeCount(), 0);
    EXPECT_STREQ(wide->getAttributeValueSafe(L"only"), L"");
}

TEST(CXMLReaderImplTest, UnterminatedConstructsStopAtTheEndOfTheText)
{
    // Under ASan any scan past the loaded text would fail the test.
    const char* const texts[] = {"<a b='1",      "<a b=", "<a", "</a", "<?xml", "<!-- x",
                                 "<![CDATA[abc", "<![CD", "<",  "<!",  "<a/"};
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        NarrowReader narrowOne = narrowReader(text);
        for (int i = 0; i < 8 && narrowOne->read(); ++i)
        {
        }
        WideReader wideBytes = wideReader(text);
        for (int i = 0; i < 8 && wideBytes->read(); ++i)
        {
        }
        WideReader wide =
            wideReader(encodeWithMark(text, 4, false).substr(0, 4 + 4 * std::strlen(text) - 2));
        for (int i = 0; i < 8 && wide->read(); ++i)
        {
        }
    }
}

TEST(CXMLReaderImplTest, AttributeGettersAndNumbers)
{
    NarrowReader reader = narrowReader("<a f='1e5' g='-2.75' h=' +3.5E1' i='1.0e5' j='x'/>");
    ASSERT_TRUE(reader->read());
    EXPECT_STREQ(reader->getAttributeValue("g"), "-2.75");
    EXPECT_EQ(reader->getAttributeValue("G"), nullptr);
    EXPECT_EQ(reader->getAttributeValue(static_cast<const char*>(nullptr)), nullptr);
    EXPECT_STREQ(reader->getAttributeValueSafe("missing"), "");
    EXPECT_EQ(reader->getAttributeName(-1), nullptr);
    EXPECT_EQ(reader->getAttributeValue(5), nullptr);
    // Both readings follow strtof: exponents with or without a fraction, either case.
    EXPECT_FLOAT_EQ(reader->getAttributeValueAsFloat("f"), 100000.0f);
    EXPECT_FLOAT_EQ(reader->getAttributeValueAsFloat(0), 100000.0f);
    EXPECT_FLOAT_EQ(reader->getAttributeValueAsFloat(1), -2.75f);
    EXPECT_EQ(reader->getAttributeValueAsInt("g"), -2);
    EXPECT_FLOAT_EQ(reader->getAttributeValueAsFloat("h"), 35.0f);
    EXPECT_FLOAT_EQ(reader->getAttributeValueAsFloat(3), 100000.0f);
    EXPECT_EQ(reader->getAttributeValueAsFloat("j"), 0.0f);
    EXPECT_EQ(reader->getAttributeValueAsInt("missing"), 0);
}

TEST(CXMLReaderImplTest, WidthConversionKeepsOrWidensUnits)
{
    std::string utf16 = encodeWithMark("<a b='x'/>", 2, false);
    utf16[2 + 2 * 6 + 1] = 0x01;  // the value's character becomes U+0178
    WideReader wide = wideReader(utf16);
    ASSERT_TRUE(wide->read());
    EXPECT_EQ(wide->getAttributeValue(0)[0], static_cast<wchar_t>(0x0178));
    NarrowReader narrowOne = narrowReader(utf16);
    ASSERT_TRUE(narrowOne->read());
    EXPECT_EQ(narrowOne->getAttributeValue(0)[0], 'x');

    // Bytes without a mark are widened with sign extension.
    WideReader latin = wideReader("<a b='\xE9'/>");
    ASSERT_TRUE(latin->read());
    EXPECT_EQ(latin->getAttributeValue(0)[0], static_cast<wchar_t>(-23));
}

TEST(CXMLReaderImplTest, ReadsFromAFileAndRejectsANullOne)
{
    EXPECT_EQ(createIXMLReader(static_cast<IReadFile*>(nullptr)), nullptr);
    EXPECT_EQ(createIXMLReaderUTF8(static_cast<IReadFile*>(nullptr)), nullptr);
    char text[] = "<a x='1'/>";
    boost::intrusive_ptr<IReadFile> file =
        createMemoryReadFile(text, sizeof(text) - 1, "mem.xml", false);
    ASSERT_NE(file, nullptr);
    WideReader reader(createIXMLReader(file.get()));
    EXPECT_EQ(file->getReferenceCount(), 1);
    ASSERT_TRUE(reader->readToNextElement());
    EXPECT_EQ(narrow(reader->getNodeName()), "a");
    EXPECT_EQ(reader->getAttributeValueAsInt(L"x"), 1);
}

TEST(CXMLReaderImplTest, AFreshReaderHasNoNode)
{
    WideReader reader = wideReader("<a/>");
    EXPECT_EQ(reader->getNodeType(), EXNT_NONE);
    EXPECT_STREQ(reader->getNodeName(), L"");
    EXPECT_FALSE(reader->isEmptyElement());
}

}  // namespace
