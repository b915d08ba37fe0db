// Parsing level files from memory and printing generated level files one attribute per line.
#include "Data/tinyxml/TinyXmlAdditions.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

/// The document printed by TinyXML's own printer, for comparing two parses.
std::string Printed(const TiXmlDocument& document)
{
    TiXmlPrinter printer;
    (void)document.Accept(&printer);
    return printer.Str();
}

TEST(TinyXmlAdditionsTest, LineEndsParseAlikeAndBadBuffersAreRefused)
{
    const std::string lf = "<Level>\n<Object a=\"1\"\nb=\"2\">text\nmore</Object>\n</Level>\n";
    TiXmlDocument reference;
    ASSERT_TRUE(LoadFromBuffer(reference, lf.data(), lf.size(), TIXML_ENCODING_UNKNOWN));
    for (const std::string& variant :
         {std::string(
              "<Level>\r\n<Object a=\"1\"\r\nb=\"2\">text\r\nmore</Object>\r\n</Level>\r\n"),
          std::string("<Level>\r<Object a=\"1\"\rb=\"2\">text\rmore</Object>\r</Level>\r")})
    {
        TiXmlDocument document;
        ASSERT_TRUE(
            LoadFromBuffer(document, variant.data(), variant.size(), TIXML_ENCODING_UNKNOWN));
        EXPECT_EQ(Printed(document), Printed(reference));
        EXPECT_EQ(document.RootElement()->FirstChildElement()->Row(), 2);
    }

    // Empty: the document-empty error, and the old content is gone.
    TiXmlDocument document;
    ASSERT_TRUE(LoadFromBuffer(document, lf.data(), lf.size(), TIXML_ENCODING_UNKNOWN));
    EXPECT_FALSE(LoadFromBuffer(document, lf.data(), 0, TIXML_ENCODING_UNKNOWN));
    EXPECT_EQ(document.ErrorId(), TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY);
    EXPECT_EQ(document.FirstChild(), nullptr);
    // The length bounds the read: the tail past it is never seen.
    EXPECT_FALSE(LoadFromBuffer(document, lf.data(), 12, TIXML_ENCODING_UNKNOWN));
    EXPECT_TRUE(document.Error());
    // A zero byte is copied and ends the text the parser sees: the document is unfinished.
    const std::string zero("<Level>\0</Level>", 16);
    EXPECT_FALSE(LoadFromBuffer(document, zero.data(), zero.size(), TIXML_ENCODING_UNKNOWN));
}

TEST(TinyXmlAdditionsTest, ThePrinterWritesEachAttributeOnItsOwnLine)
{
    TiXmlDocument document;
    const std::string text =
        "<?xml version=\"1.0\" ?><Level><GameObject gametype=\"LevelConfig\" "
        "name=\"level_config\"/><Note kind=\"a&amp;b\">hi</Note><!-- c --><Empty/></Level>";
    ASSERT_TRUE(LoadFromBuffer(document, text.data(), text.size(), TIXML_ENCODING_UNKNOWN));
    TiXmlPrinterTR printer;
    printer.SetIndent("\t");
    printer.SetLineBreak("\r\n");
    ASSERT_TRUE(document.Accept(&printer));
    EXPECT_EQ(printer.Str(),
              "<?xml version=\"1.0\" ?>\r\n"
              "<Level\r\n"
              ">\r\n"
              "\t<GameObject\r\n"
              "\t\tgametype=\"LevelConfig\"\r\n"
              "\t\tname=\"level_config\"\r\n"
              " />\r\n"
              "\t<Note\r\n"
              "\t\tkind=\"a&amp;b\"\r\n"
              ">hi</Note>\r\n"
              "\t<!-- c -->\r\n"
              "\t<Empty\r\n"
              " />\r\n"
              "</Level>\r\n");
}

TEST(TinyXmlAdditionsTest, NestingAndAttributesAreCountedFromTheTagsAlone)
{
    struct Case
    {
        const char* text;
        std::size_t depth;
        std::size_t attributes;
    };
    const Case cases[] = {
        {"", 0, 0},
        {"<Level/>", 1, 0},
        {"<?xml version=\"1.0\"?><Level><Object a=\"1\"/><Object><p/></Object></Level>", 3, 1},
        {"<Level><!-- <a><b><c> --><![CDATA[<a><b>]]><Object/></Level>", 2, 0},
        {"<a><b><c>", 3, 0},
        {"</a></b><c>", 1, 0},
        {"<a><!-- never ends <b><c>", 1, 0},
        {"<<<<", 1, 0},
        // Quoted values may hold '>' and '=': the tag ends where the parser ends it.
        {"<Level><Object a=\"x>y\" b='=' c=\"'\" d=e/><p/></Level>", 2, 4},
        {"<Level a=\"1\" b=\"2\" c=\"3\"><Object a=\"1\"/></Level>", 2, 3},
        // A quote that never closes takes the rest of the text, as the parser's value does.
        {"<Level a=\"<b><b><b>", 1, 1},
        // What is no element is skipped to the next '>' whatever its quotes.
        {"<Level>< \"><a><a x=\"1\" y=\"2\"><a>", 5, 2},
        {"<Level></ \"><a>", 1, 0},
    };
    for (const Case& c : cases)
    {
        const XmlShape shape = MeasureXml(c.text, std::string(c.text).size());
        EXPECT_EQ(shape.deepest, c.depth) << c.text;
        EXPECT_EQ(shape.mostAttributes, c.attributes) << c.text;
    }
}

}  // namespace
