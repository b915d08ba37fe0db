#include "CXMLAttributesWriter.h"

#include <charconv>

namespace ferrix::io
{

namespace
{

constexpr const wchar_t* DEFAULT_WRITTEN_ELEMENT_NAME = L"attributes";

core::stringw decimalText(int value)
{
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof(digits), value);
    core::stringw text;
    for (const char* p = digits; p != result.ptr; ++p)
    {
        text.push_back(static_cast<wchar_t>(*p));
    }
    return text;
}

}  // namespace

CXMLAttributesWriter::CXMLAttributesWriter(IXMLWriter* writer, bool writeHeader,
                                           const wchar_t* elementName)
    : m_writer(writer), m_writeHeader(writeHeader), m_elementName(elementName)
{
}

CXMLAttributesWriter::~CXMLAttributesWriter() = default;

bool CXMLAttributesWriter::write(IAttributes* attributes)
{
    if (m_writer == nullptr || attributes == nullptr)
    {
        return true;
    }
    if (m_writeHeader)
    {
        m_writer->writeXMLHeader();
    }
    const wchar_t* elementName =
        m_elementName != nullptr ? m_elementName : DEFAULT_WRITTEN_ELEMENT_NAME;
    m_writer->writeElement(elementName, false);
    m_writer->writeLineBreak();
    writeGroup(attributes);
    m_writer->writeClosingTag(elementName);
    m_writer->writeLineBreak();
    return true;
}

void CXMLAttributesWriter::writeGroup(IAttributes* attributes)
{
    const core::stringc groupName = attributes->getGroupName();
    if (!groupName.empty())
    {
        m_writer->writeElement(L"group", false, L"name",
                               core::stringc2stringw(groupName.c_str()).c_str());
        m_writer->writeLineBreak();
    }

    const core::s32 count = attributes->getAttributeCount();
    for (core::s32 i = 0; i < count; ++i)
    {
        const core::stringw name = core::stringc2stringw(attributes->getAttributeName(i));
        if (attributes->getAttributeType(i) == EAK_STRINGWARRAY)
        {
            const StringWArray strings = attributes->getArray(i);
            IXMLWriter::StringArray names;
            IXMLWriter::StringArray values;
            names.emplace_back(L"name");
            values.push_back(name);
            names.emplace_back(L"count");
            values.push_back(decimalText(static_cast<int>(strings.size())));
            for (std::size_t k = 0; k < strings.size(); ++k)
            {
                names.push_back(L"value" + decimalText(static_cast<int>(k)));
                values.push_back(strings[k]);
            }
            m_writer->writeElement(attributes->getAttributeTypeString(i), true, names, values);
        }
        else
        {
            m_writer->writeElement(attributes->getAttributeTypeString(i), true, L"name",
                                   name.c_str(), L"value", attributes->getStringW(i).c_str());
        }
        m_writer->writeLineBreak();
    }

    const core::s32 groups = attributes->getGroupsCount();
    for (core::s32 j = 0; j < groups; ++j)
    {
        attributes->setGroup(static_cast<core::u32>(j));
        writeGroup(attributes);
        attributes->pop();
    }

    if (!groupName.empty())
    {
        m_writer->writeClosingTag(L"group");
        m_writer->writeLineBreak();
    }
}

}  // namespace ferrix::io
