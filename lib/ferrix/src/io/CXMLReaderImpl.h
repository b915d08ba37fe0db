#pragma once

#include "ferrix/core/SAllocator.h"
#include "ferrix/io/IFileReadCallBack.h"
#include "ferrix/io/IIrrXMLReader.h"
#include "ferrix/memory/allocHooks.h"

#include <string>
#include <type_traits>
#include <vector>

namespace ferrix::io
{

/// Reads one float the way strtof does in the C locale (leading white space, a sign, digits,
/// fraction, exponent in either case); 0 when nothing is readable. text must not be null.
float readXMLFloat(const char* text);

/// The pull parser behind both readers. The whole text is loaded at creation; every scan is
/// bounded by the end of the loaded text. Text without a byte-order mark stays in its bytes
/// (the wide reader widens only what it hands out); marked text is converted to char_type.
template <class char_type, class super_class>
class CXMLReaderImpl : public IIrrXMLReader<char_type, super_class>
{
public:
    using string_type =
        std::basic_string<char_type, std::char_traits<char_type>, core::SAllocator<char_type>>;

    /// Loads the text through callback (may be null: no text) and prepares the entity list.
    explicit CXMLReaderImpl(IFileReadCallBack* callback);
    ~CXMLReaderImpl() override;

    bool read() override;
    bool readToNextElement() override;
    E_XML_NODE_TYPE getNodeType() const override { return m_currentNodeType; }
    int getAttributeCount() const override { return static_cast<int>(m_attributes.size()); }
    const char_type* getAttributeName(int index) const override;
    const char_type* getAttributeValue(int index) const override;
    const char_type* getAttributeValue(const char_type* name) const override;
    const char_type* getAttributeValueSafe(const char_type* name) const override;
    int getAttributeValueAsInt(const char_type* name) const override;
    int getAttributeValueAsInt(int index) const override;
    float getAttributeValueAsFloat(const char_type* name) const override;
    float getAttributeValueAsFloat(int index) const override;
    const char_type* getNodeName() const override { return m_nodeName.c_str(); }
    const char_type* getNodeData() const override { return m_nodeName.c_str(); }
    bool isEmptyElement() const override { return m_isEmptyElement; }
    E_TEXT_FORMAT getSourceFormat() const override { return m_sourceFormat; }
    E_TEXT_FORMAT getParserFormat() const override { return m_targetFormat; }

private:
    /// One attribute of the current element: offsets of its name and value, each ended by a
    /// zero, in m_attributeText.
    struct SAttribute
    {
        std::size_t name;
        std::size_t value;
    };

    bool readFile(IFileReadCallBack* callback);
    /// The parse steps over the loaded text in its stored unit: char for unmarked text,
    /// char_type for marked text.
    template <class Unit>
    bool parseCurrentNode();
    /// Sets a text node from [start, end); false when it is at most two white-space characters.
    template <class Unit>
    bool setText(const Unit* start, const Unit* end);
    template <class Unit>
    void parseClosingXMLElement();
    template <class Unit>
    void parseUnknownElement();
    template <class Unit>
    void parseComment();
    template <class Unit>
    void parseCDATA();
    template <class Unit>
    void parseOpeningXMLElement();
    /// Appends [start, end) to out as char_type, entity references replaced when asked.
    template <class Unit>
    void append(string_type& out, const Unit* start, const Unit* end, bool replaceEntities) const;
    /// The loaded text in one unit: the cursor and the last loaded character.
    template <class Unit>
    struct SText
    {
        const Unit* cursor = nullptr;
        const Unit* end = nullptr;
    };
    /// The text read in units of Unit: char for unmarked text and for the narrow reader.
    template <class Unit>
    SText<Unit>& text()
    {
        if constexpr (std::is_same_v<Unit, char>)
        {
            return m_bytes;
        }
        else
        {
            return m_units;
        }
    }
    /// Whether p is at the end of the text (its last character or a zero).
    template <class Unit>
    bool atEnd(const Unit* p)
    {
        return p >= text<Unit>().end || *p == 0;
    }
    const SAttribute* findAttribute(const char_type* name) const;
    template <class Unit>
    static bool isWhiteSpace(Unit c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r';
    }

    void* m_textData = nullptr;
    /// Whether the text is read in bytes (always for the narrow reader) rather than char_type.
    bool m_textIsBytes = true;
    SText<char> m_bytes;
    SText<char_type> m_units;
    E_XML_NODE_TYPE m_currentNodeType = EXNT_NONE;
    E_TEXT_FORMAT m_sourceFormat = ETXF_BYTES;
    E_TEXT_FORMAT m_targetFormat;
    string_type m_nodeName;
    string_type m_emptyString;
    bool m_isEmptyElement = false;
    /// Names and values of the current element's attributes; reused from element to element.
    string_type m_attributeText;
    std::vector<SAttribute, core::SAllocator<SAttribute>> m_attributes;
};

}  // namespace ferrix::io
