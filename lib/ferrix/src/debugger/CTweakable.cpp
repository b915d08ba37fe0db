#include "ferrix/debugger/CTweakable.h"

#include "ferrix/debugger/CDebugger.h"

namespace ferrix::debugger
{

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

void CTweakable::registerVariable(const char* name, bool& variable, const char* description)
{
    if (name == nullptr)
    {
        return;
    }
    m_variables.push_back(
        {core::stringc(name), core::stringc(description != nullptr ? description : ""), &variable});
}

bool CTweakable::setValue(const char* name, bool value)
{
    const SVariable* variable = find(name);
    if (variable == nullptr)
    {
        return false;
    }
    *variable->Value = value;
    onSetValue(variable->Name.c_str());
    return true;
}

bool CTweakable::getValue(const char* name, bool& value) const
{
    const SVariable* variable = find(name);
    if (variable == nullptr)
    {
        return false;
    }
    value = *variable->Value;
    return true;
}

const char* CTweakable::getDescription(const char* name) const
{
    const SVariable* variable = find(name);
    return variable != nullptr ? variable->Description.c_str() : nullptr;
}

const CTweakable::SVariable* CTweakable::find(const char* name) const
{
    if (name == nullptr)
    {
        return nullptr;
    }
    for (const SVariable& variable : m_variables)
    {
        if (variable.Name == name)
        {
            return &variable;
        }
    }
    return nullptr;
}

}  // namespace ferrix::debugger
