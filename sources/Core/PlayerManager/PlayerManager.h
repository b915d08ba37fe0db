#pragma once

#include <cstdint>
#include <vector>

class Character;

/// One player of the current game.
struct PlayerRecord
{
    /// The player's character, null when none; not owned.
    Character* m_character = nullptr;
    /// The save slot, -1 when none.
    std::int32_t m_saveSlot = -1;
    /// The player's level, replicated to every device; 1 until characters set it.
    std::int32_t m_level = 1;
    /// Set while the player watches a cut scene; replicated to every device.
    bool m_cutScene = false;
};

/// The players of the current game. Until sessions arrive there is one local player.
class PlayerManager
{
public:
    PlayerManager() : m_players(1) {}
    virtual ~PlayerManager() = default;

    /// Once a frame, before the game states.
    void Update() { ++m_updateCount; }
    /// The record of local player index; null when none. flag is the session's.
    PlayerRecord* GetLocalPlayer(std::int32_t index, bool flag)
    {
        (void)flag;
        return index >= 0 && index < GetPlayerCount() ? &m_players[index] : nullptr;
    }
    /// The record of player index (0 to GetPlayerCount() - 1); null outside. flag is the
    /// session's.
    PlayerRecord* GetPlayer(std::int32_t index, bool flag) { return GetLocalPlayer(index, flag); }
    /// Adds a player whose character is character (null for none).
    void AddPlayer(Character* character) { m_players.push_back({character, -1, 1}); }
    /// Removes every player record.
    void RemoveAllPlayers() { m_players.clear(); }
    /// A room member left: its players leave the game. This device's records stay.
    void RemoveMemberPlayers(std::int32_t memberId) { m_lastRemovedMember = memberId; }
    /// The session's host changed; localHosts tells whether it is this device's player.
    void OnHostChangedNotification(bool localHosts)
    {
        m_hostChanged = localHosts && !m_localHosting;
        m_localHosting = localHosts;
    }
    std::int32_t GetPlayerCount() const { return static_cast<std::int32_t>(m_players.size()); }
    /// True when the local device hosts the game (always offline).
    bool IsLocalPlayerHosting() const { return m_localHosting; }
    /// Whether character belongs to the player of this device (player 0 until sessions arrive).
    bool IsLocalPlayer(const Character* character) const
    {
        return character != nullptr && !m_players.empty() &&
               m_players.front().m_character == character;
    }

    /// Set when a level finishes loading.
    bool m_levelReady = false;
    /// Set when a level starts with no level before it.
    bool m_noPreviousLevel = false;
    std::int32_t m_updateCount = 0;
    /// Cleared on a client that joined another device's online game.
    bool m_localHosting = true;
    /// Set when the local player took over as host during an online game.
    bool m_hostChanged = false;
    /// Set while a level change is being set up; the save then takes its current faeries from
    /// the faerie records.
    bool m_levelChanging = false;
    /// A level load was requested and has not started yet.
    bool m_levelLoadPending = false;
    /// The local player is ready to play the loaded level with the others.
    bool m_localReadyToRoll = false;
    /// The member whose players RemoveMemberPlayers removed last; -1 none.
    std::int32_t m_lastRemovedMember = -1;
    /// A guest's online quest record between levels, and a received host quest record (packed).
    std::vector<std::uint8_t> m_questSyncLog;
    /// m_questSyncLog holds a received host quest record not applied yet.
    bool m_questSyncPending = false;

private:
    std::vector<PlayerRecord> m_players;
};

/// The character of local player 0 of players, or null (no manager, record or character); not
/// owned. flag is the session's.
inline Character* LocalPlayerCharacter(PlayerManager* players, bool flag)
{
    const PlayerRecord* local = players != nullptr ? players->GetLocalPlayer(0, flag) : nullptr;
    return local != nullptr ? local->m_character : nullptr;
}
