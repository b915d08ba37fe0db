#include "Game/Multiplayer/GameCenter.h"

#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Game/Multiplayer/MultiplayerCallbacks.h"
#include "Game/Multiplayer/OnlineGameState.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Game/SaveGames/SavegameManager.h"
#include "Utils/Singleton.h"

#include "ferrix/os/Printer.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace
{

constexpr const char* RESET_NOTE = "ResetPlayerList";

/// The save slot the group is read from: the local player's, else the settings' current one.
std::int32_t GroupSaveSlot()
{
    Application& app = Singleton<Application>::s_inst;
    const std::int32_t slot = app.m_playerManager != nullptr
                                  ? app.m_playerManager->GetLocalPlayer(0, false).m_saveSlot
                                  : -1;
    if (slot != -1 || app.m_settings == nullptr)
    {
        return slot;
    }
    return app.m_settings->m_saveSlot;
}

}  // namespace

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

void GameCenter::SetPlayerIDStatus(const char* id, const char* note, bool connected)
{
    if (id == nullptr)
    {
        return;
    }
    MatchPlayer entry{id, note != nullptr ? note : "", connected};
    for (MatchPlayer& player : m_matchPlayers)
    {
        if (player.id == entry.id)
        {
            player = std::move(entry);
            return;
        }
    }
    m_matchPlayers.push_back(std::move(entry));
}

void GameCenter::ResetPlayerList()
{
    m_joinPlayers.clear();
    m_joinPlayers.push_back(m_localPlayerId);
    m_matchPlayers.clear();
    SetPlayerIDStatus(m_localPlayerId.c_str(), RESET_NOTE, !m_gameStarted);
}

std::int32_t GameCenter::GetGCPlayerGroup()
{
    const std::int32_t slot = GroupSaveSlot();
    const PlayerSavegame save(static_cast<std::uint32_t>(slot),
                              PlayerSavegame::LOAD_HEADER | PlayerSavegame::LOAD_QUESTS, false);
    const std::int32_t difficulty = MultiplayerCallback::ChosenDifficulty();
    const std::int32_t progress = MultiplayerCallback::QuestProgress(save);
    // Written one after the other as decimal text and read back as one number.
    const std::string text = std::to_string(progress) + std::to_string(difficulty);
    const long long group = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<std::int32_t>(std::clamp<long long>(group, INT_MIN, INT_MAX));
}

void GameCenter::GCStartMultiplayerGame()
{
    if (m_gameStarted)
    {
        return;
    }
    OnlineGameState* state = OnlineGameState::GetInstance();
    state->m_gameStarted = true;
    m_multiplayerGame = true;
    ++m_gamesStarted;
    m_startTime = OnlineGameState::Now();
    std::sort(m_joinPlayers.begin(), m_joinPlayers.end());
    m_hostPlayerId = m_joinPlayers.empty() ? std::string() : m_joinPlayers.front();
    MultiplayerCallback::CallMenus(nullptr, "GoToVerificationScreen");
    state->Init(OnlineGameState::CONNECTION_GAME_CENTER);
}

void GameCenter::GCStartMultiplayerGame(bool /*fromInvitation*/)
{
    m_gameStarted = false;
    GCStartMultiplayerGame();
}

bool GameCenter::GCStartGameTimeoutExpired() const
{
    const timeval now = OnlineGameState::Now();
    return OnlineGameState::timevaldiff(&m_startTime, &now) > START_GAME_TIMEOUT_MS;
}
