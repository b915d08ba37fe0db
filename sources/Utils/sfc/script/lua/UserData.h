#pragma once

namespace sfc::script::lua
{

class Binder;

/// The base of every native object that may be handed to Lua. An object reaches Lua as a table
/// whose "_this" field holds the object's address (as a UserData pointer) and whose methods come
/// from the table that createBindings fills once per type name and Lua state. Lua never owns the
/// object. Main thread only.
class UserData
{
public:
    virtual ~UserData() = default;
    /// The name that selects the object's method table ("sfc_vftable_" + name).
    virtual const char* getUDTypeName() const { return "UserData"; }
    /// Registers the object's functions in binder (globals or methods, by the binder's mode).
    virtual void createBindings(Binder& binder) { (void)binder; }
};

}  // namespace sfc::script::lua
