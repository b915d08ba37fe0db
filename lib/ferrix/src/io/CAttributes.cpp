#include "CAttributes.h"

#include "CEnumAttribute.h"
#include "CObjectAttributes.h"
#include "CStringAttribute.h"

#include <charconv>
#include <cstring>

namespace ferrix::io
{

// ---- Groups ----

CAttributes::SContext::SContext(const char* groupName, SContext* parentGroup)
    : name(groupName != nullptr ? groupName : ""), parent(parentGroup)
{
}

CAttributes::SContext::~SContext()
{
    clear();
}

void CAttributes::SContext::clear()
{
    for (SContext* child : children)
    {
        child->drop();
    }
    children.clear();
    for (IAttribute* value : values)
    {
        value->drop();
    }
    values.clear();
}

CAttributes::CAttributes(video::IVideoDriver* driver)
    : m_root("", nullptr), m_current(&m_root), m_driver(driver)
{
}

CAttributes::~CAttributes()
{
    m_root.clear();
    m_current = &m_root;
}

// ---- General ----

core::s32 CAttributes::getAttributeCount() const
{
    return static_cast<core::s32>(m_current->values.size());
}

const char* CAttributes::getAttributeName(core::s32 index) const
{
    const IAttribute* value = findByIndex(index);
    return value != nullptr ? value->Name.c_str() : nullptr;
}

E_ATTRIBUTE_KIND CAttributes::getAttributeType(const char* name) const
{
    const IAttribute* value = findByName(name);
    return value != nullptr ? value->getType() : EAK_UNKNOWN;
}

E_ATTRIBUTE_KIND CAttributes::getAttributeType(core::s32 index) const
{
    const IAttribute* value = findByIndex(index);
    return value != nullptr ? value->getType() : EAK_UNKNOWN;
}

const wchar_t* CAttributes::getAttributeTypeString(const char* name) const
{
    const IAttribute* value = findByName(name);
    return value != nullptr ? value->getTypeString() : L"unknown";
}

const wchar_t* CAttributes::getAttributeTypeString(core::s32 index) const
{
    const IAttribute* value = findByIndex(index);
    return value != nullptr ? value->getTypeString() : L"unknown";
}

bool CAttributes::existsAttribute(const char* name) const
{
    return findByName(name) != nullptr;
}

core::s32 CAttributes::findAttribute(const char* name) const
{
    if (name == nullptr)
    {
        return -1;
    }
    const std::size_t length = std::strlen(name);
    const auto& values = m_current->values;
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        const core::stringc& candidate = values[i]->Name;
        if (candidate.size() == length && std::memcmp(candidate.data(), name, length) == 0)
        {
            return static_cast<core::s32>(i);
        }
    }
    return -1;
}

void CAttributes::clear()
{
    m_root.clear();
    m_current = &m_root;
}

void CAttributes::push(const char* name)
{
    enterGroup(core::stringc(name != nullptr ? name : ""));
}

void CAttributes::push(const char* name, core::s32 number)
{
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof(digits), number);
    core::stringc groupName(name != nullptr ? name : "");
    groupName.append(digits, result.ptr);
    enterGroup(groupName);
}

void CAttributes::push(core::s32 number)
{
    push("group", number);
}

void CAttributes::pop()
{
    // The root has no parent: a pop there is a caller's imbalance and is ignored.
    if (m_current->parent != nullptr)
    {
        m_current = m_current->parent;
    }
}

core::s32 CAttributes::getGroupsCount() const
{
    return static_cast<core::s32>(m_current->children.size());
}

void CAttributes::setGroup(core::u32 index)
{
    if (index < m_current->children.size())
    {
        m_current = m_current->children[index];
    }
}

const core::stringc& CAttributes::getGroupName() const
{
    return m_current->name;
}

void CAttributes::enterGroup(const core::stringc& name)
{
    for (SContext* child : m_current->children)
    {
        if (child->name == name)
        {
            m_current = child;
            return;
        }
    }
    SContext* child = new (memory::EMH_DEFAULT) SContext(name.c_str(), m_current);
    m_current->children.push_back(child);
    m_current = child;
}

IAttribute* CAttributes::findByName(const char* name) const
{
    const core::s32 index = findAttribute(name);
    return index >= 0 ? m_current->values[static_cast<std::size_t>(index)] : nullptr;
}

