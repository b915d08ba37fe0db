#include "Utils/sfc/script/lua/Value.h"

#include "Data/Text/TextNumberFormat.h"
#include "Utils/Assert.h"
#include "Utils/sfc/script/lua/Binder.h"
#include "Utils/sfc/script/lua/UserData.h"

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
}

#include <cmath>
#include <cstdio>
#include <deque>
#include <list>

namespace sfc::script::lua
{

namespace
{

/// Room of a new list, in values.
constexpr std::size_t LIST_CAPACITY = 20;
constexpr const char* METATABLE_PREFIX = "sfc_vftable_";
constexpr const char* THIS_FIELD = "_this";

/// Every list ever made; the pool only grows.
std::list<ValueList> _s_pool;
std::deque<ValueList*> _s_poolFree;
std::deque<ValueList*> _s_poolUsed;

std::uint32_t AddressBits(const void* pointer)
{
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pointer));
}

/// An object id as Lua holds it: the bits of a light user data, which scripts cannot make.
void* IdBits(std::uint64_t id)
{
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
}

std::uint64_t IdOf(const void* bits)
{
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(bits));
}

/// The one Lua state that turns texts into numbers by Lua's own rules (hexadecimal, blanks,
/// exponents), made on the first conversion and closed at exit: a conversion costs no state.
class NumberState
{
public:
    ~NumberState()
    {
        if (m_state != nullptr)
        {
            lua_close(m_state);
        }
    }
    /// Lua's number of text; 0 when it is none or no state can be made.
    float Convert(const char* text)
    {
        if (m_state == nullptr)
        {
            m_state = luaL_newstate();
        }
        if (m_state == nullptr)
        {
            return 0.0f;
        }
        lua_pushstring(m_state, text);
        const float number = static_cast<float>(lua_tonumber(m_state, -1));
        lua_settop(m_state, 0);
        return number;
    }

private:
    lua_State* m_state = nullptr;
};

NumberState s_numberState;

}  // namespace

Value::Value(const Value& other)
{
    *this = other;
}

Value& Value::operator=(const Value& other)
{
    if (this == &other)
    {
        return *this;
    }
    m_kind = other.m_kind;
    switch (m_kind)
    {
        case KIND_BOOLEAN:
            m_number = other.m_number != 0.0f ? 1.0f : 0.0f;
            break;
        case KIND_NUMBER:
            m_number = other.m_number;
            break;
        case KIND_STRING:
            m_text = other.m_text;
            break;
        case KIND_POINTER:
        case KIND_USER_DATA:
            m_pointer = other.m_pointer;
            break;
        default:
            m_kind = KIND_NIL;
            break;
    }
    return *this;
}

void Value::setBool(bool value)
{
    m_kind = KIND_BOOLEAN;
    m_number = value ? 1.0f : 0.0f;
}

void Value::setNumber(float value)
{
    m_kind = KIND_NUMBER;
    m_number = value;
}

void Value::setPointer(void* pointer)
{
    m_kind = KIND_POINTER;
    m_pointer = pointer;
}

void Value::setUserData(UserData* object)
{
    m_kind = KIND_USER_DATA;
    m_pointer = object;
}

void Value::setString(const char* text)
{
    m_kind = KIND_STRING;
    m_text = text != nullptr ? text : "";
}

float Value::getNumber() const
{
    switch (m_kind)
    {
        case KIND_BOOLEAN:
        case KIND_NUMBER:
            return m_number;
        case KIND_POINTER:
            return static_cast<float>(AddressBits(m_pointer));
        case KIND_USER_DATA:
            return static_cast<float>(IdNumber());
        case KIND_STRING:
            return s_numberState.Convert(m_text.c_str());
        default:
            return 0.0f;
    }
}

bool Value::getBool() const
{
    switch (m_kind)
    {
        case KIND_BOOLEAN:
        case KIND_NUMBER:
            return m_number != 0.0f;
        case KIND_STRING:
            return true;
        case KIND_POINTER:
        case KIND_USER_DATA:
            return m_pointer != nullptr;
        default:
            return false;
    }
}

const char* Value::getString() const
{
    char text[32];
    switch (m_kind)
    {
        case KIND_NIL:
            return "nil";
        case KIND_BOOLEAN:
            return m_number != 0.0f ? "true" : "false";
        case KIND_STRING:
            return m_text.c_str();
        case KIND_NUMBER:
            if (m_number == std::floor(m_number))
            {
                std::snprintf(text, sizeof(text), "%d",
                              TextNumberFormat::TruncateToInt32(m_number));
            }
            else
            {
                std::snprintf(text, sizeof(text), "%f", static_cast<double>(m_number));
            }
            break;
        case KIND_USER_DATA:
            std::snprintf(text, sizeof(text), "0x%0*x", 8, IdNumber());
            break;
        default:
            std::snprintf(text, sizeof(text), "0x%0*x", 8, AddressBits(m_pointer));
            break;
    }
    m_text = text;
    return m_text.c_str();
}

