#pragma once

#include "Utils/sfc/script/lua/Value.h"

#include <cstdint>
#include <string>

struct lua_State;

namespace sfc::script::lua
{

/// The outcome of a Lua operation: Lua's status (0 success, 2 run-time error, 3 syntax error,
/// 4 memory error, 5 error in the error handler) and its message.
class Error
{
public:
    virtual ~Error() = default;
    /// Stores status; a failure takes (and pops) the message on top of state's stack.
    void setError(lua_State* state, int status);
    void set(int status, const char* message);

    std::int32_t m_code = 0;
    std::string m_message;
};

/// The arguments of one call, in order, in a pooled value list held for the object's life.
class Arguments
{
public:
    Arguments();
    /// From a running C function: n > 0 takes its first n upvalues; n <= 0 takes the stack slots
    /// from 1 - n to the top. The whole stack is popped afterwards.
    Arguments(lua_State* state, int n);
    virtual ~Arguments();
    Arguments(const Arguments&) = delete;
    Arguments& operator=(const Arguments&) = delete;

    /// Appends a nil value and answers it, to be set.
    Value& add();
    std::size_t size() const { return m_values->size(); }
    /// The value at index, or null past the end.
    const Value* at(std::size_t index) const;
    ValueList& values() const { return *m_values; }
    /// Whether there is a value at index and it is of kind (a Value::Kind).
    bool is(std::size_t index, std::int32_t kind) const;
    /// The number of the value at index truncated toward zero to 32 bits (beyond the range the
    /// nearest bound); 0 past the end.
    std::int32_t integerAt(std::size_t index) const;

private:
    ValueList* m_values;
};

/// The results of one call and its error, in a pooled value list held for the object's life.
class ReturnValues
{
public:
    ReturnValues();
    virtual ~ReturnValues();
    ReturnValues(const ReturnValues&) = delete;
    ReturnValues& operator=(const ReturnValues&) = delete;

    /// Appends a nil value and answers it, to be set.
    Value& add();
    void pushInteger(int value) { add().setNumber(static_cast<float>(value)); }
    std::size_t size() const { return m_values->size(); }
    /// The value at index, or null past the end.
    const Value* at(std::size_t index) const;
    ValueList& values() const { return *m_values; }
    /// Empties the values and the error.
    void clear();

    /// Pushes every value in order; answers their count.
    int _doReturn(lua_State* state) const;
    /// Appends the value of the stack slot index.
    void _addFromStack(lua_State* state, int index);

    Error m_error;

private:
    ValueList* m_values;
};

}  // namespace sfc::script::lua