IAttribute* CAttributes::findByIndex(core::s32 index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_current->values.size())
    {
        return nullptr;
    }
    return m_current->values[static_cast<std::size_t>(index)];
}

void CAttributes::append(IAttribute* value)
{
    m_current->values.push_back(value);
}

void CAttributes::appendFromText(IAttribute* value, const wchar_t* text)
{
    append(value);
    value->setString(text != nullptr ? text : L"");
}

void CAttributes::removeAt(std::size_t index)
{
    auto& values = m_current->values;
    IAttribute* value = values[index];
    values.erase(values.begin() + static_cast<std::ptrdiff_t>(index));
    value->drop();
}

// ---- Strings ----

void CAttributes::addString(const char* name, const char* text, bool readOnly)
{
    append(new (memory::EMH_DEFAULT) CStringAttribute(name, text, readOnly));
}

template <class Char>
void CAttributes::setStringAttribute(const char* name, const Char* text)
{
    const core::s32 index = findAttribute(name);
    if (index >= 0)
    {
        if (text != nullptr)
        {
            m_current->values[static_cast<std::size_t>(index)]->setString(text);
        }
        else
        {
            removeAt(static_cast<std::size_t>(index));
        }
        return;
    }
    if (text != nullptr)
    {
        append(new (memory::EMH_DEFAULT) CStringAttribute(name, text, false));
    }
}

void CAttributes::setAttribute(const char* name, const char* text)
{
    setStringAttribute(name, text);
}

core::stringc CAttributes::getString(const char* name) const
{
    const IAttribute* value = findByName(name);
    return value != nullptr ? value->getString() : core::stringc();
}

void CAttributes::getString(const char* name, char* buffer) const
{
    if (buffer == nullptr)
    {
        return;
    }
    const core::stringc text = getString(name);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
}

core::stringc CAttributes::getString(core::s32 index) const
{
    const IAttribute* value = findByIndex(index);
    return value != nullptr ? value->getString() : core::stringc();
}

void CAttributes::setAttribute(core::s32 index, const char* text)
{
    if (IAttribute* value = findByIndex(index))
    {
        value->setString(text);
    }
}

void CAttributes::addString(const char* name, const wchar_t* text, bool readOnly)
{
    append(new (memory::EMH_DEFAULT) CStringAttribute(name, text, readOnly));
}

void CAttributes::setAttribute(const char* name, const wchar_t* text)
{
    setStringAttribute(name, text);
}

core::stringw CAttributes::getStringW(const char* name) const
{
    const IAttribute* value = findByName(name);
    return value != nullptr ? value->getStringW() : core::stringw();
}

void CAttributes::getStringW(const char* name, wchar_t* buffer) const
{
    if (buffer == nullptr)
    {
        return;
    }
    const core::stringw text = getStringW(name);
    std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}

core::stringw CAttributes::getStringW(core::s32 index) const
{
    const IAttribute* value = findByIndex(index);
    return value != nullptr ? value->getStringW() : core::stringw();
}

void CAttributes::setAttribute(core::s32 index, const wchar_t* text)
{
    if (IAttribute* value = findByIndex(index))
    {
        value->setString(text);
    }
}

// ---- Binary ----

void CAttributes::addBinary(const char* name, void* data, core::s32 size, bool readOnly)
{
    append(new (memory::EMH_DEFAULT) CBinaryAttribute(name, data, size, readOnly));
}

void CAttributes::addStringAsBinary(const char* name, const wchar_t* text, bool readOnly)
{
    appendFromText(new (memory::EMH_DEFAULT) CBinaryAttribute(name, nullptr, 0, readOnly), text);
}

void CAttributes::setAttribute(const char* name, void* data, core::s32 size)
{
    if (IAttribute* value = findByName(name))
    {
        value->setBinary(data, size);
        return;
    }
    append(new (memory::EMH_DEFAULT) CBinaryAttribute(name, data, size, false));
}

void CAttributes::getBinaryData(const char* name, void* buffer, core::s32 maxSize) const
{
    if (const IAttribute* value = findByName(name))
    {
        value->getBinary(buffer, maxSize);
    }
}

