#pragma once

// The state of one run of ActionScript 1/2 records and the opcode groups it dispatches to.

#include "quire/action_buffer.h"
#include "quire/as_environment.h"
#include "quire/as_value.h"
#include "quire/character.h"

#include <cstdint>

namespace quire
{

/// One run of the records of a buffer from start to end in an environment.
class action_run
{
public:
    action_run(const action_buffer& buffer, as_environment* env, as_value* result,
               const array<with_stack_entry>& withStack, int function2Registers);

    /// Runs the records from start to end; false when it stopped at an End action.
    bool run(int start, int end);

    // ---- The stack: slots below the run's own base read as undefined ----

    /// Slot distance below the top (0: the top); undefined values are inserted at the run's
    /// base when the stack holds fewer than distance + 1 of the run's values.
    as_value& top(int distance)
    {
        const int index = m_env->get_top_index() - distance;
        return index >= m_base ? m_env->at(index) : top_past_base(distance);
    }
    void pop(int count)
    {
        if (m_env->size() - m_base >= count)
        {
            m_env->drop(count);
        }
        else
        {
            pop_past_base(count);
        }
    }
    void push(const as_value& value) { m_env->push(value); }
    void push(as_value&& value) { m_env->push(static_cast<as_value&&>(value)); }
    /// The stack index of the slot distance below the top (after top(distance)).
    int index_of(int distance) const { return m_env->get_top_index() - distance; }

    const action_buffer& m_buffer;
    as_environment* m_env;
    as_value* m_result;
    array<with_stack_entry> m_with_stack;
    int m_function2_registers;  ///< -1: the global registers
    weak_ptr<as_object> m_start_target;
    int m_base;
    int m_pc = 0;    ///< start of the action running
    int m_next = 0;  ///< where the run goes on
    int m_end = 0;
    bool m_returned = false;

    /// The running action's data and its length.
    const std::uint8_t* m_data = nullptr;
    int m_data_length = 0;

    /// The current target as a display character, or null.
    character* target_character() const;

private:
    /// top and pop where the run's own values are fewer than asked.
    as_value& top_past_base(int distance);
    void pop_past_base(int count);
};

/// The opcode groups: each runs code and answers false for a code it does not know.
using action_group = bool (*)(action_run& run, std::uint8_t code);
bool run_arithmetic_action(action_run& run, std::uint8_t code);
bool run_string_action(action_run& run, std::uint8_t code);
bool run_timeline_action(action_run& run, std::uint8_t code);
bool run_variable_action(action_run& run, std::uint8_t code);
bool run_call_action(action_run& run, std::uint8_t code);
bool run_data_action(action_run& run, std::uint8_t code);
bool run_control_action(action_run& run, std::uint8_t code);
/// The one group the run offers code to; null for a code no group runs.
action_group action_group_of(std::uint8_t code);

/// strcmp of the non-converting texts of a and b.
int compare_action_text(const as_value& a, const as_value& b);

/// The text of the zero-terminated string at offset of the action's data; the length used
/// (with the terminator) goes to used. An unterminated string ends at the data's end.
qu_string read_data_string(const action_run& run, int offset, int* used);

}  // namespace quire
