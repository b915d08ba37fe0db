// Variables exposed to the remote debugger. Documents arriving from the network go through the
// engine's XML reader into an attribute set; only names that match a registered variable are
// stored, each through the type it was registered with, so a document can never write beyond a
// variable or change its type.
#include "ferrix/debugger/CTweakable.h"

#include "ferrix/debugger/CDebugger.h"
#include "ferrix/io/IIrrXMLReader.h"
#include "ferrix/io/IReadFile.h"
#include "ferrix/io/IXMLWriter.h"
#include "ferrix/memory/allocHooks.h"
#include "ferrix/os/Printer.h"
#include "io/CAttributes.h"
#include "io/CXMLAttributesReader.h"

namespace ferrix::debugger
{
namespace
{

/// The element name of each registrable type code.
const wchar_t* typeName(core::u32 type)
{
    switch (type)
    {
        case io::EAK_INT:
            return L"int";
        case io::EAK_FLOAT:
            return L"float";
        case io::EAK_STRING:
            return L"string";
        case io::EAK_BOOL:
            return L"bool";
        default:
            return L"color";
    }
}

/// The attribute text of the variable behind mapping.
core::stringw valueText(const CTweakable::SMapping& mapping, io::IAttributes& scratch)
{
    scratch.clear();
    switch (mapping.Type)
    {
        case io::EAK_INT:
            scratch.addInt("v", *static_cast<core::s32*>(mapping.Pointer));
            break;
        case io::EAK_FLOAT:
            scratch.addFloat("v", *static_cast<core::f32*>(mapping.Pointer));
            break;
        case io::EAK_STRING:
            scratch.addString("v", static_cast<core::stringc*>(mapping.Pointer)->c_str());
            break;
        case io::EAK_BOOL:
            scratch.addBool("v", *static_cast<bool*>(mapping.Pointer));
            break;
        default:
            scratch.addColor("v", *static_cast<video::SColor*>(mapping.Pointer));
            break;
    }
    return scratch.getStringW(0);
}

/// Stores the attribute at index, converted to the mapping's type, in the variable.
void store(const CTweakable::SMapping& mapping, const io::IAttributes& attributes, core::s32 index)
{
    switch (mapping.Type)
    {
        case io::EAK_INT:
            *static_cast<core::s32*>(mapping.Pointer) = attributes.getInt(index);
            break;
        case io::EAK_FLOAT:
            *static_cast<core::f32*>(mapping.Pointer) = attributes.getFloat(index);
            break;
        case io::EAK_STRING:
            *static_cast<core::stringc*>(mapping.Pointer) = attributes.getString(index);
            break;
        case io::EAK_BOOL:
            *static_cast<bool*>(mapping.Pointer) = attributes.getBool(index);
            break;
        default:
            *static_cast<video::SColor*>(mapping.Pointer) = attributes.getColor(index);
            break;
    }
}

}  // namespace

CTweakable::CTweakable()
{
    if (CDebugger::Instance != nullptr)
    {
        CDebugger::Instance->registerTweakable(this);
    }
}

CTweakable::~CTweakable()
{
    // The debugger running now: one that has gone since registration has no list to leave.
    if (CDebugger::Instance != nullptr)
    {
        CDebugger::Instance->unregisterTweakable(this);
    }
}

// ---- Registration ----

void CTweakable::registerVariable(const char* name, bool& variable, const char* description)
{
    registerMapping(name, io::EAK_BOOL, &variable, description);
}

void CTweakable::registerVariable(const char* name, core::s32& variable, const char* description)
{
    registerMapping(name, io::EAK_INT, &variable, description);
}

void CTweakable::registerVariable(const char* name, core::f32& variable, const char* description)
{
    registerMapping(name, io::EAK_FLOAT, &variable, description);
}

void CTweakable::registerVariable(const char* name, video::SColor& variable,
                                  const char* description)
{
    registerMapping(name, io::EAK_COLOR, &variable, description);
}

void CTweakable::registerVariable(const char* name, core::stringc& variable,
                                  const char* description)
{
    registerMapping(name, io::EAK_STRING, &variable, description);
}

void CTweakable::registerMapping(const char* name, core::u32 type, void* pointer,
                                 const char* description)
{
    if (name == nullptr)
    {
        return;
    }
    const auto [mapping, added] = Mappings.try_emplace(name);
    if (added)
    {
        CurrentGroup->Variables.emplace_back(name);
    }
    mapping->second = {type, pointer, core::stringc(),
                       core::stringc(description != nullptr ? description : "")};
}

// ---- Values document ----

void CTweakable::writeValues(io::IWriteFile* file)
{
    const boost::intrusive_ptr<io::IXMLWriter> writer = io::createXMLWriter(file);
    if (file == nullptr || writer == nullptr)
    {
        return;
    }
    writer->writeXMLHeader();
    writer->writeElement(L"attributes", false);
    writer->writeLineBreak();
    writeGroup(Root, *writer, false);
    writer->writeClosingTag(L"attributes");
    writer->writeLineBreak();
}

void CTweakable::writeGroup(const SGroup& group, io::IXMLWriter& writer, bool asElement)
{
    if (asElement)
    {
        writer.writeElement(L"group", false, L"name",
                            core::stringc2stringw(group.Name.c_str()).c_str());
        writer.writeLineBreak();
    }
    const auto scratch = adopt<io::IAttributes>(new (memory::EMH_DEFAULT) io::CAttributes());
    for (const core::stringc& name : group.Variables)
    {
        const auto found = Mappings.find(name.c_str());
        if (found == Mappings.end())
        {
            continue;
        }
        const SMapping& mapping = found->second;
        writer.writeElement(typeName(mapping.Type), true, L"name",
                            core::stringc2stringw(name.c_str()).c_str(), L"value",
                            valueText(mapping, *scratch).c_str(), L"range",
                            core::stringc2stringw(mapping.Range.c_str()).c_str(), L"desc",
                            core::stringc2stringw(mapping.Desc.c_str()).c_str());
    }
    for (const SGroup& child : group.Groups)
    {
        writeGroup(child, writer, true);
    }
    if (asElement)
    {
        writer.writeClosingTag(L"group");
        writer.writeLineBreak();
    }
}

bool CTweakable::setValues(const void* document, core::u32 size)
{
    return readDocument(document, size, "TweakableXML", true);
}

bool CTweakable::loadXML(const char* path, bool apply)
{
    const boost::intrusive_ptr<io::IReadFile> file = io::createReadFile(path);
    if (file == nullptr)
    {
        return false;
    }
    ByteArray text(static_cast<std::size_t>(file->getSize()));
    if (file->read(text.data(), static_cast<core::u32>(text.size())) !=
            static_cast<core::s32>(text.size()) ||
        !readDocument(text.data(), static_cast<core::u32>(text.size()), path, apply))
    {
        os::Printer::logf(ELL_ERROR, "tweakable: cannot read tweaker file %s", path);
        return false;
    }
    XMLText = std::move(text);
    return true;
}

bool CTweakable::readDocument(const void* document, core::u32 size, const char* name, bool apply)
{
    // The reader only reads the bytes; the memory file neither frees nor writes them.
    const boost::intrusive_ptr<io::IReadFile> file =
        io::createMemoryReadFile(const_cast<void*>(document), static_cast<long>(size), name, false);
    const boost::intrusive_ptr<io::IXMLReader> reader =
        file != nullptr ? io::createIXMLReader(file.get()) : nullptr;
    const auto attributes = adopt<io::IAttributes>(new (memory::EMH_DEFAULT) io::CAttributes());
    io::CXMLAttributesReader attributesReader(reader.get(), false, nullptr);
    if (reader == nullptr || !attributesReader.read(attributes.get()))
    {
        os::Printer::logf(ELL_ERROR, "tweakable %s: %s is not an attribute document",
                          getInstanceName(), name);
        return false;
    }
    while (!attributes->getGroupName().empty())
    {
        attributes->pop();
    }
    const core::stringc instance = attributes->getString("Tweakable");
    if (!instance.empty())
    {
        InstanceName = instance;
    }
    loadGroup(*attributes, apply);
    return true;
}

void CTweakable::loadGroup(io::IAttributes& attributes, bool apply)
{
    if (apply)
    {
        for (core::s32 i = 0; i < attributes.getAttributeCount(); ++i)
        {
            const char* name = attributes.getAttributeName(i);
            const auto found = Mappings.find(name);
            if (found == Mappings.end())
            {
                continue;
            }
            store(found->second, attributes, i);
            onSetValue(found->first.c_str());
        }
    }
    for (core::s32 group = 0; group < attributes.getGroupsCount(); ++group)
    {
        attributes.setGroup(static_cast<core::u32>(group));
        loadGroup(attributes, apply);
        attributes.pop();
    }
}

// ---- Single values ----

bool CTweakable::setValue(const char* name, bool value)
{
    const auto found = name != nullptr ? Mappings.find(name) : Mappings.end();
    if (found == Mappings.end() || found->second.Type != io::EAK_BOOL)
    {
        return false;
    }
    *static_cast<bool*>(found->second.Pointer) = value;
    onSetValue(found->first.c_str());
    return true;
}

bool CTweakable::getValue(const char* name, bool& value) const
{
    const auto found = name != nullptr ? Mappings.find(name) : Mappings.end();
    if (found == Mappings.end() || found->second.Type != io::EAK_BOOL)
    {
        return false;
    }
    value = *static_cast<const bool*>(found->second.Pointer);
    return true;
}

const char* CTweakable::getDescription(const char* name) const
{
    const auto found = name != nullptr ? Mappings.find(name) : Mappings.end();
    return found != Mappings.end() ? found->second.Desc.c_str() : nullptr;
}

}  // namespace ferrix::debugger
