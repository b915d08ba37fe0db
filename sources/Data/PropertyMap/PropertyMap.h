#pragma once

#include "Data/PropertyMap/Property.h"
#include "Data/PropertyMap/SimpleTypeProperty.h"
#include "Utils/memory/CustomAlloc.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class TiXmlElement;

/// The base part of every object configured by named properties. A class declares its properties
/// once per class name (DeclareProperties, run for the first object); level XML then sets them by
/// attribute name: template, defaults, overrides, in that order. The registry s_classMap keeps,
/// per class name, the class table (template "") and copies of it per template name. Main thread.
class PropertyMap
{
public:
    /// Property name to descriptor; the table owns its descriptors. Keys order as byte strings.
    using PropertyTable = std::map<std::string, std::unique_ptr<Property>>;
    /// Template name ("" for the class table) to table.
    using TemplateTables = std::map<std::string, PropertyTable>;
    /// Class name to its tables.
    using ClassMap = std::map<std::string, TemplateTables>;

    PropertyMap() = default;
    virtual ~PropertyMap() = default;

    /// Sets the class name; the text is not owned and must live as long as the program. The
    /// creator calls this before any other operation.
    void SetThisClassName(const char* className) { m_className = className; }
    /// The class name (null, after the check "m_className != 0", when not set).
    const char* GetThisClassName() const;
    /// The object's template name; empty for the class table.
    const std::string& GetTemplateName() const { return m_templateName; }

    /// Builds the class table of this class name (the "template" property, then
    /// DeclareProperties) unless the registry already holds the class name.
    void InitProperties();
    /// Enters the descriptor in the class table under the name, replacing (and deleting) an
    /// earlier one; takes ownership. A null name or descriptor, or a missing class name, enters
    /// nothing (the descriptor is deleted).
    void AddProperty(const char* name, Property* descriptor);
    /// Declares the member (of one of the nine value types) with its default.
    template <class T>
    void AddProperty(const char* name, T& member, T defaultValue)
    {
        const auto position = static_cast<std::int32_t>(reinterpret_cast<const char*>(&member) -
                                                        reinterpret_cast<const char*>(this));
        AddProperty(name,
                    new (MEMORY_HINT_DEFAULT) SimpleTypeProperty<T>(position, name, defaultValue));
    }
    /// The table of this class name and template name, created empty when missing; null (after
    /// the check "m_className != 0") without a class name. Not owned.
    PropertyTable* GetPropertyMap();
    /// Selects the template table, building it from copies of the class table on its first use;
    /// an empty name does nothing.
    void SetTemplate(const std::string& name);
    /// Runs after a new template table is filled; reports the check "false" and changes nothing.
    /// Never stops the program.
    void LoadTemplate();
    /// Sets every property to its default; the template name is kept.
    void LoadDefaultProperties();
    /// The descriptor of the name in the current table, or null. Not owned.
    Property* GetProp(const char* name);
    /// Sets each property from the attribute of its name, or to its default when the element has
    /// none; a text that is not wholly a value of the property's type gives what could be read
    /// of it and one warning naming the element's file and line, the element and the attribute.
    /// A null element does nothing.
    void LoadOverridesFromXML(const TiXmlElement* element);
    /// Parses the text into the named property, or sets its default when text is null; a name the
    /// table does not hold does nothing.
    void SetProperty(const char* name, const char* text);
    /// Appends to parent a child element (named elementName, "GameObject" when null) with every
    /// property as an attribute, in name order; a null parent does nothing.
    void SavePropertiesToXML(TiXmlElement* parent, const char* elementName);
    /// Deletes every descriptor and empties the registry.
    static void DestroyPropertyMaps();

    /// The registry of all classes.
    static ClassMap s_classMap;

protected:
    PropertyMap(const PropertyMap&) = default;
    PropertyMap& operator=(const PropertyMap&) = default;

    /// Declares the class's properties with AddProperty; runs once per class name.
    virtual void DeclareProperties() = 0;

    std::string m_templateName;
    const char* m_className = nullptr;
};