void CAttributes::getBinaryData(core::s32 index, void* buffer, core::s32 maxSize) const
{
    if (const IAttribute* value = findByIndex(index))
    {
        value->getBinary(buffer, maxSize);
    }
}

void CAttributes::setAttribute(core::s32 index, void* data, core::s32 size)
{
    if (IAttribute* value = findByIndex(index))
    {
        value->setBinary(data, size);
    }
}

// ---- Arrays ----

void CAttributes::addArray(const char* name, StringWArray value, bool readOnly)
{
    append(new (memory::EMH_DEFAULT) CStringWArrayAttribute(name, std::move(value), readOnly));
}

void CAttributes::setAttribute(const char* name, StringWArray value)
{
    if (IAttribute* found = findByName(name))
    {
        found->setArray(std::move(value));
        return;
    }
    append(new (memory::EMH_DEFAULT) CStringWArrayAttribute(name, std::move(value), false));
}

StringWArray CAttributes::getArray(const char* name) const
{
    const IAttribute* value = findByName(name);
    return value != nullptr ? value->getArray() : StringWArray();
}

StringWArray CAttributes::getArray(core::s32 index) const
{
    const IAttribute* value = findByIndex(index);
    return value != nullptr ? value->getArray() : StringWArray();
}

void CAttributes::setAttribute(core::s32 index, StringWArray value)
{
    if (IAttribute* found = findByIndex(index))
    {
        found->setArray(std::move(value));
    }
}

// ---- Enumerations ----

void CAttributes::addEnum(const char* name, const char* value, const char* const* literals,
                          bool readOnly)
{
    append(new (memory::EMH_DEFAULT) CEnumAttribute(name, value, literals, readOnly));
}

void CAttributes::addEnum(const char* name, core::s32 index, const char* const* literals,
                          bool readOnly)
{
    addEnum(name, "", literals, readOnly);
    m_current->values.back()->setInt(index);
}

void CAttributes::setAttribute(const char* name, const char* value, const char* const* literals)
{
    if (IAttribute* found = findByName(name))
    {
        found->setEnum(value, literals);
        return;
    }
    append(new (memory::EMH_DEFAULT) CEnumAttribute(name, value, literals, false));
}

const char* CAttributes::getEnum(const char* name) const
{
    const IAttribute* value = findByName(name);
    return value != nullptr ? value->getEnum() : nullptr;
}

core::s32 CAttributes::enumIndex(const IAttribute* value, const char* const* literals) const
{
    if (value == nullptr || literals == nullptr)
    {
        return -1;
    }
    const char* text = value->getEnum();
    if (text == nullptr)
    {
        return -1;
    }
    for (core::s32 i = 0; literals[i] != nullptr; ++i)
    {
        if (std::strcmp(literals[i], text) == 0)
        {
            return i;
        }
    }
    return -1;
}

core::s32 CAttributes::getEnum(const char* name, const char* const* literals) const
{
    return enumIndex(findByName(name), literals);
}

core::s32 CAttributes::getEnum(core::s32 index, const char* const* literals) const
{
    return enumIndex(findByIndex(index), literals);
}

const char* CAttributes::getEnum(core::s32 index) const
{
    const IAttribute* value = findByIndex(index);
    return value != nullptr ? value->getEnum() : nullptr;
}

void CAttributes::getAttributeEnumerationLiteralsOfEnumeration(const char* name,
                                                               EnumLiteralArray& outLiterals) const
{
    const IAttribute* value = findByName(name);
    if (value != nullptr && value->getType() == EAK_ENUM)
    {
        const auto& literals = static_cast<const CEnumAttribute*>(value)->EnumLiterals;
        outLiterals.assign(literals.begin(), literals.end());
    }
}

void CAttributes::getAttributeEnumerationLiteralsOfEnumeration(core::s32 index,
                                                               EnumLiteralArray& outLiterals) const
{
    const IAttribute* value = findByIndex(index);
    if (value != nullptr && value->getType() == EAK_ENUM)
    {
        const auto& literals = static_cast<const CEnumAttribute*>(value)->EnumLiterals;
        outLiterals.assign(literals.begin(), literals.end());
    }
}

void CAttributes::setAttribute(core::s32 index, const char* value, const char* const* literals)
{
    if (IAttribute* found = findByIndex(index))
    {
        found->setEnum(value, literals);
    }
}

}  // namespace ferrix::io
