#include "quire/player_context.h"

namespace quire
{

player_context::~player_context()
{
    m_players.clear();
}

void player_context::add_player(player* member)
{
    m_players.push_back(member);
}

void player_context::remove_player(player* member)
{
    for (int i = 0; i < m_players.size(); ++i)
    {
        if (m_players[i] == member)
        {
            for (int j = i + 1; j < m_players.size(); ++j)
            {
                m_players[j - 1] = m_players[j];
            }
            m_players.pop_back();
            return;
        }
    }
}

}  // namespace quire
