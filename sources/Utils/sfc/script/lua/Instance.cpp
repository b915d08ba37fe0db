#include "Utils/sfc/script/lua/Instance.h"

#include "Utils/Assert.h"
#include "Utils/StreamBuffer.h"
#include "Utils/memory/AllocationHooks.h"
#include "Utils/sfc/script/lua/ChunkCheck.h"
#include "Utils/sfc/script/lua/LibraryWork.h"
#include "Utils/sfc/script/lua/RunBudget.h"

extern "C"
{
#include <lua.h>
#include <lualib.h>
}

#include <cstdint>
#include <cstdio>
#include <string>

namespace sfc::script::lua
{

namespace
{

constexpr std::uint32_t PIECE_BYTES = 1024;
/// Lua's status for a memory error, reported when there is no state.
constexpr int STATUS_MEMORY = 4;
/// Lua's status for a chunk that does not load, reported for a refused precompiled chunk.
constexpr int STATUS_SYNTAX = 3;
constexpr const char* NO_STATE = "no Lua state";

int panic(lua_State*)
{
    return 0;
}

/// Hands the chunk to Lua in pieces from the buffer's read position.
struct ChunkReader
{
    StreamBuffer* buffer;
    char piece[PIECE_BYTES];
};

const char* _chunkReader(lua_State*, void* data, std::size_t* size)
{
    auto* reader = static_cast<ChunkReader*>(data);
    *size = 0;
    if (reader->buffer == nullptr)
    {
        ReportAssertFailure("!\"Something is wrong!!!\"", __FILE__, __LINE__);
        return nullptr;
    }
    if (reader->buffer->tell() == reader->buffer->size())
    {
        return nullptr;
    }
    *size = reader->buffer->read(reader->piece, PIECE_BYTES);
    return *size != 0 ? reader->piece : nullptr;
}

/// The base library's functions that reach files or load chunks through a reader, which scripts
/// never need: they load files only through the game's file manager. "newproxy" goes too: its
/// finalizers run where no budget counts their instructions.
constexpr const char* REMOVED_BASE_FUNCTIONS[] = {"dofile", "loadfile", "load", "newproxy"};

/// "loadstring" for source text only: a precompiled chunk made inside a script would reach Lua's
/// loader without the walk that the bundle's chunks get. Calls the library's own function (the
/// upvalue) for everything else.
int SourceOnlyLoadString(lua_State* state)
{
    std::size_t size = 0;
    const char* text = lua_tolstring(state, 1, &size);
    if (text != nullptr && IsPrecompiledChunk(reinterpret_cast<const std::uint8_t*>(text), size))
    {
        lua_pushnil(state);
        lua_pushstring(state, "precompiled chunks load only from the bundle");
        return 2;
    }
    // Compiling costs about a step a byte, however few instructions ask for it.
    RunBudget::Charge(state, size);
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, LUA_MULTRET);
    return lua_gettop(state);
}

}  // namespace

Instance::Instance()
    : m_state(lua_newstate(&LuaAllocator, &m_memory)),
      m_ownsState(true),
      m_budget(m_state, m_memory)
{
    if (m_state != nullptr)
    {
        lua_atpanic(m_state, &panic);
    }
}

Instance::~Instance()
{
    if (m_ownsState && m_state != nullptr)
    {
        lua_close(m_state);
    }
}

void Instance::open(CFunction library, const char* name)
{
    if (m_state == nullptr)
    {
        return;
    }
    lua_pushcclosure(m_state, library, 0);
    lua_pushstring(m_state, name);
    lua_call(m_state, 1, 0);
}

void Instance::includeBase()
{
    open(&luaopen_base, "");
    if (m_state == nullptr)
    {
        return;
    }
    for (const char* name : REMOVED_BASE_FUNCTIONS)
    {
        lua_pushnil(m_state);
        lua_setfield(m_state, LUA_GLOBALSINDEX, name);
    }
    lua_getfield(m_state, LUA_GLOBALSINDEX, "loadstring");
    lua_pushcclosure(m_state, &SourceOnlyLoadString, 1);
    lua_setfield(m_state, LUA_GLOBALSINDEX, "loadstring");
    ChargeBaseWork(m_state);
}

