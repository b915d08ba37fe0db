#pragma once

#include "Core/PlayerManager/PlayerManager.h"

class Character;

/// Adds the next offline local player (keyed by the next device index) with character (not
/// owned, may be null) and answers its record.
inline PlayerInfo& AddLocalPlayer(PlayerManager& players, Character* character)
{
    const int id = players.GetNumLocalPlayers(false);
    players._AddPlayer(id, -1, id, true);
    PlayerInfo& player = players.GetPlayerByInternalID(id, false);
    player.m_character = character;
    return player;
}

/// Adds a player of another device (keyed after every record so far) with character (not owned)
/// and answers its record.
inline PlayerInfo& AddRemotePlayer(PlayerManager& players, Character* character, int memberId)
{
    const int id = players.GetNumPlayers();
    players._AddPlayer(id, memberId, -1, false);
    PlayerInfo& player = players.GetPlayerByInternalID(id, false);
    player.m_character = character;
    return player;
}

/// The player manager of a world without a session, whose test says whether this device hosts
/// (a client's view of a game without the rooms that would decide it).
class HostingPlayers : public PlayerManager
{
public:
    [[nodiscard]] bool IsLocalPlayerHosting() const override { return m_localHosting; }
    /// Adds the next local player with character.
    void AddPlayer(Character* character) { static_cast<void>(AddLocalPlayer(*this, character)); }

    bool m_localHosting = true;
};