void* Value::getPointer() const
{
    return m_kind == KIND_POINTER || m_kind == KIND_USER_DATA ? m_pointer : nullptr;
}

UserData* Value::getUserData() const
{
    switch (m_kind)
    {
        case KIND_USER_DATA:
            return static_cast<UserData*>(m_pointer);
        case KIND_POINTER:
            // A light pointer from Lua holds an object id (the id functions give one).
            return UserData::FromLuaId(IdOf(m_pointer));
        default:
            return nullptr;
    }
}

void Value::setLuaId(const UserData* object)
{
    setPointer(object != nullptr ? IdBits(object->getLuaId()) : nullptr);
}

std::uint32_t Value::IdNumber() const
{
    const UserData* object = getUserData();
    return object != nullptr ? static_cast<std::uint32_t>(object->getLuaId()) : 0u;
}

// ---- Pool ----

ValueList* Value::allocValueList()
{
    if (_s_poolFree.empty())
    {
        ValueList& list = _s_pool.emplace_back();
        list.reserve(LIST_CAPACITY);
        _s_poolFree.push_back(&list);
    }
    ValueList* list = _s_poolFree.front();
    _s_poolFree.pop_front();
    _s_poolUsed.push_back(list);
    return list;
}

void Value::freeValueList(ValueList* list)
{
    if (list == nullptr)
    {
        ReportAssertFailure("vlist", __FILE__, __LINE__);
        return;
    }
    for (auto used = _s_poolUsed.begin(); used != _s_poolUsed.end(); ++used)
    {
        if (*used == list)
        {
            _s_poolUsed.erase(used);
            list->clear();
            _s_poolFree.push_back(list);
            return;
        }
    }
    ReportAssertFailure("iter != _s_poolUsed.end()", __FILE__, __LINE__);
}

// ---- Stack ----

void Value::_pushOnStack(lua_State* state) const
{
    switch (m_kind)
    {
        case KIND_BOOLEAN:
            lua_pushboolean(state, m_number != 0.0f ? 1 : 0);
            return;
        case KIND_POINTER:
            lua_pushlightuserdata(state, m_pointer);
            return;
        case KIND_NUMBER:
            lua_pushnumber(state, m_number);
            return;
        case KIND_STRING:
            lua_pushstring(state, m_text.c_str());
            return;
        case KIND_USER_DATA:
            break;
        default:
            lua_pushnil(state);
            return;
    }
    UserData* object = getUserData();
    if (object == nullptr)
    {
        lua_pushnil(state);
        return;
    }
    // A new object table naming the object by its id, sharing its type's metatable, whose
    // method table is built from the first object of the type pushed into this state.
    lua_createtable(state, 0, 1);
    lua_pushlightuserdata(state, IdBits(object->getLuaId()));
    lua_setfield(state, -2, THIS_FIELD);
    const std::string metatable = std::string(METATABLE_PREFIX) + object->getUDTypeName();
    if (luaL_newmetatable(state, metatable.c_str()) != 0)
    {
        lua_createtable(state, 0, 0);
        Binder methods(state);
        object->createBindings(methods);
        lua_setfield(state, -2, "__index");
    }
    lua_setmetatable(state, -2);
}

void Value::_setFromStack(lua_State* state, int index)
{
    switch (lua_type(state, index))
    {
        case LUA_TBOOLEAN:
            setBool(lua_toboolean(state, index) != 0);
            return;
        case LUA_TLIGHTUSERDATA:
            setPointer(lua_touserdata(state, index));
            return;
        case LUA_TNUMBER:
            setNumber(static_cast<float>(lua_tonumber(state, index)));
            return;
        case LUA_TSTRING:
            setString(lua_tolstring(state, index, nullptr));
            return;
        case LUA_TTABLE:
            lua_getfield(state, index, THIS_FIELD);
            // Only a light pointer holding a live object's id names an object; anything else in
            // "_this", or the id of an object that is gone, names none.
            setUserData(lua_type(state, -1) == LUA_TLIGHTUSERDATA
                            ? UserData::FromLuaId(IdOf(lua_touserdata(state, -1)))
                            : nullptr);
            lua_settop(state, -2);
            return;
        default:
            setNil();
            return;
    }
}

}  // namespace sfc::script::lua
