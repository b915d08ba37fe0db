#pragma once

#include "ferrix/core/SAllocator.h"
#include "ferrix/io/IFileReadCallBack.h"
#include "ferrix/io/IIrrXMLReader.h"
#include "ferrix/memory/allocHooks.h"

#include <string>
#include <vector>

namespace ferrix::io
{

/// Reads one float the way strtof does in the C locale (leading white space, a sign, digits,
/// fraction, exponent in either case); 0 when nothing is readable. text must not be null.
float readXMLFloat(const char* text);

/// The pull parser behind both readers. The whole text is loaded at creation and converted to
/// char_type; every scan is bounded by the end of the loaded text.
template <class char_type, class super_class>
class CXMLReaderImpl : public IIrrXMLReader<char_type, super_class>
{
public:
    using string_type =
        std::basic_string<char_type, std::char_traits<char_type>, core::SAllocator<char_type>>;

    /// One attribute of the current element.
    struct SAttribute
    {
        string_type Name;
        string_type Value;
    };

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
    bool readFile(IFileReadCallBack* callback);
    void createSpecialCharacterList();
    bool parseCurrentNode();
    /// Sets a text node from [start, end); false when it is at most two white-space characters.
    bool setText(const char_type* start, const char_type* end);
    void parseClosingXMLElement();
    void parseUnknownElement();
    void parseComment();
    void parseCDATA();
    void parseOpeningXMLElement();
    string_type replaceSpecialCharacters(const char_type* start, const char_type* end) const;
    const SAttribute* findAttribute(const char_type* name) const;
    /// Whether p is at the end of the text (its last character or a zero).
    bool atEnd(const char_type* p) const { return p >= m_textEnd || *p == 0; }
    static bool isWhiteSpace(char_type c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r';
    }

    char_type* m_textData = nullptr;
    const char_type* m_p = nullptr;
    const char_type* m_textBegin = nullptr;
    const char_type* m_textEnd = nullptr;
    unsigned int m_textSize = 0;
    E_XML_NODE_TYPE m_currentNodeType = EXNT_NONE;
    E_TEXT_FORMAT m_sourceFormat = ETXF_BYTES;
    E_TEXT_FORMAT m_targetFormat;
    string_type m_nodeName;
    string_type m_emptyString;
    bool m_isEmptyElement = false;
    std::vector<string_type, core::SAllocator<string_type>> m_specialCharacters;
    std::vector<SAttribute, core::SAllocator<SAttribute>> m_attributes;
};

}  // namespace ferrix::io
