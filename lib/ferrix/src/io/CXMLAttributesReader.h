#pragma once

#include "ferrix/io/IAttributes.h"
#include "ferrix/io/IIrrXMLReader.h"

namespace ferrix::io
{

/// Fills an attribute set from its XML form: one element per value named by its type string
/// with "name" and "value", groups as nested "group" elements, inside an enclosing element.
class CXMLAttributesReader
{
public:
    /// Grabs reader. isCurrentElement: the reader already stands on the enclosing element.
    /// elementName is not copied (null: "attributes").
    CXMLAttributesReader(IXMLReader* reader, bool isCurrentElement, const wchar_t* elementName);
    virtual ~CXMLAttributesReader();
    CXMLAttributesReader(const CXMLAttributesReader&) = delete;
    CXMLAttributesReader& operator=(const CXMLAttributesReader&) = delete;

    /// Clears the set and reads it up to the enclosing element's end; false only when the
    /// reader was to stand on the enclosing element and does not.
    [[nodiscard]] virtual bool read(IAttributes* attributes);

private:
    void readEntry(IAttributes* attributes, int& depth);

    boost::intrusive_ptr<IXMLReader> m_reader;
    bool m_isCurrentElement;
    const wchar_t* m_elementName;
};

}  // namespace ferrix::io
