// The pull parser of both XML readers, instantiated for char and wchar_t.
//
// Design: the whole text is loaded once. Text without a byte-order mark (what scene files are)
// stays in its bytes for both readers, so the wide reader holds no widened copy: it widens only
// the names, values and texts it hands out. Marked text is converted to the reader's character
// width, in place when the widths agree. The parse steps are templates over the stored unit.
// Nodes are parsed lazily on each read(). Every scan stops at the last loaded character or at a
// zero character, so an unterminated tag, comment or attribute can never lead the cursor past
// the text. The attributes of an element are kept in one reused string, without an allocation
// per name or value.

#include "CXMLReaderImpl.h"

#include "CScalarAttributes.h"
#include "attributeText.h"

#include <cstring>

namespace ferrix::io
{

float readXMLFloat(const char* text)
{
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
    {
        ++p;
    }
    if (*p == '+')
    {
        ++p;
        if (*p == '-' || *p == '+')
        {
            return 0.0f;
        }
    }
    return readAttributeNumber(p, nullptr);
}

namespace
{

// Narrows an attribute value for the number readers by keeping the low 8 bits of each
// character.
template <class char_type>
core::stringc narrowForNumber(const char_type* text)
{
    core::stringc result;
    for (const char_type* p = text; *p != 0; ++p)
    {
        result.push_back(static_cast<char>(static_cast<unsigned char>(*p & 0xff)));
    }
    return result;
}

// Each entity: the character it stands for, then its name and semicolon.
constexpr const char* ENTITIES[] = {"&amp;", "<lt;", ">gt;", "\"quot;", "'apos;"};

core::u32 readUnit(const unsigned char* p, unsigned width, bool bigEndian)
{
    core::u32 value = 0;
    for (unsigned i = 0; i < width; ++i)
    {
        const unsigned shift = bigEndian ? 8 * (width - 1 - i) : 8 * i;
        value |= static_cast<core::u32>(p[i]) << shift;
    }
    return value;
}

/// A stored unit as the reader's character: bytes are widened with sign extension.
template <class char_type, class Unit>
char_type toCharType(Unit unit)
{
    if constexpr (sizeof(Unit) == 1 && sizeof(char_type) > 1)
    {
        return static_cast<char_type>(static_cast<signed char>(unit));
    }
    else
    {
        return static_cast<char_type>(unit);
    }
}

/// The length of the entity name (with its semicolon) at p when one of ENTITIES is there,
/// reading no further than end; its character in *replacement. 0 when none is.
template <class Unit>
std::size_t matchEntity(const Unit* p, const Unit* end, char* replacement)
{
    for (const char* entity : ENTITIES)
    {
        const std::size_t length = std::strlen(entity + 1);
        if (static_cast<std::size_t>(end - p) < length)
        {
            continue;
        }
        std::size_t k = 0;
        while (k < length && p[k] == static_cast<Unit>(entity[1 + k]))
        {
            ++k;
        }
        if (k == length)
        {
            *replacement = entity[0];
            return length;
        }
    }
    return 0;
}

}  // namespace

// ---- Loading ----

template <class char_type, class super_class>
CXMLReaderImpl<char_type, super_class>::CXMLReaderImpl(IFileReadCallBack* callback)
    : m_targetFormat(sizeof(char_type) == 1 ? ETXF_UTF8 : ETXF_UTF32_LE)
{
    readFile(callback);
}

template <class char_type, class super_class>
CXMLReaderImpl<char_type, super_class>::~CXMLReaderImpl()
{
    FerrixFree(m_textData);
}

template <class char_type, class super_class>
bool CXMLReaderImpl<char_type, super_class>::readFile(IFileReadCallBack* callback)
{
    if (callback == nullptr)
    {
        return false;
    }
    const int size = callback->getSize();
    if (size < 0)
    {
        return false;
    }
    const std::size_t total = static_cast<std::size_t>(size) + 4;
    auto* data = static_cast<unsigned char*>(FerrixAlloc(total, memory::EMH_DEFAULT));
    if (callback->read(data, size) == 0)
    {
        FerrixFree(data);
        return false;
    }
    std::memset(data + size, 0, 4);

    unsigned width = 1;
    bool bigEndian = false;
    if (data[0] == 0x00 && data[1] == 0x00 && data[2] == 0xFE && data[3] == 0xFF)
    {
        m_sourceFormat = ETXF_UTF32_BE;
        width = 4;
        bigEndian = true;
    }
    else if (data[0] == 0xFF && data[1] == 0xFE && data[2] == 0x00 && data[3] == 0x00)
    {
        m_sourceFormat = ETXF_UTF32_LE;
        width = 4;
    }
    else if (data[0] == 0xFE && data[1] == 0xFF)
    {
        m_sourceFormat = ETXF_UTF16_BE;
        width = 2;
        bigEndian = true;
    }
    else if (data[0] == 0xFF && data[1] == 0xFE)
    {
        m_sourceFormat = ETXF_UTF16_LE;
        width = 2;
    }
    else
    {
        m_sourceFormat = ETXF_BYTES;
    }

    if (m_sourceFormat == ETXF_BYTES)
    {
        // The last loaded character is the final zero of the padding.
        m_textData = data;
        m_bytes.cursor = reinterpret_cast<const char*>(data);
        m_bytes.end = m_bytes.cursor + (total - 1);
        return true;
    }
    // Units after the byte-order mark, the zero padding included.
    const std::size_t count = total / width - 1;
    char_type* units = nullptr;
    if (sizeof(char_type) == width)
    {
        // Same width: convert each unit to host order in place, after the mark.
        m_textData = data;
        units = reinterpret_cast<char_type*>(data);
        for (std::size_t i = 1; i <= count; ++i)
        {
            units[i] = static_cast<char_type>(readUnit(data + i * width, width, bigEndian));
        }
        ++units;
    }
    else
    {
        units =
            static_cast<char_type*>(FerrixAlloc(count * sizeof(char_type), memory::EMH_DEFAULT));
        for (std::size_t i = 0; i < count; ++i)
        {
            const core::u32 unit = readUnit(data + (i + 1) * width, width, bigEndian);
            units[i] = sizeof(char_type) == 1
                           ? static_cast<char_type>(static_cast<unsigned char>(unit))
                           : static_cast<char_type>(unit);
        }
        FerrixFree(data);
        m_textData = units;
    }
    SText<char_type>& converted = text<char_type>();
    converted.cursor = units;
    converted.end = count > 0 ? units + (count - 1) : units;
    m_textIsBytes = sizeof(char_type) == 1;
    return true;
}

// ---- Reading nodes ----

template <class char_type, class super_class>
bool CXMLReaderImpl<char_type, super_class>::read()
{
    if (m_isEmptyElement)
    {
        m_currentNodeType = EXNT_ELEMENT_END;
        m_isEmptyElement = false;
        m_attributes.clear();
        return true;
    }
    if (m_textData == nullptr)
    {
        return false;
    }
    if (m_textIsBytes)
    {
        return !atEnd(text<char>().cursor) && parseCurrentNode<char>();
    }
    return !atEnd(text<char_type>().cursor) && parseCurrentNode<char_type>();
}

template <class char_type, class super_class>
bool CXMLReaderImpl<char_type, super_class>::readToNextElement()
{
    while (read())
    {
        if (m_currentNodeType == EXNT_ELEMENT)
        {
            return true;
        }
    }
    return false;
}

template <class char_type, class super_class>
template <class Unit>
bool CXMLReaderImpl<char_type, super_class>::parseCurrentNode()
{
    const Unit*& p = text<Unit>().cursor;
    const Unit* start = p;
    while (!atEnd(p) && *p != '<')
    {
        ++p;
    }
    if (atEnd(p))
    {
        return false;
    }
    if (p != start && setText(start, p))
    {
        return true;
    }
    ++p;
    switch (*p)
    {
        case '/':
            parseClosingXMLElement<Unit>();
            break;
        case '?':
            parseUnknownElement<Unit>();
            break;
        case '!':
            if (p < text<Unit>().end && p[1] == '[')
            {
                parseCDATA<Unit>();
            }
            else
            {
                parseComment<Unit>();
            }
            break;
        default:
            parseOpeningXMLElement<Unit>();
            break;
    }
    return true;
}

template <class char_type, class super_class>
template <class Unit>
bool CXMLReaderImpl<char_type, super_class>::setText(const Unit* start, const Unit* end)
{
    if (end - start <= 2)
    {
        bool allWhiteSpace = true;
        for (const Unit* p = start; p != end; ++p)
        {
            allWhiteSpace = allWhiteSpace && isWhiteSpace(*p);
        }
        if (allWhiteSpace)
        {
            return false;
        }
    }
    m_nodeName.clear();
    append(m_nodeName, start, end, true);
    m_currentNodeType = EXNT_TEXT;
    return true;
}

template <class char_type, class super_class>
template <class Unit>
void CXMLReaderImpl<char_type, super_class>::parseClosingXMLElement()
{
    m_currentNodeType = EXNT_ELEMENT_END;
    m_isEmptyElement = false;
    m_attributes.clear();
    const Unit*& p = text<Unit>().cursor;
    ++p;
    const Unit* start = p;
    while (!atEnd(p) && *p != '>')
    {
        ++p;
    }
    m_nodeName.clear();
    append(m_nodeName, start, p, false);
    if (!atEnd(p))
    {
        ++p;
    }
}

template <class char_type, class super_class>
template <class Unit>
void CXMLReaderImpl<char_type, super_class>::parseUnknownElement()
{
    m_currentNodeType = EXNT_UNKNOWN;
    const Unit*& p = text<Unit>().cursor;
    while (!atEnd(p) && *p != '>')
    {
        ++p;
    }
    if (!atEnd(p))
    {
        ++p;
    }
}

template <class char_type, class super_class>
template <class Unit>
void CXMLReaderImpl<char_type, super_class>::parseComment()
{
    m_currentNodeType = EXNT_COMMENT;
    const Unit*& p = text<Unit>().cursor;
    const Unit* open = p - 1;
    ++p;
    int depth = 1;
    while (depth > 0 && !atEnd(p))
    {
        if (*p == '>')
        {
            --depth;
        }
        else if (*p == '<')
        {
            ++depth;
        }
        ++p;
    }
    // The content lies between "<!--" and "-->"; a shorter construct gives the empty text.
    m_nodeName.clear();
    if (p - open > 7)
    {
        append(m_nodeName, open + 4, p - 3, false);
    }
}

template <class char_type, class super_class>
template <class Unit>
void CXMLReaderImpl<char_type, super_class>::parseCDATA()
{
    m_currentNodeType = EXNT_CDATA;
    const Unit*& p = text<Unit>().cursor;
    for (int skipped = 0; skipped < 8 && !atEnd(p); ++skipped)
    {
        ++p;
    }
    if (atEnd(p))
    {
        return;
    }
    const Unit* start = p;
    const Unit* end = text<Unit>().end;
    m_nodeName.clear();
    while (p + 2 <= end && *p != 0)
    {
        if (p[0] == ']' && p[1] == ']' && p[2] == '>')
        {
            append(m_nodeName, start, p, false);
            p += 3;
            return;
        }
        ++p;
    }
    p = end;
}

template <class char_type, class super_class>
template <class Unit>
void CXMLReaderImpl<char_type, super_class>::parseOpeningXMLElement()
{
    m_currentNodeType = EXNT_ELEMENT;
    m_isEmptyElement = false;
    m_attributes.clear();
    m_attributeText.clear();

    const Unit*& p = text<Unit>().cursor;
    const Unit* nameStart = p;
    while (!atEnd(p) && *p != '>' && !isWhiteSpace(*p))
    {
        ++p;
    }
    const Unit* nameEnd = p;

    while (!atEnd(p) && *p != '>')
    {
        if (isWhiteSpace(*p))
        {
            ++p;
            continue;
        }
        if (*p == '/')
        {
            m_isEmptyElement = true;
            ++p;
            break;
        }
        const Unit* attributeNameStart = p;
        while (!atEnd(p) && *p != '=' && !isWhiteSpace(*p))
        {
            ++p;
        }
        const Unit* attributeNameEnd = p;
        if (!atEnd(p))
        {
            ++p;
        }
        while (!atEnd(p) && *p != '"' && *p != '\'')
        {
            ++p;
        }
        if (atEnd(p))
        {
            // Unterminated attribute: the element keeps what was found and the old name.
            return;
        }
        const Unit quote = *p;
        ++p;
        const Unit* valueStart = p;
        while (!atEnd(p) && *p != quote)
        {
            ++p;
        }
        if (atEnd(p))
        {
            return;
        }
        SAttribute attribute{m_attributeText.size(), 0};
        append(m_attributeText, attributeNameStart, attributeNameEnd, false);
        m_attributeText.push_back(0);
        attribute.value = m_attributeText.size();
        append(m_attributeText, valueStart, p, true);
        m_attributeText.push_back(0);
        m_attributes.push_back(attribute);
        ++p;
    }

    if (nameEnd > nameStart && *(nameEnd - 1) == '/')
    {
        --nameEnd;
        m_isEmptyElement = true;
    }
    m_nodeName.clear();
    append(m_nodeName, nameStart, nameEnd, false);
    if (!atEnd(p))
    {
        ++p;
    }
}

template <class char_type, class super_class>
template <class Unit>
void CXMLReaderImpl<char_type, super_class>::append(string_type& out, const Unit* start,
                                                    const Unit* end, bool replaceEntities) const
{
    if constexpr (std::is_same_v<Unit, char_type>)
    {
        // Same width: the runs between entity references are copied whole.
        while (start != end)
        {
            const Unit* amp = replaceEntities ? std::char_traits<Unit>::find(
                                                    start, static_cast<std::size_t>(end - start),
                                                    static_cast<Unit>('&'))
                                              : nullptr;
            out.append(start, amp != nullptr ? amp : end);
            if (amp == nullptr)
            {
                return;
            }
            char replacement = '&';
            const std::size_t length = matchEntity(amp + 1, end, &replacement);
            out.push_back(static_cast<char_type>(replacement));
            start = amp + 1 + length;
        }
        return;
    }
    out.reserve(out.size() + static_cast<std::size_t>(end - start));
    for (const Unit* p = start; p != end; ++p)
    {
        char replacement = 0;
        const std::size_t length =
            replaceEntities && *p == '&' ? matchEntity(p + 1, end, &replacement) : 0;
        if (length > 0)
        {
            out.push_back(static_cast<char_type>(replacement));
            p += length;
        }
        else
        {
            out.push_back(toCharType<char_type>(*p));
        }
    }
}

// ---- Attributes ----

template <class char_type, class super_class>
const typename CXMLReaderImpl<char_type, super_class>::SAttribute*
CXMLReaderImpl<char_type, super_class>::findAttribute(const char_type* name) const
{
    if (name == nullptr)
    {
        return nullptr;
    }
    const std::size_t length = std::char_traits<char_type>::length(name);
    for (const SAttribute& attribute : m_attributes)
    {
        const char_type* candidate = m_attributeText.c_str() + attribute.name;
        if (attribute.value - attribute.name == length + 1 &&
            std::char_traits<char_type>::compare(candidate, name, length) == 0)
        {
            return &attribute;
        }
    }
    return nullptr;
}

template <class char_type, class super_class>
const char_type* CXMLReaderImpl<char_type, super_class>::getAttributeName(int index) const
{
    if (static_cast<unsigned int>(index) >= m_attributes.size())
    {
        return nullptr;
    }
    return m_attributeText.c_str() + m_attributes[static_cast<unsigned int>(index)].name;
}

template <class char_type, class super_class>
const char_type* CXMLReaderImpl<char_type, super_class>::getAttributeValue(int index) const
{
    if (static_cast<unsigned int>(index) >= m_attributes.size())
    {
        return nullptr;
    }
    return m_attributeText.c_str() + m_attributes[static_cast<unsigned int>(index)].value;
}

template <class char_type, class super_class>
const char_type* CXMLReaderImpl<char_type, super_class>::getAttributeValue(
    const char_type* name) const
{
    const SAttribute* attribute = findAttribute(name);
    return attribute != nullptr ? m_attributeText.c_str() + attribute->value : nullptr;
}

template <class char_type, class super_class>
const char_type* CXMLReaderImpl<char_type, super_class>::getAttributeValueSafe(
    const char_type* name) const
{
    const char_type* value = getAttributeValue(name);
    return value != nullptr ? value : m_emptyString.c_str();
}

template <class char_type, class super_class>
int CXMLReaderImpl<char_type, super_class>::getAttributeValueAsInt(const char_type* name) const
{
    return truncateToInt(getAttributeValueAsFloat(name));
}

template <class char_type, class super_class>
int CXMLReaderImpl<char_type, super_class>::getAttributeValueAsInt(int index) const
{
    return truncateToInt(getAttributeValueAsFloat(index));
}

template <class char_type, class super_class>
float CXMLReaderImpl<char_type, super_class>::getAttributeValueAsFloat(const char_type* name) const
{
    const char_type* value = getAttributeValue(name);
    return value != nullptr ? readXMLFloat(narrowForNumber(value).c_str()) : 0.0f;
}

template <class char_type, class super_class>
float CXMLReaderImpl<char_type, super_class>::getAttributeValueAsFloat(int index) const
{
    const char_type* value = getAttributeValue(index);
    return value != nullptr ? readXMLFloat(narrowForNumber(value).c_str()) : 0.0f;
}

template class CXMLReaderImpl<char, IReferenceCounted>;
template class CXMLReaderImpl<wchar_t, IReferenceCounted>;

}  // namespace ferrix::io
