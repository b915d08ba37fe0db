#pragma once

#include "quire/action_buffer.h"
#include "quire/array.h"
#include "quire/as_function.h"
#include "quire/qu_string.h"
#include "quire/with_stack_entry.h"

#include <cstdint>

namespace quire
{

class as_environment;
class character;
class player;
struct fn_call;

/// A function written in the movie's ActionScript: its body of action records, the with blocks
/// open where it was defined, its parameters (by name or, for DefineFunction2, in registers)
/// and the timeline it was defined in, which it runs in while that timeline lives. Main thread
/// only.
class as_s_function : public as_function
{
public:
    static constexpr int CLASS = 6;

    /// DefineFunction2 flags: what goes to registers, which locals are left out.
    enum function2_flag : std::uint16_t
    {
        PRELOAD_THIS = 0x001,
        SUPPRESS_THIS = 0x002,
        PRELOAD_ARGUMENTS = 0x004,
        SUPPRESS_ARGUMENTS = 0x008,
        PRELOAD_SUPER = 0x010,
        SUPPRESS_SUPER = 0x020,
        PRELOAD_ROOT = 0x040,
        PRELOAD_PARENT = 0x080,
        PRELOAD_GLOBAL = 0x100
    };

    /// A parameter: its register (0: none, it becomes a local) and its name.
    struct arg_spec
    {
        int m_register = 0;
        qu_string m_name;
    };

    /// Runs length bytes of body's records from start (body's bytes are shared, so they live
    /// as long as the function); the function is its own this alias.
    as_s_function(player* owner, const action_buffer& body, int start, int length);

    bool is(int classId) const override { return classId == CLASS || as_function::is(classId); }
    using as_function::get_member;
    /// The Function methods ("call") first, then the lookup of any function.
    bool get_member(const qu_stringi& name, as_value* value) override;
    const as_value* find_cacheable_slot(const qu_stringi& name) override;
    /// Runs the body in the defining timeline while it lives (else in the caller's or the this
    /// object's environment), with the parameters as locals or registers and, for
    /// DefineFunction2, the preloaded registers; the stack, locals and registers the call added
    /// are removed afterwards.
    void operator()(const fn_call& call) override;
    /// The objects of the function's with blocks are kept alive by it, and take part in the
    /// breaking of cycles.
    void this_alive() override;
    void clear_refs(as_object_set* visited, as_object* target) override;

    /// Appends a parameter.
    void add_arg(int reg, const qu_string& name);
    /// Makes the function a DefineFunction2 one with registerCount registers and flags.
    void set_function2(std::uint8_t registerCount, std::uint16_t flags);
    /// The with blocks open where the function was defined.
    void set_with_stack(const array<with_stack_entry>& withStack) { m_with_stack = withStack; }
    /// The timeline the function was defined in (not held); only a character is kept, as
    /// only a character's environment runs the body.
    void set_target(as_object* target);
    /// Whether the function runs the records of body from start.
    bool runs(const action_buffer& body, int start) const
    {
        return m_body.shares_bytes(body) && m_start == start;
    }

private:
    /// Sets up the DefineFunction2 registers and locals of a call in env.
    void preload_function2(const fn_call& call, as_environment* env, const as_value& thisValue);
    /// The DefineFunction2 preloads and the locals this, arguments and super, in their order.
    void preload_named(const fn_call& call, as_environment* env, const as_value& thisValue);
    /// Writes register r of the call in env; a number past the function's own registers would
    /// reach the caller's, so it writes nothing.
    void preload(as_environment* env, int r, const as_value& value) const;
    /// Sets up the locals of a DefineFunction call in env.
    void declare_function1(const fn_call& call, as_environment* env, const as_value& thisValue);

    action_buffer m_body;
    int m_start;
    int m_length;
    array<with_stack_entry> m_with_stack;
    array<arg_spec> m_args;
    bool m_is_function2 = false;
    std::uint8_t m_local_register_count = 0;
    std::uint16_t m_function2_flags = 0;
    weak_ptr<character> m_target;
};

/// The arguments of call as an Array.
smart_ptr<as_object> make_arguments_object(const fn_call& call, player* owner);

/// Function.call: calls the this function with argument 0 as `this` and the other arguments.
void as_s_function_call(const fn_call& call);

}  // namespace quire