void Instance::includeMath()
{
    open(&luaopen_math, LUA_MATHLIBNAME);
}

void Instance::includeTable()
{
    open(&luaopen_table, LUA_TABLIBNAME);
    chargeLibrary(LUA_TABLIBNAME, &ChargeTableWork);
}

void Instance::includeString()
{
    open(&luaopen_string, LUA_STRLIBNAME);
    chargeLibrary(LUA_STRLIBNAME, &ChargeStringWork);
}

void Instance::chargeLibrary(const char* name, void (*charge)(lua_State*))
{
    if (m_state == nullptr)
    {
        return;
    }
    lua_getfield(m_state, LUA_GLOBALSINDEX, name);
    charge(m_state);
    lua_pop(m_state, 1);
}

Error Instance::loadFile(StreamBuffer& buffer)
{
    Error error;
    if (m_state == nullptr)
    {
        error.set(STATUS_MEMORY, NO_STATE);
        return error;
    }
    if (buffer.tell() >= buffer.size())
    {
        error.set(STATUS_SYNTAX, "empty chunk refused");
        return error;
    }
    // A precompiled chunk is walked first: Lua's loader allocates the counts it reads.
    std::uint8_t first = 0;
    if (buffer.peek(&first, 1) == 1 && IsPrecompiledChunk(&first, 1))
    {
        const std::uint32_t left = buffer.size() - buffer.tell();
        std::string problem;
        if (!CheckPrecompiledChunk(buffer.data() + buffer.tell(), left, problem))
        {
            error.set(STATUS_SYNTAX, ("precompiled chunk refused: " + problem).c_str());
            return error;
        }
    }
    ChunkReader reader{&buffer, {}};
    error.setError(m_state, lua_load(m_state, &_chunkReader, &reader, "loadFile()"));
    if (error.m_code == 0)
    {
        static_cast<void>(m_budget.call(0, 0, error));
    }
    return error;
}

void Instance::registerFunction(const char* name, CFunction function, const Arguments& upvalues)
{
    if (m_state == nullptr)
    {
        return;
    }
    for (const Value& value : upvalues.values())
    {
        value._pushOnStack(m_state);
    }
    lua_pushcclosure(m_state, function, static_cast<int>(upvalues.size()));
    lua_setfield(m_state, LUA_GLOBALSINDEX, name);
}

void Instance::pCall_(int argumentCount, ReturnValues& results)
{
    const int before = lua_gettop(m_state);
    const int status = m_budget.call(argumentCount, LUA_MULTRET, results.m_error);
    if (status != 0)
    {
        return;
    }
    const int first = before - argumentCount;
    const int top = lua_gettop(m_state);
    for (int i = first; i <= top; ++i)
    {
        results._addFromStack(m_state, i);
    }
    lua_settop(m_state, first - 1);
}

void Instance::pCall(const char* name, ReturnValues& results)
{
    const Arguments none;
    pCall(name, none, results);
}

void Instance::pCall(const Arguments& arguments, ReturnValues& results)
{
    if (m_state == nullptr)
    {
        results.m_error.set(STATUS_MEMORY, NO_STATE);
        return;
    }
    for (const Value& value : arguments.values())
    {
        value._pushOnStack(m_state);
    }
    pCall_(static_cast<int>(arguments.size()), results);
}

void Instance::pCall(const char* name, const Arguments& arguments, ReturnValues& results)
{
    if (m_state == nullptr)
    {
        results.m_error.set(STATUS_MEMORY, NO_STATE);
        return;
    }
    lua_getfield(m_state, LUA_GLOBALSINDEX, name != nullptr ? name : "");
    pCall(arguments, results);
}

}  // namespace sfc::script::lua
