// The small XML parser: the minimal grammar's cases and the refusals that keep it inside the
// buffer and the limits.
#include "Orbnet/XmlDocument.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

/// The tree as text: element name, attributes in brackets, value in quotes, children in braces;
/// comments as #"text".
std::string Describe(const slim::XmlNode& node)
{
    std::string text = node.getType() == slim::NODE_COMMENT ? std::string("#") : node.getName();
    for (const auto& attribute : node.getAttributes())
    {
        text += "[" + attribute->getName() + "=" + attribute->getValue() + "]";
    }
    if (!node.getValue().empty())
    {
        text += "\"" + node.getValue() + "\"";
    }
    if (!node.getChildren().empty())
    {
        text += "{";
        for (const auto& child : node.getChildren())
        {
            text += Describe(*child) + ";";
        }
        text += "}";
    }
    return text;
}

TEST(XmlDocumentTest, TheMinimalGrammar)
{
    struct Case
    {
        std::string document;
        bool loaded;
        const char* tree;
    };
    const Case cases[] = {
        {"<a>text</a>", true, "{a\"text\";}"},
        // Mixed text beside a child is dropped; leaf text keeps spaces and entities as written.
        {"<r>a<b/>c</r>", true, "{r{b;};}"},
        {"<r><l> x &amp; y </l></r>", true, "{r{l\" x &amp; y \";};}"},
        // A closing tag closes the current element whatever its name.
        {"<a><b>t</c></a>", true, "{a{b\"t\";};}"},
        {"<a x=\"1\" y=\"two words\">v</a>", true, "{a[x=1][y=two words]\"v\";}"},
        // Single quotes end the attribute list.
        {"<a x='1' y=\"2\">v</a>", true, "{a\"v\";}"},
        {"<?xml version=\"1.0\"?><!-- note --><a/>", true, "{#\" note \";a;}"},
        {"<a><b/><b/></a>", true, "{a{b;b;};}"},
        // Refused: a byte-order mark, too short, unbalanced, open tags, comments, values and
        // entities.
        {"\xEF\xBB\xBF<a/>", false, ""},
        {"\xFF\xFE<a/>", false, ""},
        {"<a", false, ""},
        {"</a>", false, ""},
        {"<a><b></b>", false, "{a{b;};}"},
        {"<a>text", false, "{a;}"},
        {"<a></a><b", false, "{a;}"},
        {"<a><!-- open </a>", false, "{a;}"},
        {"<a x=\"1>v</a>", false, "{a;}"},
        {"<a>x &amp y</a>", false, "{a;}"},
        {"<!-->", false, ""},
        {"<a><></a>", false, "{a;}"},
    };
    for (const Case& c : cases)
    {
        slim::XmlDocument document;
        EXPECT_EQ(document.loadFromMemory(c.document.data(), c.document.size()), c.loaded)
            << c.document;
        const std::string tree = Describe(document);
        EXPECT_EQ(tree, c.tree) << c.document;
    }
}

TEST(XmlDocumentTest, NestingSizeAndNodeCountAreBounded)
{
    std::string deep;
    for (std::size_t level = 0; level < slim::XmlDocument::MAX_DEPTH; ++level)
    {
        deep += "<a>";
    }
    std::string closing;
    for (std::size_t level = 0; level < slim::XmlDocument::MAX_DEPTH; ++level)
    {
        closing += "</a>";
    }
    slim::XmlDocument document;
    EXPECT_TRUE(document.loadFromMemory((deep + closing).data(), deep.size() + closing.size()));
    const std::string deeper = "<a>" + deep + closing + "</a>";
    EXPECT_FALSE(document.loadFromMemory(deeper.data(), deeper.size()));

    std::string many;
    for (std::size_t node = 0; node <= slim::XmlDocument::MAX_NODES; ++node)
    {
        many += "<b/>";
    }
    EXPECT_FALSE(document.loadFromMemory(many.data(), many.size()));
    const std::string huge(slim::XmlDocument::MAX_DOCUMENT_BYTES + 1, ' ');
    EXPECT_FALSE(document.loadFromMemory(huge.data(), huge.size()));
    // A new load replaces the tree.
    EXPECT_TRUE(document.loadFromMemory("<x/>", 4));
    EXPECT_EQ(Describe(document), "{x;}");
}

TEST(XmlDocumentTest, ChildLookups)
{
    const std::string text = "<r><a>1</a><b>2</b><a>3</a><!-- c --><a>4</a></r>";
    slim::XmlDocument document;
    ASSERT_TRUE(document.loadFromMemory(text.data(), text.size()));
    const slim::XmlNode* root = document.findChild("r");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->findChild("b")->getValue(), "2");
    EXPECT_EQ(root->findChild("z"), nullptr);
    std::string values;
    slim::XmlNode::ChildIterator iterator = 0;
    for (const slim::XmlNode* a = root->findFirstChild("a", iterator); a != nullptr;
         a = root->findNextChild("a", iterator))
    {
        values += a->getValue();
    }
    EXPECT_EQ(values, "134");
    EXPECT_EQ(root->findNextChild("a", iterator), nullptr);

    slim::XmlNode node(slim::NODE_ELEMENT);
    EXPECT_EQ(node.addChild("d", slim::NODE_DOCUMENT), nullptr);
    EXPECT_NE(node.addChild(nullptr, slim::NODE_COMMENT), nullptr);
    EXPECT_EQ(node.addAttribute("k", nullptr)->getValue(), "");
    node.clearChild();
    node.clearAttribute();
    EXPECT_TRUE(node.getChildren().empty());
    EXPECT_TRUE(node.getAttributes().empty());
}

}  // namespace
