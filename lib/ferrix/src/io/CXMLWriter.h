#pragma once

#include "ferrix/io/IWriteFile.h"
#include "ferrix/io/IXMLWriter.h"

namespace ferrix::io
{

/// Escape table entry: a character and the text written for it; the table ends with zeros.
struct XMLSpecialCharacters
{
    wchar_t Character;
    const wchar_t* Symbol;
};

/// The engine's XML writer over a write file.
class CXMLWriter : public IXMLWriter
{
public:
    /// Grabs file when not null.
    explicit CXMLWriter(IWriteFile* file);
    ~CXMLWriter() override;

    void writeXMLHeader() override;
    void writeElement(const wchar_t* name, bool empty, const wchar_t* attr1Name,
                      const wchar_t* attr1Value, const wchar_t* attr2Name,
                      const wchar_t* attr2Value, const wchar_t* attr3Name,
                      const wchar_t* attr3Value, const wchar_t* attr4Name,
                      const wchar_t* attr4Value, const wchar_t* attr5Name,
                      const wchar_t* attr5Value) override;
    void writeElement(const wchar_t* name, bool empty, const StringArray& names,
                      const StringArray& values) override;
    void writeComment(const wchar_t* comment) override;
    void writeClosingTag(const wchar_t* name) override;
    void writeText(const wchar_t* text) override;
    void writeLineBreak() override;

private:
    void writeRaw(const wchar_t* text);
    void writeIndentation();
    void writeAttribute(const wchar_t* name, const wchar_t* value);

    boost::intrusive_ptr<IWriteFile> m_file;
    int m_tabs = 0;
    bool m_textWrittenLast = false;
};

}  // namespace ferrix::io
