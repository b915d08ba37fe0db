#pragma once

#include "ferrix/IReferenceCounted.h"
#include "ferrix/core/SAllocator.h"
#include "ferrix/core/engineString.h"

#include <vector>

namespace ferrix::io
{

class IWriteFile;

/// Writes XML as 32-bit little-endian text (4-byte wide characters), indenting each nested
/// element by one tab; line breaks only where asked. Every operation does nothing without a
/// file; write failures of the file are not reported. Main thread only.
class IXMLWriter : public IReferenceCounted
{
public:
    using StringArray = std::vector<core::stringw, core::SAllocator<core::stringw>>;

    /// The byte-order mark, the XML declaration and a line break.
    virtual void writeXMLHeader() = 0;
    /// An opening (empty false) or self-closing (empty true) element with up to five attributes;
    /// a pair with a null name or value is skipped, values are escaped. Nothing for a null name.
    virtual void writeElement(
        const wchar_t* name, bool empty = false, const wchar_t* attr1Name = nullptr,
        const wchar_t* attr1Value = nullptr, const wchar_t* attr2Name = nullptr,
        const wchar_t* attr2Value = nullptr, const wchar_t* attr3Name = nullptr,
        const wchar_t* attr3Value = nullptr, const wchar_t* attr4Name = nullptr,
        const wchar_t* attr4Value = nullptr, const wchar_t* attr5Name = nullptr,
        const wchar_t* attr5Value = nullptr) = 0;
    /// As above with one attribute per index below the smaller size of the two lists.
    virtual void writeElement(const wchar_t* name, bool empty, const StringArray& names,
                              const StringArray& values) = 0;
    /// "<!--", the escaped text, "-->"; not indented.
    virtual void writeComment(const wchar_t* comment) = 0;
    /// The closing tag, indented unless text was written last; then flushes the file.
    virtual void writeClosingTag(const wchar_t* name) = 0;
    /// The text with &, <, > and the quotation mark escaped.
    virtual void writeText(const wchar_t* text) = 0;
    /// One carriage return.
    virtual void writeLineBreak() = 0;
};

/// A writer over file, which it holds (may be null: the writer then writes nothing).
[[nodiscard]] boost::intrusive_ptr<IXMLWriter> createXMLWriter(IWriteFile* file);

}  // namespace ferrix::io
