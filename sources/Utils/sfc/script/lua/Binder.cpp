#include "Utils/sfc/script/lua/Binder.h"

#include "Utils/Assert.h"
#include "Utils/sfc/script/lua/Calls.h"
#include "Utils/sfc/script/lua/Instance.h"

extern "C"
{
#include <lua.h>
}

namespace sfc::script::lua
{

namespace
{

void* CallbackAddress(Callback callback)
{
    return reinterpret_cast<void*>(callback);
}

Callback CallbackAt(const Value* value)
{
    return value != nullptr ? reinterpret_cast<Callback>(value->getPointer()) : nullptr;
}

}  // namespace

void Binder::bindFunction(const char* name, Callback callback, void* user)
{
    if (m_instance == nullptr)
    {
        return;
    }
    if (name == nullptr || callback == nullptr)
    {
        ReportAssertFailure(name == nullptr ? "funcName" : "callback", __FILE__, __LINE__);
        return;
    }
    Arguments upvalues;
    upvalues.add().setPointer(CallbackAddress(callback));
    upvalues.add().setPointer(user);
    m_instance->registerFunction(name, &__functionCallback, upvalues);
}

void Binder::bindMethod(const char* name, Callback callback)
{
    if (m_state == nullptr)
    {
        return;
    }
    if (name == nullptr || callback == nullptr)
    {
        ReportAssertFailure(name == nullptr ? "funcName" : "callback", __FILE__, __LINE__);
        return;
    }
    lua_pushstring(m_state, name);
    lua_pushlightuserdata(m_state, CallbackAddress(callback));
    lua_pushcclosure(m_state, &__smethodCallback, 1);
    lua_settable(m_state, -3);
}

int Binder::__functionCallback(lua_State* state)
{
    const Arguments arguments(state, 0);
    const Arguments upvalues(state, 2);
    const Callback callback = CallbackAt(upvalues.at(0));
    if (callback == nullptr)
    {
        ReportAssertFailure("callback", __FILE__, __LINE__);
        return 0;
    }
    ReturnValues results;
    callback(arguments, results, upvalues.at(1)->getPointer());
    return results._doReturn(state);
}

int Binder::__smethodCallback(lua_State* state)
{
    if (lua_type(state, 1) != LUA_TTABLE)
    {
        ReportAssertFailure("(lua_type(ls, (1)) == 5)", __FILE__, __LINE__);
        lua_settop(state, 0);
        return 0;
    }
    Value self;
    self._setFromStack(state, 1);
    const Arguments arguments(state, -1);
    const Arguments upvalues(state, 1);
    const Callback callback = CallbackAt(upvalues.at(0));
    // A table that names no object never reaches the callback: the call gives no value.
    if (callback == nullptr || self.getPointer() == nullptr)
    {
        ReportAssertFailure(callback == nullptr ? "callback" : "_this", __FILE__, __LINE__);
        return 0;
    }
    ReturnValues results;
    callback(arguments, results, self.getPointer());
    return results._doReturn(state);
}

}  // namespace sfc::script::lua
