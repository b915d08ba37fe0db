#include "io/CXMLWriter.h"

#include "ferrix/io/IIrrXMLReader.h"
#include "io/IoTestSupport.h"
#include "io/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace ferrix::io;
using testing_support::BytesReadCallBack;
using testing_support::BytesWriteFile;

class CXMLWriterTest : public ::testing::Test
{
protected:
    CXMLWriterTest() : file(new BytesWriteFile), writer(createXMLWriter(file)) {}
    ~CXMLWriterTest() override { file->drop(); }

    BytesWriteFile* file;
    boost::intrusive_ptr<IXMLWriter> writer;
};

TEST_F(CXMLWriterTest, WritesHeaderIndentationAndEscapes)
{
    writer->writeXMLHeader();
    writer->writeElement(L"root");
    writer->writeLineBreak();
    writer->writeElement(L"item", true, L"name", L"a<b", L"skipped", nullptr, L"q", L"'\"&>");
    writer->writeLineBreak();
    writer->writeClosingTag(L"root");
    EXPECT_EQ(file->bytes.substr(0, 4), std::string("\xFF\xFE\x00\x00", 4));
    EXPECT_EQ(file->text(),
              L"\uFEFF<?xml version=\"1.0\"?>\r<root>\r\t<item name=\"a&lt;b\" "
              L"q=\"'&quot;&amp;&gt;\" />\r</root>");
    EXPECT_EQ(file->flushes, 1);
}

TEST_F(CXMLWriterTest, ClosingTagAfterTextStaysOnItsLineAndListFormPairsUp)
{
    writer->writeElement(L"a");
    writer->writeElement(L"b");
    writer->writeText(L"t");
    writer->writeClosingTag(L"b");
    writer->writeComment(L"x<y");
    writer->writeClosingTag(L"a");
    writer->writeClosingTag(L"extra");
    writer->writeElement(L"c", true, IXMLWriter::StringArray{L"n1", L"n2"},
                         IXMLWriter::StringArray{L"v1"});
    EXPECT_EQ(file->text(), L"<a>\t<b>t</b><!--x&lt;y--></a></extra><c n1=\"v1\" />");
}

TEST(CXMLWriterNullFileTest, WritesNothingAndDoesNotFail)
{
    boost::intrusive_ptr<IXMLWriter> writer = createXMLWriter(nullptr);
    writer->writeXMLHeader();
    writer->writeElement(L"a", false, L"n", L"v");
    writer->writeText(L"t");
    writer->writeClosingTag(L"a");
    writer->writeLineBreak();
}

TEST_F(CXMLWriterTest, OutputIsValidXmlToXmllintAndReadsBack)
{
    writer->writeXMLHeader();
    writer->writeElement(L"doc", false, L"title", L"Tom & \"Jerry\" <3");
    writer->writeLineBreak();
    writer->writeComment(L"note");
    writer->writeElement(L"item", true, L"v", L"it's");
    writer->writeText(L"a > b");
    writer->writeClosingTag(L"doc");
    writer->writeLineBreak();

    testing_support::TempDir dir;
    testing_support::writeBytes(dir / "out.xml", file->bytes);
    EXPECT_EQ(
        testing_support::runIn(dir.path, "iconv -f UTF-32LE -t UTF-8 out.xml | xmllint --noout -"),
        0);

    BytesReadCallBack source(file->bytes);
    boost::intrusive_ptr<IXMLReader> reader = createIXMLReader(&source);
    EXPECT_EQ(reader->getSourceFormat(), ETXF_UTF32_LE);
    ASSERT_TRUE(reader->readToNextElement());
    EXPECT_STREQ(reader->getAttributeValue(L"title"), L"Tom & \"Jerry\" <3");
    ASSERT_TRUE(reader->readToNextElement());
    EXPECT_STREQ(reader->getAttributeValue(L"v"), L"it's");
}

}  // namespace
