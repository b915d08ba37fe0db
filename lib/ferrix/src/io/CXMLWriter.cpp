#include "CXMLWriter.h"

#include <cwchar>

namespace ferrix::io
{

namespace
{

constexpr XMLSpecialCharacters XMLWSChar[] = {
    {L'&', L"&amp;"}, {L'<', L"&lt;"}, {L'>', L"&gt;"}, {L'"', L"&quot;"}, {0, nullptr}};

}  // namespace

boost::intrusive_ptr<IXMLWriter> createXMLWriter(IWriteFile* file)
{
    return adopt(new (memory::EMH_DEFAULT) CXMLWriter(file));
}

CXMLWriter::CXMLWriter(IWriteFile* file) : m_file(file) {}

CXMLWriter::~CXMLWriter() = default;

void CXMLWriter::writeRaw(const wchar_t* text)
{
    const std::size_t length = std::wcslen(text);
    if (length > 0)
    {
        (void)m_file->write(text, static_cast<core::u32>(length * sizeof(wchar_t)));
    }
}

void CXMLWriter::writeIndentation()
{
    for (int i = 0; i < m_tabs; ++i)
    {
        writeRaw(L"\t");
    }
}

void CXMLWriter::writeXMLHeader()
{
    if (m_file == nullptr)
    {
        return;
    }
    const wchar_t byteOrderMark = 0xFEFF;
    (void)m_file->write(&byteOrderMark, sizeof(byteOrderMark));
    writeRaw(L"<?xml version=\"1.0\"?>");
    writeLineBreak();
    m_textWrittenLast = false;
}

void CXMLWriter::writeAttribute(const wchar_t* name, const wchar_t* value)
{
    if (name == nullptr || value == nullptr)
    {
        return;
    }
    writeRaw(L" ");
    writeRaw(name);
    writeRaw(L"=\"");
    writeText(value);
    writeRaw(L"\"");
}

void CXMLWriter::writeElement(const wchar_t* name, bool empty, const wchar_t* attr1Name,
                              const wchar_t* attr1Value, const wchar_t* attr2Name,
                              const wchar_t* attr2Value, const wchar_t* attr3Name,
                              const wchar_t* attr3Value, const wchar_t* attr4Name,
                              const wchar_t* attr4Value, const wchar_t* attr5Name,
                              const wchar_t* attr5Value)
{
    if (m_file == nullptr || name == nullptr)
    {
        return;
    }
    writeIndentation();
    writeRaw(L"<");
    writeRaw(name);
    writeAttribute(attr1Name, attr1Value);
    writeAttribute(attr2Name, attr2Value);
    writeAttribute(attr3Name, attr3Value);
    writeAttribute(attr4Name, attr4Value);
    writeAttribute(attr5Name, attr5Value);
    if (empty)
    {
        writeRaw(L" />");
    }
    else
    {
        writeRaw(L">");
        ++m_tabs;
    }
    m_textWrittenLast = false;
}

void CXMLWriter::writeElement(const wchar_t* name, bool empty, const StringArray& names,
                              const StringArray& values)
{
    if (m_file == nullptr || name == nullptr)
    {
        return;
    }
    writeIndentation();
    writeRaw(L"<");
    writeRaw(name);
    const std::size_t count = names.size() < values.size() ? names.size() : values.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        writeAttribute(names[i].c_str(), values[i].c_str());
    }
    if (empty)
    {
        writeRaw(L" />");
    }
    else
    {
        writeRaw(L">");
        ++m_tabs;
    }
    m_textWrittenLast = false;
}

void CXMLWriter::writeComment(const wchar_t* comment)
{
    if (m_file == nullptr || comment == nullptr)
    {
        return;
    }
    writeRaw(L"<!--");
    writeText(comment);
    writeRaw(L"-->");
}

void CXMLWriter::writeClosingTag(const wchar_t* name)
{
    if (m_file == nullptr || name == nullptr)
    {
        return;
    }
    --m_tabs;
    if (m_tabs > 0 && !m_textWrittenLast)
    {
        writeIndentation();
    }
    writeRaw(L"</");
    writeRaw(name);
    writeRaw(L">");
    m_file->flush();
    m_textWrittenLast = false;
}

void CXMLWriter::writeText(const wchar_t* text)
{
    if (m_file == nullptr || text == nullptr)
    {
        return;
    }
    // Runs without special characters go out in one write.
    const wchar_t* runStart = text;
    for (const wchar_t* p = text; *p != 0; ++p)
    {
        for (const XMLSpecialCharacters* entry = XMLWSChar; entry->Character != 0; ++entry)
        {
            if (*p == entry->Character)
            {
                if (p != runStart)
                {
                    (void)m_file->write(runStart,
                                        static_cast<core::u32>((p - runStart) * sizeof(wchar_t)));
                }
                writeRaw(entry->Symbol);
                runStart = p + 1;
                break;
            }
        }
    }
    writeRaw(runStart);
    m_textWrittenLast = true;
}

void CXMLWriter::writeLineBreak()
{
    if (m_file == nullptr)
    {
        return;
    }
    writeRaw(L"\r");
}

}  // namespace ferrix::io
