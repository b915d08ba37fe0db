// The pull parser of both XML readers, instantiated for char and wchar_t.
//
// Design: the whole text is loaded once and converted to the reader's character width; for a
// 32-bit source in the wide reader the loaded bytes are reused in place. Nodes are parsed lazily
// on each read(). Every scan stops at the last loaded character or at a zero character, so an
// unterminated tag, comment or attribute can never lead the cursor past the text.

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

}  // namespace

// ---- Loading ----

template <class char_type, class super_class>
CXMLReaderImpl<char_type, super_class>::CXMLReaderImpl(IFileReadCallBack* callback)
    : m_targetFormat(sizeof(char_type) == 1 ? ETXF_UTF8 : ETXF_UTF32_LE)
{
    readFile(callback);
    createSpecialCharacterList();
    m_p = m_textBegin;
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
        if constexpr (sizeof(char_type) == 1)
        {
            m_textData = reinterpret_cast<char_type*>(data);
        }
        else
        {
            m_textData = static_cast<char_type*>(
                FerrixAlloc(total * sizeof(char_type), memory::EMH_DEFAULT));
            for (std::size_t i = 0; i < total; ++i)
            {
                m_textData[i] = static_cast<char_type>(static_cast<signed char>(data[i]));
            }
            FerrixFree(data);
        }
        m_textBegin = m_textData;
        m_textSize = static_cast<unsigned int>(total);
    }
    else
    {
        // Units after the byte-order mark, the zero padding included.
        const std::size_t count = total / width - 1;
        if (sizeof(char_type) == width)
        {
            // Same width: convert each unit to host order in place, after the mark.
            m_textData = reinterpret_cast<char_type*>(data);
            for (std::size_t i = 1; i <= count; ++i)
            {
                const core::u32 unit = readUnit(data + i * width, width, bigEndian);
                m_textData[i] = static_cast<char_type>(unit);
            }
            m_textBegin = m_textData + 1;
        }
        else
        {
            m_textData = static_cast<char_type*>(
                FerrixAlloc(count * sizeof(char_type), memory::EMH_DEFAULT));
            for (std::size_t i = 0; i < count; ++i)
            {
                const core::u32 unit = readUnit(data + (i + 1) * width, width, bigEndian);
                m_textData[i] = sizeof(char_type) == 1
                                    ? static_cast<char_type>(static_cast<unsigned char>(unit))
                                    : static_cast<char_type>(unit);
            }
            FerrixFree(data);
            m_textBegin = m_textData;
        }
        m_textSize = static_cast<unsigned int>(count);
    }
    m_textEnd = m_textSize > 0 ? m_textBegin + (m_textSize - 1) : m_textBegin;
    return true;
}

