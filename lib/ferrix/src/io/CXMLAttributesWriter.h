#pragma once

#include "ferrix/io/IAttributes.h"
#include "ferrix/io/IXMLWriter.h"

namespace ferrix::io
{

/// Writes the current group of an attribute set, with its child groups, in the attribute XML
/// form.
class CXMLAttributesWriter
{
public:
    /// Grabs writer. writeHeader: start with the XML header. elementName is not copied (null:
    /// "attributes").
    CXMLAttributesWriter(IXMLWriter* writer, bool writeHeader, const wchar_t* elementName);
    virtual ~CXMLAttributesWriter();
    CXMLAttributesWriter(const CXMLAttributesWriter&) = delete;
    CXMLAttributesWriter& operator=(const CXMLAttributesWriter&) = delete;

    /// Writes the set inside the enclosing element; always true.
    [[nodiscard]] virtual bool write(IAttributes* attributes);

private:
    void writeGroup(IAttributes* attributes);

    boost::intrusive_ptr<IXMLWriter> m_writer;
    bool m_writeHeader;
    const wchar_t* m_elementName;
};

}  // namespace ferrix::io
