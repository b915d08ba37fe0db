#include "Data/PropertyMap/PropertyMap.h"

#include "Utils/Assert.h"

#include "ferrix/os/Printer.h"

#include <tinyxml.h>

PropertyMap::ClassMap PropertyMap::s_classMap;

const char* PropertyMap::GetThisClassName() const
{
    ASSERT(m_className != 0);
    return m_className;
}

void PropertyMap::InitProperties()
{
    ASSERT(m_className != 0);
    if (m_className == nullptr || s_classMap.contains(m_className))
    {
        return;
    }
    AddProperty("template", m_templateName, std::string());
    DeclareProperties();
}

void PropertyMap::AddProperty(const char* name, Property* descriptor)
{
    std::unique_ptr<Property> owned(descriptor);
    ASSERT(m_className != 0);
    if (m_className == nullptr || name == nullptr || owned == nullptr)
    {
        return;
    }
    // Always the class table, whatever the object's template; a redeclared name replaces (and
    // deletes) the earlier descriptor.
    s_classMap[m_className][""][name] = std::move(owned);
}

PropertyMap::PropertyTable* PropertyMap::GetPropertyMap()
{
    ASSERT(m_className != 0);
    if (m_className == nullptr)
    {
        return nullptr;
    }
    return &s_classMap[m_className][m_templateName];
}

void PropertyMap::SetTemplate(const std::string& name)
{
    ASSERT(m_className != 0);
    if (m_className == nullptr || name.empty())
    {
        return;
    }
    m_templateName = name;
    TemplateTables& tables = s_classMap[m_className];
    PropertyTable& templateTable = tables[name];
    if (!templateTable.empty())
    {
        // Built by an earlier object of this class and shared since.
        return;
    }
    for (const auto& [propertyName, descriptor] : tables[""])
    {
        templateTable[propertyName].reset(descriptor->Clone());
    }
    LoadTemplate();
}

void PropertyMap::LoadTemplate()
{
    // Template data files are not supported: a template holds the class defaults as they were
    // when it was first used. The report marks it, but must never stop a level from loading.
    ReportAssertFailureNoStop("false", __FILE__, __LINE__);
}

void PropertyMap::LoadDefaultProperties()
{
    PropertyTable* table = GetPropertyMap();
    if (table == nullptr)
    {
        return;
    }
    // The "template" property resets the template name with the rest; the object keeps its own.
    const std::string templateName = m_templateName;
    for (const auto& entry : *table)
    {
        entry.second->SetToDefaultValue(this);
    }
    m_templateName = templateName;
}

Property* PropertyMap::GetProp(const char* name)
{
    PropertyTable* table = name != nullptr ? GetPropertyMap() : nullptr;
    if (table == nullptr)
    {
        return nullptr;
    }
    const auto found = table->find(name);
    return found != table->end() ? found->second.get() : nullptr;
}

void PropertyMap::LoadOverridesFromXML(const TiXmlElement* element)
{
    if (element == nullptr)
    {
        return;
    }
    PropertyTable* table = GetPropertyMap();
    if (table == nullptr)
    {
        return;
    }
    // The walk stays on the table it started with; each name is looked up again in the table of
    // the template name at that moment, which the "template" attribute itself may change. Lookups
    // only ever add whole tables, never entries, so the walk's table is not disturbed.
    for (const auto& entry : *table)
    {
        const char* text = element->Attribute(entry.first.c_str());
        Property* descriptor = GetProp(entry.first.c_str());
        if (descriptor == nullptr)
        {
            continue;
        }
        if (text == nullptr)
        {
            descriptor->SetToDefaultValue(this);
        }
        else if (!descriptor->FromString(this, text))
        {
            // Damage in a file: the property keeps what could be read of it, as level files
            // expect, and the line names the file, the element and the attribute.
            const TiXmlDocument* document = element->GetDocument();
            const char* name = element->Attribute("name");
            ferrix::os::Printer::logf(
                ferrix::ELL_WARNING,
                "%s line %d: element %s \"%s\": attribute \"%s\" cannot take \"%.40s\"; it "
                "reads as \"%s\"",
                document != nullptr ? document->Value() : "(no file)", element->Row(),
                element->Value(), name != nullptr ? name : "", entry.first.c_str(), text,
                descriptor->ToString(this).c_str());
        }
    }
}

void PropertyMap::SetProperty(const char* name, const char* text)
{
    Property* descriptor = GetProp(name);
    if (descriptor == nullptr)
    {
        return;
    }
    if (text == nullptr)
    {
        descriptor->SetToDefaultValue(this);
    }
    else
    {
        // A script's value is taken as far as it reads.
        (void)descriptor->FromString(this, text);
    }
}

void PropertyMap::SavePropertiesToXML(TiXmlElement* parent, const char* elementName)
{
    if (parent == nullptr)
    {
        return;
    }
    auto* element = new TiXmlElement(elementName != nullptr ? elementName : "GameObject");
    if (PropertyTable* table = GetPropertyMap())
    {
        for (const auto& [name, descriptor] : *table)
        {
            element->SetAttribute(name, descriptor->ToString(this));
        }
    }
    // The parent takes ownership.
    parent->LinkEndChild(element);
}

void PropertyMap::DestroyPropertyMaps()
{
    s_classMap.clear();
}
