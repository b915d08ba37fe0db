#pragma once

struct lua_State;

namespace sfc::script::lua
{

class Arguments;
class Instance;
class ReturnValues;

/// The one form of every native function bound into Lua: the call's arguments (for a method,
/// those after the object), its results to append, and the user pointer (the one bound with a
/// global function, or the object of a method as a UserData pointer). Raises no Lua error.
using Callback = void (*)(const Arguments& arguments, ReturnValues& results, void* user);

/// Registers native functions: with an instance as Lua globals, with a state as methods of the
/// method table on top of its stack. A binder in one mode ignores the other mode's calls, so one
/// createBindings serves both. Main thread only.
class Binder
{
public:
    /// Global mode; instance is not owned and must outlive the binder.
    explicit Binder(Instance* instance) : m_instance(instance) {}
    /// Method mode, filling the table on top of state's stack.
    explicit Binder(lua_State* state) : m_state(state) {}
    virtual ~Binder() = default;

    /// Makes name a global calling callback with user; nothing in method mode.
    void bindFunction(const char* name, Callback callback, void* user);
    /// Adds name to the method table; nothing in global mode.
    void bindMethod(const char* name, Callback callback);

    static int __functionCallback(lua_State* state);
    static int __smethodCallback(lua_State* state);

private:
    Instance* m_instance = nullptr;
    lua_State* m_state = nullptr;
};

}  // namespace sfc::script::lua
