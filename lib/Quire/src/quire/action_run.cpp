// The loop that runs action records: the with blocks that expire, the action budget and the
// nesting cap, and the dispatch to the opcode groups, one table look-up by opcode, but for the
// few actions loops spend most turns in, run in place.
#include "action_run.h"

#include "action_ops_common.h"
#include "quire/fscommand.h"
#include "quire/log.h"
#include "quire/player.h"

#include <array>
#include <initializer_list>

namespace quire
{

namespace
{

constexpr std::uint8_t END_ACTION = 0x00;
constexpr std::uint8_t FIRST_ACTION_WITH_LENGTH = 0x80;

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
      m_with_stack(withStack),
      m_function2_registers(function2Registers),
      m_start_target(env->get_target()),
      m_base(env->size())
{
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

bool action_run::run(int start, int end)
{
    player* owner = m_env->get_player();
    if (owner == nullptr)
    {
        return true;
    }
    player::action_limits& limits = owner->get_action_limits();
    if (limits.m_depth >= player::action_limits::MAX_DEPTH)
    {
        log_error("quire: actions nest deeper than %d calls; the call at %d is not run\n",
                  player::action_limits::MAX_DEPTH, start);
        return true;
    }
    if (limits.m_depth == 0)
    {
        limits.m_actions_left = limits.m_budget;
    }
    ++limits.m_depth;
    const std::uint8_t* bytes = m_buffer.data();
    bool ended = false;
    m_end = end;
    m_pc = start;
    while (m_pc < end)
    {
        while (!m_with_stack.empty() && m_with_stack.back().m_block_end <= m_pc)
        {
            m_with_stack.pop_back();
        }
        if (limits.m_actions_left <= 0)
        {
            if (limits.m_actions_left == 0)
            {
                log_error("quire: the script spent its budget of %lld actions; it ends at %d\n",
                          static_cast<long long>(limits.m_budget), m_pc);
                limits.m_actions_left = -1;
            }
            break;
        }
        --limits.m_actions_left;
        const std::uint8_t code = bytes[m_pc];
        if (code == END_ACTION)
        {
            ended = true;
            break;
        }
        m_data = nullptr;
        m_data_length = 0;
        m_next = m_pc + 1;
        if (code >= FIRST_ACTION_WITH_LENGTH)
        {
            if (m_pc + 3 > end)
            {
                log_error("quire: action 0x%02X at %d has no room for its length\n", code, m_pc);
                break;
            }
            m_data_length = bytes[m_pc + 1] | (bytes[m_pc + 2] << 8);
            m_data = bytes + m_pc + 3;
            m_next = m_pc + 3 + m_data_length;
            if (m_next > end)
            {
                log_error("quire: action 0x%02X at %d runs %d bytes past its block\n", code, m_pc,
                          m_next - end);
                break;
            }
        }
        switch (code)
        {
            case 0x12:
                run_not(*this);
                break;
            case 0x17:
                pop(1);
                break;
            case 0x48:
                run_order(*this, true);
                break;
            case 0x50:
                run_step(*this, 1.0);
                break;
            case 0x87:
                store_register(*this);
                break;
            case 0x99:
                run_jump(*this);
                break;
            case 0x9D:
                run_branch(*this);
                break;
            default:
                if (const action_group group = ACTION_GROUPS[code])
                {
                    (void)group(*this, code);
                }
                break;
        }
        if (m_returned)
        {
            break;
        }
        if (m_next < start)
        {
            log_error("quire: jump to %d leaves the actions %d..%d\n", m_next, start, end);
            break;
        }
        m_pc = m_next;
    }
    --limits.m_depth;
    if (!ended)
    {
        m_env->set_target(m_start_target.get());
    }
    return !ended;
}

}  // namespace quire
