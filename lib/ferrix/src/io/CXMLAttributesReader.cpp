#include "CXMLAttributesReader.h"

#include "ferrix/os/Printer.h"

#include <charconv>
#include <cwchar>

namespace ferrix::io
{

namespace
{

constexpr const wchar_t* DEFAULT_ELEMENT_NAME = L"attributes";

bool sameText(const wchar_t* a, const wchar_t* b)
{
    return a != nullptr && b != nullptr && std::wcscmp(a, b) == 0;
}

/// "value" followed by index in decimal.
core::stringw numberedValueName(int index)
{
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof(digits), index);
    core::stringw name(L"value");
    for (const char* p = digits; p != result.ptr; ++p)
    {
        name.push_back(static_cast<wchar_t>(*p));
    }
    return name;
}

}  // namespace

CXMLAttributesReader::CXMLAttributesReader(IXMLReader* reader, bool isCurrentElement,
                                           const wchar_t* elementName)
    : m_reader(reader), m_isCurrentElement(isCurrentElement), m_elementName(elementName)
{
}

CXMLAttributesReader::~CXMLAttributesReader() = default;

bool CXMLAttributesReader::read(IAttributes* attributes)
{
    if (attributes == nullptr || m_reader == nullptr)
    {
        return false;
    }
    attributes->clear();
    const wchar_t* elementName = m_elementName != nullptr ? m_elementName : DEFAULT_ELEMENT_NAME;
    if (m_isCurrentElement && !sameText(m_reader->getNodeName(), elementName))
    {
        return false;
    }
    // Groups opened by this read; a group end tag without an open group is ignored instead
    // of leaving the root.
    int depth = 0;
    while (m_reader->read())
    {
        switch (m_reader->getNodeType())
        {
            case EXNT_ELEMENT:
                readEntry(attributes, depth);
                break;
            case EXNT_ELEMENT_END:
                if (sameText(m_reader->getNodeName(), elementName))
                {
                    return true;
                }
                if (sameText(m_reader->getNodeName(), L"group") && depth > 0)
                {
                    attributes->pop();
                    --depth;
                }
                break;
            default:
                break;
        }
    }
    return true;
}

void CXMLAttributesReader::readEntry(IAttributes* attributes, int& depth)
{
    const core::stringc name = core::stringw2stringc(m_reader->getAttributeValue(L"name"));
    const wchar_t* value = m_reader->getAttributeValue(L"value");
    const wchar_t* text = value != nullptr ? value : L"";
    const char* n = name.c_str();
    const std::wstring_view element(m_reader->getNodeName());

    if (element == L"group")
    {
        attributes->push(n);
        ++depth;
    }
    else if (element == L"enum")
    {
        attributes->addEnum(n, core::stringw2stringc(text).c_str(), nullptr, false);
    }
    else if (element == L"string")
    {
        attributes->addString(n, text, false);
    }
    else if (element == L"stringwarray")
    {
        StringWArray strings;
        // Each value is an XML attribute of the element, so no more can be present.
        int count = m_reader->getAttributeValueAsInt(L"count");
        if (count > m_reader->getAttributeCount())
        {
            os::Printer::log("String array count runs past its values; cut", n, ELL_WARNING);
            count = m_reader->getAttributeCount();
        }
        for (int i = 0; i < count; ++i)
        {
            const wchar_t* item = m_reader->getAttributeValue(numberedValueName(i).c_str());
            strings.emplace_back(item != nullptr ? item : L"");
        }
        attributes->addArray(n, std::move(strings), false);
    }
    else if (element == L"int")
    {
        attributes->addStringAsInt(n, text, false);
    }
    else if (element == L"float")
    {
        attributes->addStringAsFloat(n, text, false);
    }
    else if (element == L"bool")
    {
        attributes->addStringAsBool(n, text, false);
    }
    else if (element == L"color")
    {
        attributes->addStringAsColor(n, text, false);
    }
    else if (element == L"colorf")
    {
        attributes->addStringAsColorf(n, text, false);
    }
    else if (element == L"binary")
    {
        attributes->addStringAsBinary(n, text, false);
    }
    else if (element == L"texture")
    {
        attributes->addStringAsTexture(n, text, false);
    }
    else if (element == L"light")
    {
        attributes->addStringAsLight(n, text, false);
    }
    else if (element == L"userPointer")
    {
        attributes->addStringAsUserPointer(n, text, false);
    }
    else if (element == L"vector2d")
    {
        attributes->addStringAsVector2d(n, text, false);
    }
    else if (element == L"vector3d")
    {
        attributes->addStringAsVector3d(n, text, false);
    }
    else if (element == L"vector4d")
    {
        attributes->addStringAsVector4d(n, text, false);
    }
    else if (element == L"vector2di")
    {
        attributes->addStringAsVector2di(n, text, false);
    }
    else if (element == L"vector3di")
    {
        attributes->addStringAsVector3di(n, text, false);
    }
    else if (element == L"vector4di")
    {
        attributes->addStringAsVector4di(n, text, false);
    }
    else if (element == L"position")
    {
        attributes->addStringAsPosition2d(n, text, false);
    }
    else if (element == L"rect")
    {
        attributes->addStringAsRect(n, text, false);
    }
    else if (element == L"matrix")
    {
        attributes->addStringAsMatrix(n, text, false);
    }
    else if (element == L"quaternion")
    {
        attributes->addStringAsQuaternion(n, text, false);
    }
    else if (element == L"box3d")
    {
        attributes->addStringAsBox3d(n, text, false);
    }
    else if (element == L"plane")
    {
        attributes->addStringAsPlane3d(n, text, false);
    }
    else if (element == L"triangle")
    {
        attributes->addStringAsTriangle3d(n, text, false);
    }
    else if (element == L"line2d")
    {
        attributes->addStringAsLine2d(n, text, false);
    }
    else if (element == L"line3d")
    {
        attributes->addStringAsLine3d(n, text, false);
    }
}

}  // namespace ferrix::io
