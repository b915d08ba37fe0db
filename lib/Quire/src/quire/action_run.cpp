// The loop that runs action records: the with blocks that expire, the action budget and the
// nesting cap, and the dispatch to the opcode groups.
#include "action_run.h"

#include "quire/fscommand.h"
#include "quire/log.h"
#include "quire/player.h"

namespace quire
{

namespace
{

constexpr std::uint8_t END_ACTION = 0x00;
constexpr std::uint8_t FIRST_ACTION_WITH_LENGTH = 0x80;

fscommand_callback s_fscommand_callback = nullptr;

bool is_todo_opcode(std::uint8_t code)
{
    switch (code)
    {
        case 0x08:
        case 0x2A:
        case 0x2C:
        case 0x31:
        case 0x35:
        case 0x37:
        case 0x45:
            return true;
        default:
            return false;
    }
}

}  // namespace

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

as_value& action_run::top(int distance)
{
    const int have = m_env->size() - m_base;
    if (have < distance + 1)
    {
        m_env->insert_undefined(m_base < m_env->size() ? m_base : m_env->size(),
                                distance + 1 - (have < 0 ? 0 : have));
    }
    return m_env->at(m_env->get_top_index() - distance);
}

void action_run::pop(int count)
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
        if (is_todo_opcode(code))
        {
            log_error("todo opcode: %02X\n", code);
        }
        else if (!run_arithmetic_action(*this, code) && !run_string_action(*this, code) &&
                 !run_timeline_action(*this, code) && !run_variable_action(*this, code) &&
                 !run_call_action(*this, code) && !run_data_action(*this, code))
        {
            (void)run_control_action(*this, code);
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
