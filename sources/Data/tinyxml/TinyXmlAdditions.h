#pragma once

#include <tinyxml.h>

#include <cstddef>
#include <string>

/// Replaces the content of document by the XML in the length bytes at buffer (a zero byte is
/// copied like any other), line ends normalised as TinyXML's file loader does (CR LF and a lone
/// CR become LF). False for an empty buffer (error TIXML_ERROR_DOCUMENT_EMPTY) and for any parse
/// error; the error id and location stay readable on the document.
[[nodiscard]] bool LoadFromBuffer(TiXmlDocument& document, const void* buffer, std::size_t length,
                                  TiXmlEncoding encoding);

/// The shape of an XML text counted from its tags without parsing: upper bounds of what the
/// parser would build. TinyXML parses nested elements recursively and compares each attribute
/// with all before it in its element, so a reader refuses text past its needs before parsing it.
struct XmlShape
{
    /// The deepest element nesting (comments, CDATA, declarations and end tags aside).
    std::size_t deepest = 0;
    /// The most attributes of one element.
    std::size_t mostAttributes = 0;
};

/// The shape of the length bytes at text, in one pass.
[[nodiscard]] XmlShape MeasureXml(const char* text, std::size_t length);

/// A printer of XML documents that writes each attribute on a line of its own; otherwise it
/// prints as TinyXML's TiXmlPrinter does (indent "    " and line break "\n" until set).
/// Generated level files are written with it, with a tab and CR LF.
class TiXmlPrinterTR : public TiXmlVisitor
{
public:
    bool VisitEnter(const TiXmlDocument& document) override;
    bool VisitExit(const TiXmlDocument& document) override;
    bool VisitEnter(const TiXmlElement& element, const TiXmlAttribute* firstAttribute) override;
    bool VisitExit(const TiXmlElement& element) override;
    bool Visit(const TiXmlDeclaration& declaration) override;
    bool Visit(const TiXmlText& text) override;
    bool Visit(const TiXmlComment& comment) override;
    bool Visit(const TiXmlUnknown& unknown) override;

    void SetIndent(const char* indent) { m_indent = indent != nullptr ? indent : ""; }
    void SetLineBreak(const char* lineBreak)
    {
        m_lineBreak = lineBreak != nullptr ? lineBreak : "";
    }
    /// The text printed so far.
    const std::string& Str() const { return m_buffer; }

private:
    void DoIndent();
    void DoLineBreak() { m_buffer += m_lineBreak; }
    /// An indented line: open, value and close.
    void PrintLine(const char* open, const char* value, const char* close);

    int m_depth = 0;
    /// The element being entered holds a single plain text, printed on its line.
    bool m_simpleTextPrint = false;
    std::string m_buffer;
    std::string m_indent = "    ";
    std::string m_lineBreak = "\n";
};
