#pragma once

#include "quire/as_object.h"

namespace quire
{

struct fn_call;

/// A callable ActionScript value. Main thread only.
class as_function : public as_object
{
public:
    static constexpr int CLASS = 4;

    explicit as_function(player* owner) : as_object(owner) {}

    bool is(int classId) const override { return classId == CLASS || as_object::is(classId); }
    /// Runs the function; its result goes to call.result when there is one.
    virtual void operator()(const fn_call& call) = 0;
};

/// A native function: what the game and the built-in classes give to scripts.
using as_c_function_ptr = void (*)(const fn_call& call);

/// A function whose body is native code.
class as_c_function : public as_function
{
public:
    static constexpr int CLASS = 5;

    /// Calls entry (null: a function that does nothing); owner may be null.
    as_c_function(player* owner, as_c_function_ptr entry) : as_function(owner), m_entry(entry) {}

    bool is(int classId) const override { return classId == CLASS || as_function::is(classId); }
    void operator()(const fn_call& call) override;

private:
    as_c_function_ptr m_entry;
};

}  // namespace quire
