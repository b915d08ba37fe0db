#pragma once

#include "ferrix/core/SAllocator.h"
#include "ferrix/core/engineString.h"
#include "ferrix/core/types.h"

#include <vector>

namespace ferrix::debugger
{

/// Base of the objects whose bool variables the debugger can read and set. Construction
/// registers the object with the running debugger (CDebugger::Instance) when there is one;
/// destruction unregisters it from the debugger running then. Not copyable. Main thread only.
class CTweakable
{
public:
    CTweakable();
    virtual ~CTweakable();
    CTweakable(const CTweakable&) = delete;
    CTweakable& operator=(const CTweakable&) = delete;

    /// The name the debugger shows and finds the object by.
    virtual const char* getInstanceName() const = 0;

    /// Makes variable (not owned; it must outlive this object) readable and settable under
    /// name. A null name is ignored.
    void registerVariable(const char* name, bool& variable, const char* description);
    /// A value arriving from the debugger: stores it in the variable called name and calls
    /// onSetValue with that name. False, nothing stored, when no variable has that name.
    [[nodiscard]] bool setValue(const char* name, bool value);
    /// The value of the variable called name into value; false when there is none.
    [[nodiscard]] bool getValue(const char* name, bool& value) const;
    /// The description given for the variable called name; null when there is none.
    const char* getDescription(const char* name) const;
    /// Variables registered.
    core::u32 getVariableCount() const { return static_cast<core::u32>(m_variables.size()); }

protected:
    /// Called after setValue stored a new value in the variable called name.
    virtual void onSetValue(const char* /*name*/) {}

private:
    struct SVariable
    {
        core::stringc Name;
        core::stringc Description;
        bool* Value;
    };

    const SVariable* find(const char* name) const;

    std::vector<SVariable, core::SAllocator<SVariable>> m_variables;
};

}  // namespace ferrix::debugger
