#pragma once

#include "Game/Objects/GameObject.h"

#include <cstdint>
#include <map>

class PlayerSavegame;

/// A character of the game. Until characters arrive it holds only its integer properties, its
/// player save and its player mark, and counts its saves.
class Character : public GameObject
{
public:
    Character() : GameObject(GO_CHARACTER)
    {
        m_levelSave = true;
        m_netKind = NET_KIND;
    }

    bool IsCharacter() const override { return true; }
    bool IsPlayer() const override { return m_isPlayer; }

    /// The integer property id; 0 when never set. flag is the property sheet's.
    std::int32_t PROPS_GetInt(std::int32_t id, bool flag = false) const
    {
        (void)flag;
        const auto property = m_intProperties.find(id);
        return property != m_intProperties.end() ? property->second : 0;
    }
    void PROPS_SetInt(std::int32_t id, std::int32_t value) { m_intProperties[id] = value; }
    /// Saves the character's player savegame.
    void SG_Save() { ++m_saveCount; }
    /// The difficulty of the character's game, 0 to 3.
    std::int32_t SG_GetGameDifficulty() const { return m_gameDifficulty; }

    /// Property ids the application reads: the score waiting for the online leaderboard and the
    /// score for Game Center.
    static constexpr std::int32_t PROP_ONLINE_SCORE = 24;
    static constexpr std::int32_t PROP_GAME_CENTER_SCORE = 23;
    /// The replication kind of characters.
    static constexpr std::uint8_t NET_KIND = 1;

    std::int32_t m_saveCount = 0;
    std::int32_t m_gameDifficulty = 0;
    /// The player's save, null for a character that is not a player's; not owned.
    PlayerSavegame* m_playerSave = nullptr;
    /// Set for a player's character.
    bool m_isPlayer = false;

private:
    std::map<std::int32_t, std::int32_t> m_intProperties;
};
