#include "Data/tinyxml/TinyXmlAdditions.h"

#include <string>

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
        DoIndent();
        m_buffer += "<![CDATA[";
        m_buffer += text.Value();
        m_buffer += "]]>";
        DoLineBreak();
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
    DoIndent();
    m_buffer += "<!--";
    m_buffer += comment.Value();
    m_buffer += "-->";
    DoLineBreak();
    return true;
}

bool TiXmlPrinterTR::Visit(const TiXmlUnknown& unknown)
{
    DoIndent();
    m_buffer += "<";
    m_buffer += unknown.Value();
    m_buffer += ">";
    DoLineBreak();
    return true;
}

void TiXmlPrinterTR::DoIndent()
{
    for (int i = 0; i < m_depth; ++i)
    {
        m_buffer += m_indent;
    }
}
