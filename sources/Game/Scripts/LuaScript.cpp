#include "Game/Scripts/LuaScript.h"

#include "Core/Application/Application.h"
#include "Game/Scripts/LuaManager.h"
#include "Utils/ProfilingContext.h"
#include "Utils/Singleton.h"
#include "Utils/memory/MemoryContext.h"

#include <lua.h>

namespace lua = sfc::script::lua;

namespace
{

constexpr std::uint32_t HASH_GOLDEN = 0x9e3779b9u;

LuaScript* Self(void* script)
{
    return static_cast<LuaScript*>(script);
}

}  // namespace

LuaScript::LuaScript(bool deferBinding)
{
    if (!deferBinding)
    {
        BindFunction();
    }
}

void LuaScript::BindFunction()
{
    const MemoryContext booked(MemoryContext::NEW_LUABIND);
    m_instance.includeBase();
    m_instance.includeMath();
    m_instance.includeTable();
    m_instance.includeString();
    BindGlobals();
}

bool LuaScript::Load(const char* name)
{
    LuaManager* files = Singleton<Application>::s_inst.m_luaManager;
    return files != nullptr && files->AddFile(this, name);
}

std::uint32_t LuaScript::Hash(const char* name)
{
    std::uint32_t h = 0;
    for (const char* c = name; c != nullptr && *c != '\0'; ++c)
    {
        const auto byte =
            static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*c)));
        h ^= (h << 6) + (h >> 2) + HASH_GOLDEN + byte;
    }
    return h;
}

// ---- Calls ----

const char* LuaScript::Resolve(const char* name) const
{
    const auto redirected = m_vfTable.find(Hash(name));
    return redirected != m_vfTable.end() ? redirected->second.c_str() : name;
}

void LuaScript::Call(const char* name, const lua::Arguments& arguments, lua::ReturnValues& results)
{
    results.clear();
    const ProfilingScope scope("LuaScript::Call");
    const MemoryContext booked(MemoryContext::LUA_CALL);
    m_instance.pCall(Resolve(name), arguments, results);
}

bool LuaScript::Defines(const char* name)
{
    lua_State* state = m_instance.getState();
    if (state == nullptr)
    {
        return false;
    }
    lua_getfield(state, LUA_GLOBALSINDEX, Resolve(name));
    const bool function = lua_isfunction(state, -1);
    lua_pop(state, 1);
    return function;
}

void LuaScript::Call(const char* name, lua::ReturnValues& results)
{
    const lua::Arguments none;
    Call(name, none, results);
}

void LuaScript::Call(const char* name, const lua::Arguments& arguments)
{
    lua::ReturnValues ignored;
    Call(name, arguments, ignored);
}

void LuaScript::Call(const char* name)
{
    lua::ReturnValues ignored;
    Call(name, ignored);
}

// ---- Tables ----

bool LuaScript::IsInVFTable(const char* name) const
{
    return m_vfTable.count(Hash(name)) != 0;
}

void LuaScript::SetInt(const char* name, int value)
{
    m_ints[Hash(name)] = value;
}

int LuaScript::GetInt(const char* name)
{
    return m_ints[Hash(name)];
}

void LuaScript::_SetInt(const lua::Arguments& arguments, lua::ReturnValues&, void* script)
{
    if (arguments.size() >= 2)
    {
        Self(script)->SetInt(arguments.at(0)->getString(),
                             static_cast<int>(arguments.at(1)->getNumber()));
    }
}

void LuaScript::_GetInt(const lua::Arguments& arguments, lua::ReturnValues& results, void* script)
{
    if (arguments.size() >= 1)
    {
        results.pushInteger(Self(script)->GetInt(arguments.at(0)->getString()));
    }
}

void LuaScript::_AddToVFTable(const lua::Arguments& arguments, lua::ReturnValues&, void* script)
{
    if (arguments.size() < 2 || !arguments.at(0)->isString() || !arguments.at(1)->isString())
    {
        return;
    }
    LuaScript* self = Self(script);
    const std::uint32_t h = Hash(arguments.at(0)->getString());
    // The first change of a name while recording remembers what was in force before it.
    if (self->m_recording && self->m_savedEntries.count(h) == 0)
    {
        self->m_savedEntries[h] = self->m_vfTable[h];
    }
    self->m_vfTable[h] = arguments.at(1)->getString();
}

void LuaScript::_PushVFTable(const lua::Arguments&, lua::ReturnValues&, void* script)
{
    Self(script)->m_savedEntries.clear();
    Self(script)->m_recording = true;
}

void LuaScript::_PopVFTable(const lua::Arguments&, lua::ReturnValues&, void* script)
{
    LuaScript* self = Self(script);
    for (const auto& [h, target] : self->m_savedEntries)
    {
        if (target.empty())
        {
            self->m_vfTable.erase(h);
        }
        else
        {
            self->m_vfTable[h] = target;
        }
    }
    self->m_savedEntries.clear();
    self->m_recording = false;
}

void LuaScript::_Include(const lua::Arguments& arguments, lua::ReturnValues&, void* script)
{
    if (arguments.size() >= 1 && arguments.at(0)->isString())
    {
        // A failed include leaves the script as it was; the including chunk goes on.
        (void)Self(script)->Load(arguments.at(0)->getString());
    }
}
