#include "quire/as_environment.h"

#include "quire/player.h"

namespace quire
{

as_environment::as_environment(player* owner) : m_player(owner) {}

void as_environment::drop(int count)
{
    const int keep = count >= m_stack.size() ? 0 : m_stack.size() - count;
    m_stack.resize(keep);
}

const as_value& as_environment::bottom(int index) const
{
    return index >= 0 && index < m_stack.size() ? m_stack[index] : as_value::s_undefined;
}

}  // namespace quire
