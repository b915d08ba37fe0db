#pragma once

#include "ferrix/core/SAllocator.h"
#include "ferrix/core/engineString.h"
#include "ferrix/core/types.h"
#include "ferrix/video/SColor.h"

#include <map>
#include <string>
#include <vector>

namespace ferrix::io
{
class IAttributes;
class IWriteFile;
class IXMLWriter;
}  // namespace ferrix::io

namespace ferrix::debugger
{

/// Base of the objects whose member variables the remote debugger lists, reads and sets by
/// name. Construction registers the object with the running debugger (CDebugger::Instance)
/// when there is one; destruction unregisters it from the debugger running then. Values travel
/// as attribute XML documents. Not copyable. Main thread only.
class CTweakable
{
public:
    /// One registered variable: its attribute type code (E_ATTRIBUTE_KIND), its address in the
    /// derived object (not owned) and the texts shown with it.
    struct SMapping
    {
        core::u32 Type = 0;
        void* Pointer = nullptr;
        core::stringc Range;
        core::stringc Desc;
    };
    /// A named group of variables, in registration order, and its subgroups.
    struct SGroup
    {
        core::stringc Name;
        std::vector<core::stringc, core::SAllocator<core::stringc>> Variables;
        std::vector<SGroup, core::SAllocator<SGroup>> Groups;
    };
    using ByteArray = std::vector<core::u8, core::SAllocator<core::u8>>;

    CTweakable();
    virtual ~CTweakable();
    CTweakable(const CTweakable&) = delete;
    CTweakable& operator=(const CTweakable&) = delete;

    /// The name the debugger shows and finds the object by; InstanceName unless overridden.
    virtual const char* getInstanceName() const { return InstanceName.c_str(); }
    /// The text of the last tweaker file loaded; empty until then.
    virtual const ByteArray& getXML() const { return XMLText; }
    /// Writes the values document (XML header, "attributes" with one element per variable)
    /// into file; nothing for a null file.
    virtual void writeValues(io::IWriteFile* file);

    /// Makes variable (not owned; it must outlive this object) readable and settable under
    /// name. Registering a name again moves it to the new variable, keeping its position and
    /// clearing its range; a null name is ignored.
    void registerVariable(const char* name, bool& variable, const char* description = "");
    void registerVariable(const char* name, core::s32& variable, const char* description = "");
    void registerVariable(const char* name, core::f32& variable, const char* description = "");
    void registerVariable(const char* name, video::SColor& variable, const char* description = "");
    void registerVariable(const char* name, core::stringc& variable, const char* description = "");

    /// Stores every value of a values document (size bytes at document, any group depth) in
    /// the variable of the same name, calling onSetValue for each in document order; the
    /// document's root string "Tweakable" renames the instance when not empty. False, logged,
    /// when the document cannot be read.
    [[nodiscard]] bool setValues(const void* document, core::u32 size);
    /// Loads a tweaker file: takes its "Tweakable" name, keeps its text for getXML and, with
    /// apply, stores its values as setValues does. False when it cannot be opened or read.
    [[nodiscard]] bool loadXML(const char* path, bool apply);
    /// A bool arriving by name: stores it and calls onSetValue. False, nothing stored, when no
    /// bool variable has that name.
    [[nodiscard]] bool setValue(const char* name, bool value);
    /// The value of the bool variable called name; false when there is none.
    [[nodiscard]] bool getValue(const char* name, bool& value) const;
    /// The description given for the variable called name; null when there is none.
    const char* getDescription(const char* name) const;
    /// Variables registered.
    core::u32 getVariableCount() const { return static_cast<core::u32>(Mappings.size()); }

protected:
    /// Called after a value arriving from the debugger was stored in the variable called name.
    virtual void onSetValue(const char* /*name*/) {}

    /// The name shown when getInstanceName is not overridden.
    core::stringc InstanceName;

private:
    void registerMapping(const char* name, core::u32 type, void* pointer, const char* description);
    void writeGroup(const SGroup& group, io::IXMLWriter& writer, bool asElement);
    /// Applies the values of the attribute set's current group and its subgroups.
    void loadGroup(io::IAttributes& attributes, bool apply);
    /// Reads a document into a fresh attribute set at its root; false when it is unreadable.
    bool readDocument(const void* document, core::u32 size, const char* name, bool apply);

    std::map<std::string, SMapping> Mappings;
    SGroup Root;
    SGroup* CurrentGroup = &Root;
    ByteArray XMLText;
};

}  // namespace ferrix::debugger
