#include "quire/as_environment.h"

#include "quire/player.h"

namespace quire
{

as_environment::as_environment(player* owner) : m_player(owner) {}

const as_value& as_environment::bottom(int index) const
{
    return index >= 0 && index < m_stack.size() ? m_stack[index] : as_value::s_undefined;
}

}  // namespace quire
