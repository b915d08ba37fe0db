#pragma once

// The actions loops spend most of their turns in, inline: the run loop runs them without a call
// and their groups through the same functions.

#include "action_run.h"
#include "quire/log.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace quire
{

/// Logs a register number the running code may not use; format names the action.
void log_register_out_of_bounds(const char* format, int r);

/// The number of registers the running code may use.
inline int register_count(const action_run& run)
{
    return run.m_function2_registers < 0 ? as_environment::GLOBAL_REGISTER_COUNT
                                         : run.m_function2_registers;
}

/// Register r as the running code sees it; false (logged) for a number it may not use.
inline bool register_allowed(const action_run& run, int r, const char* format)
{
    if (r < register_count(run))
    {
        return true;
    }
    log_register_out_of_bounds(format, r);
    return false;
}

/// The register r as a push reads it, of the count the running code may use: undefined
/// (logged) for a number it may not use.
inline const as_value& read_register(const action_run& run, int r, int count)
{
    if (r >= count)
    {
        log_register_out_of_bounds("push register[%d] -- register out of bounds!\n", r);
        return as_value::s_undefined;
    }
    return run.m_function2_registers < 0 ? run.m_env->get_global_register(r)
                                         : run.m_env->get_register(r);
}

/// Push of an item of a kind other than a register, an integer or a rewritten string: the
/// item at offset of the action's data pushed; the offset after it.
int push_other_item(action_run& run, int offset);

/// A push of a rewritten string the buffer does not know: logged, the push ends.
void log_unknown_pushed_string(const action_run& run);

/// A push's last two items at offset i, a register and a rewritten interned name, read by the
/// GetMember after the push: where the register holds an object whose member of that name an
/// earlier read bound, the member's value is pushed in their place, as the GetMember leaves
/// it (the object is never copied onto the stack); false, with nothing pushed, otherwise.
inline bool push_bound_member(action_run& run, int i)
{
    const std::uint8_t* data = run.m_data;
    if (i + 5 > run.m_data_length || data[i] != 4 || data[i + 2] != 10 ||
        data[i + 1] >= register_count(run))
    {
        return false;
    }
    const qu_string* name = run.m_buffer.pushed_lookup(data[i + 3] | (data[i + 4] << 8));
    if (name == nullptr || !name->is_permanent() || i + 4 + name->length() != run.m_data_length)
    {
        return false;
    }
    const as_value& holder = run.m_function2_registers < 0
                                 ? run.m_env->get_global_register(data[i + 1])
                                 : run.m_env->get_register(data[i + 1]);
    const as_object* object = holder.to_object();
    const as_value* slot =
        object != nullptr ? run.m_env->find_bound_member(object, *name) : nullptr;
    if (slot == nullptr)
    {
        return false;
    }
    run.push(*slot);
    return true;
}

/// Push: the items of the action's data, in order. A truncated item pushes nothing. Inlined
/// into the run loop: most loops push every other action. BEFORE_MEMBER: a GetMember follows,
/// which the push does in its place where push_bound_member can; true then.
template <bool BEFORE_MEMBER>
[[gnu::always_inline]] inline bool push_items(action_run& run)
{
    const std::uint8_t* data = run.m_data;
    const int length = run.m_data_length;
    int i = 0;
    while (i < length)
    {
        if constexpr (BEFORE_MEMBER)
        {
            if (push_bound_member(run, i))
            {
                return true;
            }
        }
        const std::uint8_t type = data[i];
        const int left = length - i - 1;
        if (type == 4)
        {
            if (left >= 1)
            {
                run.push(read_register(run, data[i + 1], register_count(run)));
            }
            i += 2;
        }
        else if (type == 7)
        {
            if (left >= 4)
            {
                std::int32_t number = 0;
                std::memcpy(&number, data + i + 1, 4);
                run.push_number(number);
            }
            i += 5;
        }
        else if (type == 10)
        {
            // A rewritten string item keeps its old length: index plus filler.
            const qu_string* text =
                left >= 2 ? run.m_buffer.pushed_lookup(data[i + 1] | (data[i + 2] << 8)) : nullptr;
            if (text == nullptr)
            {
                log_unknown_pushed_string(run);
                return false;
            }
            run.push(as_value(*text));
            i += text->length() + 2;
        }
        else
        {
            i = push_other_item(run, i);
        }
    }
    return false;
}

[[gnu::always_inline]] inline void run_push(action_run& run)
{
    (void)push_items<false>(run);
}

/// Push of the action's data, whole register, integer and rewritten string items only (as
/// recorded), by code that may use registerCount registers.
inline void push_plain_items(action_run& run, int registerCount)
{
    const std::uint8_t* data = run.m_data;
    const std::uint8_t* const end = data + run.m_data_length;
    do
    {
        if (*data == 4)
        {
            run.push(read_register(run, data[1], registerCount));
            data += 2;
        }
        else if (*data == 7)
        {
            std::int32_t number = 0;
            std::memcpy(&number, data + 1, 4);
            run.push_number(number);
            data += 5;
        }
        else
        {
            // A rewritten string, recorded only with its string known; the strings pushed only
            // grow.
            const qu_string& text = *run.m_buffer.pushed_lookup(data[1] | (data[2] << 8));
            run.push(as_value(text));
            data += text.length() + 2;
        }
    } while (data < end);
}

/// StoreRegister: the top, left on the stack, into the register of the action's data.
inline void store_register(action_run& run)
{
    if (run.m_data_length < 1)
    {
        return;
    }
    const int r = run.m_data[0];
    if (!register_allowed(run, r, "store_register[%d] -- register out of bounds!\n"))
    {
        return;
    }
    // Copied from its slot as it stands: a copy reads all it needs before a getter runs.
    const as_value& value = run.top(0);
    if (run.m_function2_registers < 0)
    {
        run.m_env->set_global_register(r, value);
    }
    else
    {
        run.m_env->set_register(r, value);
    }
}

/// Where a jump goes from next, the action after it: on by the signed 16-bit offset of the
/// action's data.
inline int jump_target(const action_run& run, int next)
{
    return run.m_data_length >= 2
               ? next + static_cast<std::int16_t>(run.m_data[0] | (run.m_data[1] << 8))
               : next;
}

/// Jump: the run goes on at the jump's target.
inline void run_jump(action_run& run)
{
    run.m_next = jump_target(run, run.m_next);
}

/// Where a taken If of offset goes from next, the action after it. A target past the block is
/// logged, and the run ends there.
inline int branch_by(const action_run& run, int next, int offset)
{
    const int target = next + offset;
    if (target > run.m_end)
    {
        log_error("branch to offset %d -- this section only runs to %d\n", target, run.m_end);
    }
    return target;
}

/// Where an If goes on from next, the action after it: the jump's target when taken.
inline int branch_on(const action_run& run, bool taken, int next)
{
    return taken ? branch_by(run, next, jump_target(run, next) - next) : next;
}

/// If: pops the condition; where the run goes on from next.
inline int branch_target(action_run& run, int next)
{
    const bool taken = run.top(0).to_bool();
    run.pop(1);
    return branch_on(run, taken, next);
}

/// If: the run goes on at the branch's target; one past the block ends the run.
inline void run_branch(action_run& run)
{
    run.m_next = branch_target(run, run.m_next);
    if (run.m_next > run.m_end)
    {
        run.m_returned = true;
    }
}

/// Return: the top into the run's result; the run ends.
inline void run_return(action_run& run)
{
    if (run.m_result != nullptr)
    {
        *run.m_result = std::move(run.top(0));
    }
    run.pop(1);
    run.m_returned = true;
}

/// Not: the top's truth inverted.
inline void run_not(action_run& run)
{
    as_value& a = run.top(0);
    a.set_bool(!a.to_bool());
}

/// Increment and decrement: the top as a number plus step.
inline void run_step(action_run& run, double step)
{
    as_value& a = run.top(0);
    a.set_double(a.to_number() + step);
}

/// Increment and decrement of a number on top, which runs no other code; false, with nothing
/// done, for any other value.
inline bool step_number(action_run& run, double step)
{
    as_value& a = run.top(0);
    if (a.get_type() != as_value::NUMBER)
    {
        return false;
    }
    a.set_double(a.to_number() + step);
    return true;
}

/// Less2 of two numbers on top, which runs no other code: whether the first is less into
/// answer; false, with nothing done, for any other values.
inline bool order_numbers(action_run& run, bool* answer)
{
    const as_value& a = run.top(1);
    const as_value& b = run.top(0);
    if (a.get_type() != as_value::NUMBER || b.get_type() != as_value::NUMBER)
    {
        return false;
    }
    *answer = a.to_number() < b.to_number();
    return true;
}

/// Add2 in the run loop: two numbers add in place; any other pair goes to run_add.
inline void run_add_in_loop(action_run& run)
{
    // Both values the run's own, so that reading them inserts nothing below its base.
    if (run.m_env->size() - run.m_base >= 2)
    {
        as_value& a = run.top(1);
        const as_value& b = run.top(0);
        if (a.get_type() == as_value::NUMBER && b.get_type() == as_value::NUMBER)
        {
            a.set_double(a.to_number() + b.to_number());
            run.pop(1);
            return;
        }
    }
    run_add(run);
}

/// Whether a comes before (less) or after b, the two values on top, which stay there: as
/// texts when a is a string, else as numbers.
inline bool order_answer(action_run& run, bool less)
{
    const as_value& a = run.top(1);
    const as_value& b = run.top(0);
    if (a.is_string())
    {
        const int order = compare_action_text(a, b);
        return less ? order < 0 : order > 0;
    }
    return less ? a.to_number() < b.to_number() : a.to_number() > b.to_number();
}

/// Less2 and Greater: a b → whether a comes before (less) or after b, as texts when a is a
/// string, else as numbers; in a's slot.
inline void run_order(action_run& run, bool less)
{
    const bool answer = order_answer(run, less);
    run.top(1).set_bool(answer);
    run.pop(1);
}

}  // namespace quire
