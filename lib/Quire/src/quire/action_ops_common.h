#pragma once

// The actions loops spend most of their turns in, inline: the run loop runs them without a call
// and their groups through the same functions.

#include "action_run.h"
#include "quire/log.h"

#include <cstdint>

namespace quire
{

/// Register r as the running code sees it; false (logged) for a number it may not use.
inline bool register_allowed(const action_run& run, int r, const char* format)
{
    const int count = run.m_function2_registers < 0 ? as_environment::GLOBAL_REGISTER_COUNT
                                                    : run.m_function2_registers;
    if (r < count)
    {
        return true;
    }
    log_error(format, r);
    return false;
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

/// Jump: on by the signed 16-bit offset of the action's data.
inline void run_jump(action_run& run)
{
    if (run.m_data_length >= 2)
    {
        run.m_next += static_cast<std::int16_t>(run.m_data[0] | (run.m_data[1] << 8));
    }
}

/// If: pops the condition and jumps when it is true; a jump past the block ends the run.
inline void run_branch(action_run& run)
{
    const bool taken = run.top(0).to_bool();
    run.pop(1);
    if (taken)
    {
        run_jump(run);
        if (run.m_next > run.m_end)
        {
            log_error("branch to offset %d -- this section only runs to %d\n", run.m_next,
                      run.m_end);
            run.m_returned = true;
        }
    }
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

/// Less2 and Greater: a b → whether a comes before (less) or after b, as texts when a is a
/// string, else as numbers; in a's slot.
inline void run_order(action_run& run, bool less)
{
    as_value& a = run.top(1);
    const as_value& b = run.top(0);
    bool answer = false;
    if (a.is_string())
    {
        const int order = compare_action_text(a, b);
        answer = less ? order < 0 : order > 0;
    }
    else
    {
        answer = less ? a.to_number() < b.to_number() : a.to_number() > b.to_number();
    }
    a.set_bool(answer);
    run.pop(1);
}

}  // namespace quire
