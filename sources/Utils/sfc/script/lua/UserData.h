#pragma once

#include <cstdint>

namespace sfc::script::lua
{

class Binder;

/// The base of every native object that may be handed to Lua. An object reaches Lua as a table
/// whose "_this" field holds the object's id (never its address) and whose methods come from the
/// table that createBindings fills once per type name and Lua state. Ids are given at
/// construction, never reused, and resolve to null once the object is gone, so a script that
/// keeps an object table past its object's life reaches nothing. Lua never owns the object.
/// Main thread only.
class UserData
{
public:
    UserData();
    /// A copy is another object: it gets an id of its own.
    UserData(const UserData& other);
    UserData& operator=(const UserData& other);
    virtual ~UserData();
    /// The name that selects the object's method table ("sfc_vftable_" + name).
    virtual const char* getUDTypeName() const { return "UserData"; }
    /// Registers the object's functions in binder (globals or methods, by the binder's mode).
    virtual void createBindings(Binder& binder) { (void)binder; }

    /// The id that names this object to Lua.
    std::uint64_t getLuaId() const { return m_luaId; }
    /// The live object of id, or null (0, unknown, or its object is gone); not owned.
    static UserData* FromLuaId(std::uint64_t id);

private:
    std::uint64_t m_luaId;
};

}  // namespace sfc::script::lua