template <class char_type, class super_class>
void CXMLReaderImpl<char_type, super_class>::createSpecialCharacterList()
{
    for (const char* entity : ENTITIES)
    {
        string_type text;
        for (const char* c = entity; *c != 0; ++c)
        {
            text.push_back(static_cast<char_type>(*c));
        }
        m_specialCharacters.push_back(text);
    }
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
    if (m_textData == nullptr || m_p == nullptr || atEnd(m_p))
    {
        return false;
    }
    return parseCurrentNode();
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
bool CXMLReaderImpl<char_type, super_class>::parseCurrentNode()
{
    const char_type* start = m_p;
    while (!atEnd(m_p) && *m_p != '<')
    {
        ++m_p;
    }
    if (atEnd(m_p))
    {
        return false;
    }
    if (m_p != start && setText(start, m_p))
    {
        return true;
    }
    ++m_p;
    switch (*m_p)
    {
        case '/':
            parseClosingXMLElement();
            break;
        case '?':
            parseUnknownElement();
            break;
        case '!':
            if (m_p < m_textEnd && m_p[1] == '[')
            {
                parseCDATA();
            }
            else
            {
                parseComment();
            }
            break;
        default:
            parseOpeningXMLElement();
            break;
    }
    return true;
}

template <class char_type, class super_class>
bool CXMLReaderImpl<char_type, super_class>::setText(const char_type* start, const char_type* end)
{
    if (end - start <= 2)
    {
        bool allWhiteSpace = true;
        for (const char_type* p = start; p != end; ++p)
        {
            allWhiteSpace = allWhiteSpace && isWhiteSpace(*p);
        }
        if (allWhiteSpace)
        {
            return false;
        }
    }
    m_nodeName = replaceSpecialCharacters(start, end);
    m_currentNodeType = EXNT_TEXT;
    return true;
}

template <class char_type, class super_class>
void CXMLReaderImpl<char_type, super_class>::parseClosingXMLElement()
{
    m_currentNodeType = EXNT_ELEMENT_END;
    m_isEmptyElement = false;
    m_attributes.clear();
    ++m_p;
    const char_type* start = m_p;
    while (!atEnd(m_p) && *m_p != '>')
    {
        ++m_p;
    }
    m_nodeName.assign(start, m_p);
    if (!atEnd(m_p))
    {
        ++m_p;
    }
}

template <class char_type, class super_class>
void CXMLReaderImpl<char_type, super_class>::parseUnknownElement()
{
    m_currentNodeType = EXNT_UNKNOWN;
    while (!atEnd(m_p) && *m_p != '>')
    {
        ++m_p;
    }
    if (!atEnd(m_p))
    {
        ++m_p;
    }
}

template <class char_type, class super_class>
void CXMLReaderImpl<char_type, super_class>::parseComment()
{
    m_currentNodeType = EXNT_COMMENT;
    const char_type* open = m_p - 1;
    ++m_p;
    int depth = 1;
    while (depth > 0 && !atEnd(m_p))
    {
        if (*m_p == '>')
        {
            --depth;
        }
        else if (*m_p == '<')
        {
            ++depth;
        }
        ++m_p;
    }
    // The content lies between "<!--" and "-->"; a shorter construct gives the empty text.
    if (m_p - open > 7)
    {
        m_nodeName.assign(open + 4, m_p - 3);
    }
    else
    {
        m_nodeName.clear();
    }
}

template <class char_type, class super_class>
void CXMLReaderImpl<char_type, super_class>::parseCDATA()
{
    m_currentNodeType = EXNT_CDATA;
    for (int skipped = 0; skipped < 8 && !atEnd(m_p); ++skipped)
    {
        ++m_p;
    }
    if (atEnd(m_p))
    {
        return;
    }
    const char_type* start = m_p;
    while (m_p + 2 <= m_textEnd && *m_p != 0)
    {
        if (m_p[0] == ']' && m_p[1] == ']' && m_p[2] == '>')
        {
            m_nodeName.assign(start, m_p);
            m_p += 3;
            return;
        }
        ++m_p;
    }
    m_nodeName.clear();
    m_p = m_textEnd;
}

template <class char_type, class super_class>
void CXMLReaderImpl<char_type, super_class>::parseOpeningXMLElement()
{
    m_currentNodeType = EXNT_ELEMENT;
    m_isEmptyElement = false;
    m_attributes.clear();

    const char_type* nameStart = m_p;
    while (!atEnd(m_p) && *m_p != '>' && !isWhiteSpace(*m_p))
    {
        ++m_p;
    }
    const char_type* nameEnd = m_p;

    while (!atEnd(m_p) && *m_p != '>')
    {
        if (isWhiteSpace(*m_p))
        {
            ++m_p;
            continue;
        }
        if (*m_p == '/')
        {
            m_isEmptyElement = true;
            ++m_p;
            break;
        }
        const char_type* attributeNameStart = m_p;
        while (!atEnd(m_p) && *m_p != '=' && !isWhiteSpace(*m_p))
        {
            ++m_p;
        }
        const char_type* attributeNameEnd = m_p;
        if (!atEnd(m_p))
        {
            ++m_p;
        }
        while (!atEnd(m_p) && *m_p != '"' && *m_p != '\'')
        {
            ++m_p;
        }
        if (atEnd(m_p))
        {
            // Unterminated attribute: the element keeps what was found and the old name.
            return;
        }
        const char_type quote = *m_p;
        ++m_p;
        const char_type* valueStart = m_p;
        while (!atEnd(m_p) && *m_p != quote)
        {
            ++m_p;
        }
        if (atEnd(m_p))
        {
            return;
        }
        SAttribute attribute;
        attribute.Name.assign(attributeNameStart, attributeNameEnd);
        attribute.Value = replaceSpecialCharacters(valueStart, m_p);
        m_attributes.push_back(std::move(attribute));
        ++m_p;
    }

    if (nameEnd > nameStart && *(nameEnd - 1) == '/')
    {
        --nameEnd;
        m_isEmptyElement = true;
    }
    m_nodeName.assign(nameStart, nameEnd);
    if (!atEnd(m_p))
    {
        ++m_p;
    }
}

template <class char_type, class super_class>
typename CXMLReaderImpl<char_type, super_class>::string_type
CXMLReaderImpl<char_type, super_class>::replaceSpecialCharacters(const char_type* start,
                                                                 const char_type* end) const
{
    const char_type* p = start;
    while (p != end && *p != '&')
    {
        ++p;
    }
    if (p == end)
    {
        return string_type(start, end);
    }
    string_type result(start, p);
    while (p != end)
    {
        if (*p != '&')
        {
            result.push_back(*p);
            ++p;
            continue;
        }
        bool matched = false;
        for (const string_type& entity : m_specialCharacters)
        {
            const std::size_t nameLength = entity.size() - 1;
            if (static_cast<std::size_t>(end - (p + 1)) >= nameLength &&
                entity.compare(1, nameLength, p + 1, nameLength) == 0)
            {
                result.push_back(entity[0]);
                p += 1 + nameLength;
                matched = true;
                break;
            }
        }
        if (!matched)
        {
            result.push_back('&');
            ++p;
        }
    }
    return result;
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
    const string_type wanted(name);
    for (const SAttribute& attribute : m_attributes)
    {
        if (attribute.Name == wanted)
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
    return m_attributes[static_cast<unsigned int>(index)].Name.c_str();
}

template <class char_type, class super_class>
const char_type* CXMLReaderImpl<char_type, super_class>::getAttributeValue(int index) const
{
    if (static_cast<unsigned int>(index) >= m_attributes.size())
    {
        return nullptr;
    }
    return m_attributes[static_cast<unsigned int>(index)].Value.c_str();
}

template <class char_type, class super_class>
const char_type* CXMLReaderImpl<char_type, super_class>::getAttributeValue(
    const char_type* name) const
{
    const SAttribute* attribute = findAttribute(name);
    return attribute != nullptr ? attribute->Value.c_str() : nullptr;
}

template <class char_type, class super_class>
const char_type* CXMLReaderImpl<char_type, super_class>::getAttributeValueSafe(
    const char_type* name) const
{
    const SAttribute* attribute = findAttribute(name);
    return attribute != nullptr ? attribute->Value.c_str() : m_emptyString.c_str();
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
