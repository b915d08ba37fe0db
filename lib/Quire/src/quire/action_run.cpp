// The loop that runs action records: the with blocks that expire, the action budget and the
// nesting cap, and one dispatch by the record decoded for each offset: the actions loops spend
// most turns in run their own code straight from the jump, every other opcode goes to its group
// by one table look-up.
//
// A step reads the record of its offset (action_table.h): one comparison of where the action
// ends against the bound sends every case that needs a closer look to the plain step, which
// decodes an offset seen for the first time, drops the with blocks that end there and runs an
// action that cannot run as recorded (a pair the bound or the budget cuts, an action past the
// block) on its own, with the checks and log lines of the bytes as they stand. The budget is a
// local between the actions that may run other code, which hand it to the player's limits.
#include "action_run.h"

#include "action_ops_common.h"
#include "action_table.h"
#include "quire/fscommand.h"
#include "quire/log.h"
#include "quire/player.h"

#include <array>
#include <climits>
#include <initializer_list>
#include <utility>

namespace quire
{

namespace
{

fscommand_callback s_fscommand_callback = nullptr;

/// The opcodes the player knows and does not run: each is logged.
bool run_todo_action(action_run& /*run*/, std::uint8_t code)
{
    log_error("todo opcode: %02X\n", code);
    return true;
}

/// Puts group at each of codes.
constexpr void assign(std::array<action_group, 256>& groups, action_group group,
                      std::initializer_list<std::uint8_t> codes)
{
    for (const std::uint8_t code : codes)
    {
        groups[code] = group;
    }
}

/// The group that runs each opcode, null where none does: a record is offered to one group.
constexpr std::array<action_group, 256> ACTION_GROUPS = []
{
    std::array<action_group, 256> groups{};
    assign(groups, run_arithmetic_action,
           {0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 0x12, 0x18, 0x2B, 0x3F, 0x47, 0x48,
            0x49, 0x4A, 0x50, 0x51, 0x54, 0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67});
    assign(groups, run_string_action,
           {0x13, 0x14, 0x15, 0x21, 0x29, 0x30, 0x32, 0x33, 0x34, 0x44, 0x4B, 0x68});
    assign(groups, run_timeline_action,
           {0x04, 0x05, 0x06, 0x07, 0x09, 0x20, 0x22, 0x23, 0x24, 0x25, 0x27, 0x28, 0x81, 0x8B,
            0x8C, 0x8D, 0x9E, 0x9F});
    assign(
        groups, run_variable_action,
        {0x17, 0x1C, 0x1D, 0x3A, 0x3B, 0x3C, 0x41, 0x42, 0x43, 0x46, 0x4C, 0x4D, 0x4E, 0x4F, 0x55});
    assign(groups, run_call_action,
           {0x26, 0x3D, 0x3E, 0x40, 0x52, 0x53, 0x69, 0x83, 0x8E, 0x9A, 0x9B});
    assign(groups, run_data_action, {0x87, 0x88, 0x94, 0x96});
    assign(groups, run_control_action, {0x99, 0x9D});
    assign(groups, run_todo_action, {0x08, 0x2A, 0x2C, 0x31, 0x35, 0x37, 0x45});
    return groups;
}();

}  // namespace

action_group action_group_of(std::uint8_t code)
{
    return ACTION_GROUPS[code];
}

void register_fscommand_callback(fscommand_callback callback)
{
    s_fscommand_callback = callback;
}

fscommand_callback get_fscommand_callback()
{
    return s_fscommand_callback;
}

action_run::action_run(const action_buffer& buffer, as_environment* env, as_value* result,
                       const array<with_stack_entry>& withStack, int function2Registers)
    : m_buffer(buffer),
      m_env(env),
      m_result(result),
      m_function2_registers(function2Registers),
      m_base(env->size()),
      m_with_stack(&withStack)
{
    update_with_end();
}

as_value& action_run::top_past_base(int distance)
{
    const int have = m_env->size() - m_base;
    if (have < distance + 1)
    {
        m_env->insert_undefined(m_base < m_env->size() ? m_base : m_env->size(),
                                distance + 1 - (have < 0 ? 0 : have));
    }
    return m_env->at(m_env->get_top_index() - distance);
}

void action_run::pop_past_base(int count)
{
    const int have = m_env->size() - m_base;
    m_env->drop(count < have ? count : (have < 0 ? 0 : have));
}

array<with_stack_entry>& action_run::own_with_stack()
{
    if (m_with_stack != &m_own_with_stack)
    {
        m_own_with_stack = *m_with_stack;
        m_with_stack = &m_own_with_stack;
    }
    return m_own_with_stack;
}

void action_run::expire_with_blocks(int pc)
{
    while (!m_with_stack->empty() && (*m_with_stack)[m_with_stack->size() - 1].m_block_end <= pc)
    {
        own_with_stack().pop_back();
    }
    update_with_end();
}

void action_run::update_with_end()
{
    m_with_end =
        m_with_stack->empty() ? INT_MAX : (*m_with_stack)[m_with_stack->size() - 1].m_block_end;
}

void action_run::push_with_block(with_stack_entry entry)
{
    own_with_stack().push_back(std::move(entry));
    update_with_end();
}

character* action_run::target_character() const
{
    return cast_to<character>(m_env->get_target());
}

qu_string read_data_string(const action_run& run, int offset, int* used)
{
    int length = 0;
    while (offset + length < run.m_data_length && run.m_data[offset + length] != 0)
    {
        ++length;
    }
    *used = offset + length < run.m_data_length ? length + 1 : length;
    return qu_string(reinterpret_cast<const char*>(run.m_data + offset), length);
}

bool action_run::enter(player::action_limits& limits, int start)
{
    if (limits.m_depth >= player::action_limits::MAX_DEPTH)
    {
        log_error("quire: actions nest deeper than %d calls; the call at %d is not run\n",
                  player::action_limits::MAX_DEPTH, start);
        return false;
    }
    if (limits.m_depth == 0)
    {
        limits.m_actions_left = limits.m_budget;
    }
    ++limits.m_depth;
    return true;
}

bool action_run::leave(player::action_limits& limits, std::int64_t left, bool ended)
{
    limits.m_actions_left = left;
    --limits.m_depth;
    // Put back only when an action moved it: the same target needs no new hold.
    if (m_start_held && !ended)
    {
        as_object* startTarget = m_start_target.get();
        if (m_env->get_target() != startTarget)
        {
            m_env->set_target(startTarget);
        }
    }
    return !ended;
}

int action_run::plain_step(int pc, int& stop, int& next, std::int64_t& left, std::int64_t budget)
{
    const std::uint8_t* bytes = m_buffer.data();
    action_table& table = m_buffer.decoded_actions();
    const decoded_action* record = table.records() + pc;
    if (pc >= stop)
    {
        if (pc >= m_end)
        {
            return STOP_RUN;
        }
        expire_with_blocks(pc);
        stop = m_end < m_with_end ? m_end : m_with_end;
    }
    if (record->m_cost == 0)
    {
        table.decode(bytes, pc, m_buffer.pushed_strings());
    }
    next = record->m_next;
    if (next <= stop && left >= record->m_cost)
    {
        left -= record->m_cost;
        return static_cast<int>(record->m_action);
    }
    // One action on its own; a run past the budget ends, logged by the first to get there.
    if (--left < 0)
    {
        // -1 now: this run spent the last action; less: an earlier one did and logged.
        if (left == -1)
        {
            log_error("quire: the script spent its budget of %lld actions; it ends at %d\n",
                      static_cast<long long>(budget), pc);
        }
        left = -1;
        return STOP_RUN;
    }
    const std::uint8_t code = bytes[pc];
    next = pc + 1;
    if (code >= FIRST_ACTION_WITH_LENGTH)
    {
        if (pc + 3 > m_end)
        {
            log_error("quire: action 0x%02X at %d has no room for its length\n", code, pc);
            return STOP_RUN;
        }
        next = pc + 3 + read_action_length(bytes + pc + 1);
        if (next > m_end)
        {
            log_error("quire: action 0x%02X at %d runs %d bytes past its block\n", code, pc,
                      next - m_end);
            return STOP_RUN;
        }
    }
    // The record, decoded from these bytes, holds the action's operand.
    return static_cast<int>(SINGLE_LOOP_ACTIONS[code]);
}

void action_run::run_group(int pc, int next, int operand)
{
    const std::uint8_t code = m_buffer.data()[pc];
    locate(pc, next);
    // Only a group's action may move the target for good (a nested run puts back what it
    // moved), so the target is held from before the first one.
    if (!m_start_held)
    {
        m_start_target = m_env->get_target();
        m_start_held = true;
    }
    // A short action has no data: its group sees none.
    m_data = code < FIRST_ACTION_WITH_LENGTH ? nullptr : m_buffer.data() + pc + 3;
    m_data_length = code < FIRST_ACTION_WITH_LENGTH ? 0 : operand;
    if (const action_group group = ACTION_GROUPS[code])
    {
        (void)group(*this, code);
    }
}

/// Whether a jump to next leaves the actions start..end, where the run ends as a step past the
/// end would end it; a jump before the start is logged.
[[gnu::always_inline]] inline bool jumps_out(int next, int start, int end)
{
    if (static_cast<unsigned>(next - start) <= static_cast<unsigned>(end - start))
    {
        return false;
    }
    if (next < start)
    {
        log_error("quire: jump to %d leaves the actions %d..%d\n", next, start, end);
    }
    return true;
}

// The loop itself. Its labels, in the order of ACTION_CODE: the loop actions (loop_action in
// action_table.h) from group_action to push_plain_items_action, then plain_step_label and
// budget_short; after them the shared tails moved (a return or a group's action), jumped (a
// jump's target checked) and stopped. Each action's code keeps its own copy of the step, so
// that its jump learns which action tends to follow its own.
[[gnu::optimize("no-crossjumping")]] bool action_run::run(player& owner, int start, int end)
{
    player::action_limits& limits = owner.get_action_limits();
    if (!enter(limits, start))
    {
        return true;
    }
    // clang-format off
    static void* const ACTION_CODE[] = {
        &&group_action, &&end_action, &&not_action, &&pop_action, &&get_variable_action,
        &&set_variable_action, &&call_function_action, &&return_action, &&add_action,
        &&less_action, &&get_member_action, &&set_member_action, &&increment_action,
        &&decrement_action, &&store_register_action, &&push_action, &&jump_action,
        &&branch_action, &&less_not_if_action, &&store_pop_action, &&push_get_member_action,
        &&push_plain_items_action, &&plain_step_label, &&budget_short};
    // clang-format on
    static_assert(sizeof(ACTION_CODE) / sizeof(ACTION_CODE[0]) == LOOP_ACTION_COUNT + 2);
    const decoded_action* const records = m_buffer.decoded_actions().records();
    bool ended = false;
    m_end = end;
    int pc = start;
    int next = start;
    const decoded_action* record = records + start;
    // The budget left: the player's limits hold it only while handed runs an action that may
    // run other code.
    std::int64_t left = limits.m_actions_left;
    const auto handed = [&](auto&& action) __attribute__((always_inline))
    {
        limits.m_actions_left = left;
        action();
        left = limits.m_actions_left;
    };
    // One bound for the end of the actions and of the innermost with block, taken again after a
    // group's action (only those open or close a with block).
    int stop = end < m_with_end ? end : m_with_end;
    const int registerCount = register_count(*this);
    // The loop action that runs the record at pc, its spending taken off the budget, or a plain
    // step where it does not fit the bound or the budget. pc never passes end.
    const auto step = [&]() __attribute__((always_inline))->int
    {
        record = records + pc;
        next = record->m_next;
        if (next > stop)
        {
            return LOOP_ACTION_COUNT;
        }
        left -= record->m_cost;
        if (left < 0)
        {
            return LOOP_ACTION_COUNT + 1;
        }
        return static_cast<int>(record->m_action);
    };
    // The step of the action after the one that ran.
    const auto advance = [&]() __attribute__((always_inline))->int
    {
        pc = next;
        return step();
    };
    // Only a return and the groups' actions learn where they are and where the run goes on.
    goto* ACTION_CODE[step()];
budget_short:
    left += record->m_cost;
plain_step_label:
{
    const int action = plain_step(pc, stop, next, left, limits.m_budget);
    record = records + pc;
    if (action == STOP_RUN)
    {
        goto stopped;
    }
    goto* ACTION_CODE[action];
}
end_action:
    ended = true;
    goto stopped;
not_action:
    handed([&] { run_not(*this); });
    goto* ACTION_CODE[advance()];
pop_action:
    pop(1);
    goto* ACTION_CODE[advance()];
get_variable_action:
    handed([&] { run_get_variable(*this); });
    goto* ACTION_CODE[advance()];
set_variable_action:
    handed([&] { run_set_variable(*this); });
    goto* ACTION_CODE[advance()];
call_function_action:
    handed([&] { run_call_function(*this); });
    goto* ACTION_CODE[advance()];
return_action:
    locate(pc, next);
    run_return(*this);
    goto moved;
add_action:
    handed([&] { run_add_in_loop(*this); });
    goto* ACTION_CODE[advance()];
less_action:
    handed([&] { run_order(*this, true); });
    goto* ACTION_CODE[advance()];
less_not_if_action:
{
    // Less2, Not, If: the If branches when the Less answers false.
    const int offset = static_cast<std::int16_t>(record->m_operand);
    bool answer = false;
    if (!order_numbers(*this, &answer))
    {
        handed([&] { answer = order_answer(*this, true); });
    }
    pop(2);
    if (answer)
    {
        goto* ACTION_CODE[advance()];
    }
    // A target past the end is logged and ends the run.
    next = branch_by(*this, next, offset);
    goto jumped;
}
get_member_action:
    handed([&] { run_get_member(*this); });
    goto* ACTION_CODE[advance()];
set_member_action:
    handed([&] { run_set_member(*this); });
    goto* ACTION_CODE[advance()];
increment_action:
    // A number runs nothing else: only other values hand the budget on.
    if (!step_number(*this, 1.0))
    {
        handed([&] { run_step(*this, 1.0); });
    }
    goto* ACTION_CODE[advance()];
decrement_action:
    if (!step_number(*this, -1.0))
    {
        handed([&] { run_step(*this, -1.0); });
    }
    goto* ACTION_CODE[advance()];
store_register_action:
    take_data(pc, record->m_operand);
    store_register(*this);
    goto* ACTION_CODE[advance()];
store_pop_action:
    take_data(pc, record->m_operand);
    store_register(*this);
    pop(1);
    goto* ACTION_CODE[advance()];
push_action:
    take_data(pc, record->m_operand);
    run_push(*this);
    goto* ACTION_CODE[advance()];
push_get_member_action:
    // The push reads a member an earlier read bound in the GetMember's place where it can.
    take_data(pc, record->m_operand);
    if (!push_items<true>(*this))
    {
        handed([&] { run_get_member(*this); });
    }
    goto* ACTION_CODE[advance()];
push_plain_items_action:
    take_data(pc, record->m_operand);
    push_plain_items(*this, registerCount);
    goto* ACTION_CODE[advance()];
jump_action:
    next += static_cast<std::int16_t>(record->m_operand);
    goto jumped;
branch_action:
{
    const int offset = static_cast<std::int16_t>(record->m_operand);
    bool taken = false;
    handed([&] { taken = top(0).to_bool(); });
    pop(1);
    if (!taken)
    {
        goto* ACTION_CODE[advance()];
    }
    next = branch_by(*this, next, offset);
    goto jumped;
}
group_action:
    handed([&] { run_group(pc, next, record->m_operand); });
    // A group's action may open a with block.
    stop = end < m_with_end ? end : m_with_end;
moved:
    if (m_returned)
    {
        goto stopped;
    }
    next = m_next;
jumped:
    if (jumps_out(next, start, end))
    {
        goto stopped;
    }
    goto* ACTION_CODE[advance()];
stopped:
    return leave(limits, left, ended);
}

}  // namespace quire
