#pragma once

#include "ferrix/IReferenceCounted.h"

namespace ferrix::io
{

class IReadFile;
class IFileReadCallBack;

/// Type of the node an XML reader stands on.
enum E_XML_NODE_TYPE
{
    EXNT_NONE = 0,
    /// An opening or empty element.
    EXNT_ELEMENT = 1,
    /// A closing tag, or the end reported after an empty element.
    EXNT_ELEMENT_END = 2,
    EXNT_TEXT = 3,
    /// Any "<!" construct that is not a CDATA section.
    EXNT_COMMENT = 4,
    EXNT_CDATA = 5,
    /// A "<?" construct: processing instruction or XML declaration.
    EXNT_UNKNOWN = 6
};

/// Encoding of a source text and of a reader's parser.
enum E_TEXT_FORMAT
{
    /// 8-bit text without byte-order mark.
    ETXF_BYTES = 0,
    /// The narrow reader's parser format.
    ETXF_UTF8 = 1,
    ETXF_UTF16_BE = 2,
    ETXF_UTF16_LE = 3,
    ETXF_UTF32_BE = 4,
    /// The wide reader's parser format.
    ETXF_UTF32_LE = 5
};

/// Pull XML reader: one node per read(). No validation, no DTDs, namespaces or numeric
/// character references; the five predefined entities are replaced in text and attribute
/// values. Malformed markup yields nodes, never errors. Returned texts stay valid until the
/// next read() or the reader's destruction. Main thread only.
template <class char_type, class super_class>
class IIrrXMLReader : public super_class
{
public:
    /// Reads the next node; false at the end of the text.
    [[nodiscard]] virtual bool read() = 0;
    /// Reads until an element node (true) or the end of the text (false).
    [[nodiscard]] virtual bool readToNextElement() = 0;
    virtual E_XML_NODE_TYPE getNodeType() const = 0;
    /// Number of attributes of the current element.
    virtual int getAttributeCount() const = 0;
    /// The name at the index; null outside the list.
    virtual const char_type* getAttributeName(int index) const = 0;
    /// The value at the index; null outside the list.
    virtual const char_type* getAttributeValue(int index) const = 0;
    /// The value of the first attribute of exactly that name; null when none or name is null.
    virtual const char_type* getAttributeValue(const char_type* name) const = 0;
    /// As getAttributeValue, but the empty text instead of null.
    virtual const char_type* getAttributeValueSafe(const char_type* name) const = 0;
    /// getAttributeValueAsFloat truncated toward zero (saturating); 0 when absent.
    virtual int getAttributeValueAsInt(const char_type* name) const = 0;
    virtual int getAttributeValueAsInt(int index) const = 0;
    /// The value read as strtof reads it in the C locale; 0 when absent.
    virtual float getAttributeValueAsFloat(const char_type* name) const = 0;
    virtual float getAttributeValueAsFloat(int index) const = 0;
    /// Element or closing-tag name, or the content of a text, comment or CDATA node.
    virtual const char_type* getNodeName() const = 0;
    /// The same text as getNodeName.
    virtual const char_type* getNodeData() const = 0;
    /// Whether the current element closes itself ("<a/>"); its end node follows.
    virtual bool isEmptyElement() const = 0;
    /// The encoding detected in the source.
    virtual E_TEXT_FORMAT getSourceFormat() const = 0;
    /// The reader's own format: ETXF_UTF32_LE (wide) or ETXF_UTF8 (narrow).
    virtual E_TEXT_FORMAT getParserFormat() const = 0;
};

/// The wide reader (4-byte characters).
using IXMLReader = IIrrXMLReader<wchar_t, IReferenceCounted>;
/// The narrow reader (bytes).
using IXMLReaderUTF8 = IIrrXMLReader<char, IReferenceCounted>;

/// A wide reader over the whole text of file; null when file is null. The file is read at once
/// and not kept. A file that cannot be read gives a reader whose first read() is false.
[[nodiscard]] boost::intrusive_ptr<IXMLReader> createIXMLReader(IReadFile* file);
/// The narrow reader, as createIXMLReader.
[[nodiscard]] boost::intrusive_ptr<IXMLReaderUTF8> createIXMLReaderUTF8(IReadFile* file);
/// Readers over a text source, which is used only during the call; null for a null source.
[[nodiscard]] boost::intrusive_ptr<IXMLReader> createIXMLReader(IFileReadCallBack* callback);
[[nodiscard]] boost::intrusive_ptr<IXMLReaderUTF8> createIXMLReaderUTF8(
    IFileReadCallBack* callback);

}  // namespace ferrix::io
