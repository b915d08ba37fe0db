#pragma once

// The state of one run of ActionScript 1/2 records and the opcode groups it dispatches to.

#include "quire/action_buffer.h"
#include "quire/as_environment.h"
#include "quire/as_value.h"
#include "quire/character.h"
#include "quire/player.h"

#include <cstdint>

namespace quire
{

/// One run of the records of a buffer from start to end in an environment.
class action_run
{
public:
    action_run(const action_buffer& buffer, as_environment* env, as_value* result,
               const array<with_stack_entry>& withStack, int function2Registers);

    /// Runs the records from start to end under owner's action limits; false when it stopped
    /// at an End action.
    bool run(player& owner, int start, int end);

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
    void push_number(double number) { m_env->push_number(number); }
    /// The stack index of the slot distance below the top (after top(distance)).
    int index_of(int distance) const { return m_env->get_top_index() - distance; }

    const action_buffer& m_buffer;
    as_environment* m_env;
    as_value* m_result;
    /// The with blocks open, innermost last.
    const array<with_stack_entry>& with_stack() const { return *m_with_stack; }
    int m_function2_registers;  ///< -1: the global registers
    /// The target the run started with, held from before its first group's action.
    weak_ptr<as_object> m_start_target;
    bool m_start_held = false;
    int m_base;
    /// Start of the action running and where the run goes on, kept for a return and the
    /// groups' actions.
    int m_pc = 0;
    int m_next = 0;
    int m_end = 0;
    int m_with_end = 0;
    bool m_returned = false;

    /// The running action's data and its length.
    const std::uint8_t* m_data = nullptr;
    int m_data_length = 0;

    /// Makes the data of the action at pc, operand bytes long, the running action's.
    void take_data(int pc, int operand)
    {
        m_data = m_buffer.data() + pc + 3;
        m_data_length = operand;
    }

    /// The current target as a display character, or null.
    character* target_character() const;

    /// Opens a with block: entry's object answers names first until its block ends.
    void push_with_block(with_stack_entry entry);

private:
    /// The caller's with blocks until the run opens or closes one; then its own copy's.
    const array<with_stack_entry>* m_with_stack;
    array<with_stack_entry> m_own_with_stack;

    /// What plain_step answers when the run must end.
    static constexpr int STOP_RUN = -1;

    /// Starts a run under limits (the budget taken anew by the outermost); false, logged, when
    /// the runs nest too deep to start another.
    bool enter(player::action_limits& limits, int start);
    /// Ends a run begun by enter with left actions of the budget: the target it started with is
    /// put back unless it ended at an End action; the answer run gives.
    bool leave(player::action_limits& limits, std::int64_t left, bool ended);
    /// The step of an offset the record does not serve as it stands (not decoded yet, past the
    /// bound stop, short of the budget left): the with blocks ending there dropped (stop taken
    /// again), the record decoded, and the loop action to run with next set, or the action run
    /// on its own from its bytes; STOP_RUN, logged where the bytes are at fault, when the run
    /// ends.
    int plain_step(int pc, int& stop, int& next, std::int64_t& left, std::int64_t budget);
    /// The action at pc, whose record's operand is given, run by its group.
    void run_group(int pc, int next, int operand);
    /// The run's own copy of the with blocks, made on the first change.
    array<with_stack_entry>& own_with_stack();
    void locate(int pc, int next)
    {
        m_pc = pc;
        m_next = next;
    }
    /// Drops the with blocks that end at or before pc.
    void expire_with_blocks(int pc);
    /// Where the innermost with block ends (the loop drops it there); past any action when
    /// there is none.
    void update_with_end();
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

// The actions loops spend most turns in, which the run calls without their group.
/// GetVariable and SetVariable: a name (and a value) → the variable's value (or nothing).
void run_get_variable(action_run& run);
void run_set_variable(action_run& run);
/// GetMember and SetMember: object name (value) → the member's value (or nothing).
void run_get_member(action_run& run);
void run_set_member(action_run& run);
/// CallFunction: arguments, count, name → the result of the function the name holds.
void run_call_function(action_run& run);
/// Add2: a b → their sum, or the joined texts when either is a string.
void run_add(action_run& run);
/// The one group the run offers code to; null for a code no group runs.
action_group action_group_of(std::uint8_t code);

/// strcmp of the non-converting texts of a and b.
int compare_action_text(const as_value& a, const as_value& b);

/// The text of the zero-terminated string at offset of the action's data; the length used
/// (with the terminator) goes to used. An unterminated string ends at the data's end.
qu_string read_data_string(const action_run& run, int offset, int* used);

}  // namespace quire
