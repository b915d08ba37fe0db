#include "Data/tinyxml/TinyXmlAdditions.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <utility>

namespace
{

/// Markup that nests nothing, with what ends it.
constexpr std::pair<std::string_view, std::string_view> FLAT_MARKUP[] = {
    {"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}, {"<!", ">"}};

/// The parser reads an element where '<' is followed by a letter, '_' or any byte from 127 up;
/// anything else that is no markup it skips to the next '>'.
bool IsStartTag(std::string_view tag)
{
    const auto byte = tag.size() > 1 ? static_cast<unsigned char>(tag[1]) : 0u;
    return byte >= 127 || byte == '_' || std::isalpha(byte) != 0;
}

/// The '>' ending the start tag at at (npos when none does), as the parser finds it: outside the
/// quoted attribute values. Raises mostAttributes to the tag's count of '=' outside quotes, one
/// per attribute at least.
std::size_t StartTagEnd(std::string_view view, std::size_t at, std::size_t& mostAttributes)
{
    std::size_t attributes = 0;
    char quote = '\0';
    std::size_t end = at + 1;
    for (; end < view.size(); ++end)
    {
        const char c = view[end];
        if (quote != '\0')
        {
            quote = c == quote ? '\0' : quote;
        }
        else if (c == '"' || c == '\'')
        {
            quote = c;
        }
        else if (c == '=')
        {
            ++attributes;
        }
        else if (c == '>')
        {
            break;
        }
    }
    mostAttributes = std::max(mostAttributes, attributes);
    return end < view.size() ? end : std::string_view::npos;
}

}  // namespace

bool LoadFromBuffer(TiXmlDocument& document, const void* buffer, std::size_t length,
                    TiXmlEncoding encoding)
{
    document.Clear();
    document.ClearError();
    if (buffer == nullptr || length == 0)
    {
        document.SetError(TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY, nullptr, nullptr, encoding);
        return false;
    }
    const auto* bytes = static_cast<const char*>(buffer);
    std::string text;
    text.reserve(length);
    for (std::size_t i = 0; i < length; ++i)
    {
        if (bytes[i] != '\r')
        {
            text += bytes[i];
            continue;
        }
        text += '\n';
        if (i + 1 < length && bytes[i + 1] == '\n')
        {
            ++i;
        }
    }
    document.Parse(text.c_str(), nullptr, encoding);
    return !document.Error();
}

bool TiXmlPrinterTR::VisitEnter(const TiXmlDocument& document)
{
    (void)document;
    return true;
}

bool TiXmlPrinterTR::VisitExit(const TiXmlDocument& document)
{
    (void)document;
    return true;
}

bool TiXmlPrinterTR::VisitEnter(const TiXmlElement& element, const TiXmlAttribute* firstAttribute)
{
    DoIndent();
    m_buffer += "<";
    m_buffer += element.Value();
    ++m_depth;
    for (const TiXmlAttribute* attribute = firstAttribute; attribute != nullptr;
         attribute = attribute->Next())
    {
        DoLineBreak();
        DoIndent();
        attribute->Print(nullptr, 0, &m_buffer);
    }
    DoLineBreak();
    --m_depth;
    const TiXmlNode* first = element.FirstChild();
    if (first == nullptr)
    {
        m_buffer += " />";
        DoLineBreak();
    }
    else
    {
        m_buffer += ">";
        if (first->ToText() != nullptr && element.LastChild() == first && !first->ToText()->CDATA())
        {
            m_simpleTextPrint = true;
        }
        else
        {
            DoLineBreak();
        }
    }
    ++m_depth;
    return true;
}

bool TiXmlPrinterTR::VisitExit(const TiXmlElement& element)
{
    --m_depth;
    if (element.FirstChild() == nullptr)
    {
        return true;
    }
    if (m_simpleTextPrint)
    {
        m_simpleTextPrint = false;
    }
    else
    {
        DoIndent();
    }
    m_buffer += "</";
    m_buffer += element.Value();
    m_buffer += ">";
    DoLineBreak();
    return true;
}

bool TiXmlPrinterTR::Visit(const TiXmlText& text)
{
    if (text.CDATA())
    {
        PrintLine("<![CDATA[", text.Value(), "]]>");
        return true;
    }
    std::string encoded;
    TiXmlBase::EncodeString(text.ValueTStr(), &encoded);
    if (m_simpleTextPrint)
    {
        m_buffer += encoded;
        return true;
    }
    DoIndent();
    m_buffer += encoded;
    DoLineBreak();
    return true;
}

bool TiXmlPrinterTR::Visit(const TiXmlDeclaration& declaration)
{
    DoIndent();
    declaration.Print(nullptr, 0, &m_buffer);
    DoLineBreak();
    return true;
}

bool TiXmlPrinterTR::Visit(const TiXmlComment& comment)
{
    PrintLine("<!--", comment.Value(), "-->");
    return true;
}

bool TiXmlPrinterTR::Visit(const TiXmlUnknown& unknown)
{
    PrintLine("<", unknown.Value(), ">");
    return true;
}

void TiXmlPrinterTR::PrintLine(const char* open, const char* value, const char* close)
{
    DoIndent();
    m_buffer += open;
    m_buffer += value;
    m_buffer += close;
    DoLineBreak();
}

void TiXmlPrinterTR::DoIndent()
{
    for (int i = 0; i < m_depth; ++i)
    {
        m_buffer += m_indent;
    }
}

XmlShape MeasureXml(const char* text, std::size_t length)
{
    const std::string_view view(text != nullptr ? text : "", text != nullptr ? length : 0);
    XmlShape shape;
    std::size_t depth = 0;
    std::size_t at = view.find('<');
    while (at != std::string_view::npos)
    {
        const std::string_view rest = view.substr(at);
        std::size_t next = std::string_view::npos;
        for (const auto& [open, close] : FLAT_MARKUP)
        {
            if (rest.substr(0, open.size()) == open)
            {
                const std::size_t end = view.find(close, at + open.size());
                next = end == std::string_view::npos ? view.size() : end + close.size();
                break;
            }
        }
        if (next == std::string_view::npos)
        {
            const std::size_t end =
                IsStartTag(rest) ? StartTagEnd(view, at, shape.mostAttributes) : view.find('>', at);
            next = end == std::string_view::npos ? view.size() : end + 1;
            if (rest.size() > 1 && rest[1] == '/')
            {
                depth -= std::min<std::size_t>(depth, 1);
            }
            else if (view[next - 1] != '>' || view[next - 2] != '/')
            {
                shape.deepest = std::max(shape.deepest, ++depth);
            }
            else
            {
                shape.deepest = std::max(shape.deepest, depth + 1);
            }
        }
        at = view.find('<', next);
    }
    return shape;
}
