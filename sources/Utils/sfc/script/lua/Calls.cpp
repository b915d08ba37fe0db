#include "Utils/sfc/script/lua/Calls.h"

#include "Data/Text/TextNumberFormat.h"

extern "C"
{
#include <lua.h>
}

namespace sfc::script::lua
{

void Error::setError(lua_State* state, int status)
{
    m_code = status;
    if (status == 0)
    {
        m_message.clear();
        return;
    }
    const char* text = lua_tolstring(state, -1, nullptr);
    m_message = text != nullptr ? text : "(error object is not a string)";
    lua_settop(state, -2);
}

void Error::set(int status, const char* message)
{
    m_code = status;
    m_message = message != nullptr ? message : "";
}

Arguments::Arguments() : m_values(Value::allocValueList()) {}

Arguments::Arguments(lua_State* state, int n) : m_values(Value::allocValueList())
{
    if (n > 0)
    {
        for (int i = 1; i <= n; ++i)
        {
            add()._setFromStack(state, lua_upvalueindex(i));
        }
    }
    else
    {
        const int top = lua_gettop(state);
        for (int i = 1 - n; i <= top; ++i)
        {
            add()._setFromStack(state, i);
        }
    }
    lua_settop(state, 0);
}

Arguments::~Arguments()
{
    Value::freeValueList(m_values);
}

Value& Arguments::add()
{
    return m_values->emplace_back();
}

const Value* Arguments::at(std::size_t index) const
{
    return index < m_values->size() ? &(*m_values)[index] : nullptr;
}

bool Arguments::is(std::size_t index, std::int32_t kind) const
{
    const Value* value = at(index);
    return value != nullptr && value->getKind() == kind;
}

std::int32_t Arguments::integerAt(std::size_t index) const
{
    const Value* value = at(index);
    return value != nullptr ? TextNumberFormat::TruncateToInt32(value->getNumber()) : 0;
}

ReturnValues::ReturnValues() : m_values(Value::allocValueList()) {}

ReturnValues::~ReturnValues()
{
    Value::freeValueList(m_values);
}

Value& ReturnValues::add()
{
    return m_values->emplace_back();
}

const Value* ReturnValues::at(std::size_t index) const
{
    return index < m_values->size() ? &(*m_values)[index] : nullptr;
}

void ReturnValues::clear()
{
    m_values->clear();
    m_error.set(0, nullptr);
}

int ReturnValues::_doReturn(lua_State* state) const
{
    for (const Value& value : *m_values)
    {
        value._pushOnStack(state);
    }
    return static_cast<int>(m_values->size());
}

void ReturnValues::_addFromStack(lua_State* state, int index)
{
    add()._setFromStack(state, index);
}

}  // namespace sfc::script::lua
