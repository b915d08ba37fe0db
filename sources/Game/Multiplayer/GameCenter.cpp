#include "Game/Multiplayer/GameCenter.h"

#include "ferrix/os/Printer.h"

#include <algorithm>

void GameCenter::ProcessGCAPIError(const char* name, const char* description)
{
    m_lastError = std::string(name != nullptr ? name : "") + ": " +
                  (description != nullptr ? description : "");
    ferrix::os::Printer::log("GameCenter: a service call failed", m_lastError.c_str(),
                             ferrix::ELL_WARNING);
}

void GameCenter::SetGCPlayerAlias(const char* alias)
{
    m_playerAlias = alias != nullptr ? alias : "";
}

void GameCenter::GCAddToJoinPlayerList(const char* id)
{
    if (id == nullptr ||
        std::find(m_joinPlayers.begin(), m_joinPlayers.end(), id) != m_joinPlayers.end())
    {
        return;
    }
    m_joinPlayers.emplace_back(id);
}

void GameCenter::SetPlayerIDStatus(const char* id, const char* /*caller*/, bool connected)
{
    if (id == nullptr)
    {
        return;
    }
    const std::string alias = m_localPlayerId == id ? m_playerAlias : std::string();
    for (MatchPlayer& player : m_matchPlayers)
    {
        if (player.id == id)
        {
            player.connected = connected;
            return;
        }
    }
    m_matchPlayers.push_back(MatchPlayer{id, alias, connected});
}

void GameCenter::GCStartMultiplayerGame()
{
    m_multiplayerGame = true;
    ++m_gamesStarted;
}

void GameCenter::ResetPlayerList()
{
    m_joinPlayers.assign(1, m_localPlayerId);
    m_matchPlayers.clear();
    SetPlayerIDStatus(m_localPlayerId.c_str(), "ResetPlayerList", !m_multiplayerGame);
}
