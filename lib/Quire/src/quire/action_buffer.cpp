#include "quire/action_buffer.h"

#include "quire/action_executor.h"
#include "quire/as_environment.h"
#include "quire/log.h"
#include "quire/player.h"
#include "quire/stream.h"

namespace quire
{

namespace
{

constexpr std::uint8_t END_ACTION = 0x00;
constexpr std::uint8_t FIRST_ACTION_WITH_LENGTH = 0x80;

}  // namespace

bool action_buffer::read(stream* in)
{
    m_actionOffset = in->get_position();
    const int end = in->get_tag_end_position();
    for (;;)
    {
        if (in->get_position() >= end)
        {
            log_error("quire: action_buffer: actions at %d run past their tag end %d\n",
                      m_actionOffset, end);
            return false;
        }
        const std::uint8_t code = in->read_u8();
        m_buffer.push_back(code);
        if (code == END_ACTION)
        {
            return true;
        }
        if (code >= FIRST_ACTION_WITH_LENGTH)
        {
            const std::uint16_t length = in->read_u16();
            m_buffer.push_back(static_cast<std::uint8_t>(length));
            m_buffer.push_back(static_cast<std::uint8_t>(length >> 8));
            if (in->get_position() + length > end)
            {
                log_error("quire: action_buffer: action 0x%02X of %d bytes runs past its tag\n",
                          code, length);
                return false;
            }
            for (int i = 0; i < length; ++i)
            {
                m_buffer.push_back(in->read_u8());
            }
        }
    }
}

void action_buffer::execute(as_environment* env) const
{
    player* owner = env != nullptr ? env->get_player() : nullptr;
    action_executor* executor = owner != nullptr ? owner->get_action_executor() : nullptr;
    if (executor != nullptr)
    {
        executor->execute(*this, env);
    }
}

void execute_actions(as_environment* env, const array<action_buffer*>& actions)
{
    for (int i = 0; i < actions.size(); ++i)
    {
        actions[i]->execute(env);
    }
}

}  // namespace quire
