#pragma once

#include "Data/PyData/PyDataTables.h"
#include "Game/Objects/Characters/Character.h"

#include <cstdint>
#include <cstring>

/// Changes one value of a character-table row of the loaded design data for the life of the
/// object (row 0 the defaults, row 1 the recalculation types).
class ScopedRowValue
{
public:
    ScopedRowValue(std::int32_t row, std::int32_t id, std::int32_t value)
        : m_slot(reinterpret_cast<char*>(&Arrays::CharacterTable::members[row].AIFaction) +
                 Structs::CharacterProperties::m_dataOffsets[id])
    {
        std::memcpy(&m_saved, m_slot, sizeof(m_saved));
        std::memcpy(m_slot, &value, sizeof(value));
    }
    ~ScopedRowValue() { std::memcpy(m_slot, &m_saved, sizeof(m_saved)); }
    ScopedRowValue(const ScopedRowValue&) = delete;
    ScopedRowValue& operator=(const ScopedRowValue&) = delete;

private:
    char* m_slot;
    std::int32_t m_saved = 0;
};

/// Sets property id of character's final sheet to value (fixed point), stored as a current
/// value so that the sheet keeps it as set.
inline void SetCurrentValue(Character& character, std::int32_t id, std::int32_t value)
{
    constexpr std::int32_t RECALCULATION_ROW = 1;
    constexpr std::int32_t CURRENT = 8;
    const ScopedRowValue type(RECALCULATION_ROW, id, CURRENT);
    character.PROPS_Set(id, value);
}

/// Rows of the sample bundle's AI table (which keeps no row names).
namespace SampleAI
{
constexpr std::int32_t PLAYER = 0;
constexpr std::int32_t MELEE = 1;
constexpr std::int32_t MERCHANT = 4;
constexpr std::int32_t FOLLOWER = 5;
constexpr std::int32_t FAIRY = 6;
constexpr std::int32_t BOSS = 7;
constexpr std::int32_t DEFAULT = 8;
constexpr std::int32_t SUMMONED = 9;
constexpr std::int32_t VILLAGER = 10;
constexpr std::int32_t CLEANER = 11;
constexpr std::int32_t INVISIBLE_MAN = 12;
constexpr std::int32_t MINI_BOSS = 13;
/// Type 0: a player only by its name.
constexpr std::int32_t UNDECIDED = 14;
}  // namespace SampleAI

/// Gives character the sheet of the sample goblin with AI row ai, and so that row's kind.
inline void SetAIRow(Character& character, std::int32_t ai)
{
    const std::int32_t goblin = Arrays::GetMemberIDByString<Arrays::CharacterTable>("Goblin");
    const ScopedRowValue kind(goblin, 1, ai);
    character.UpdateBaseProperties(goblin);
}

/// Rows of the sample bundle's AI faction table.
namespace SampleFaction
{
constexpr std::int32_t PLAYERS = 0;
constexpr std::int32_t MONSTERS = 1;
constexpr std::int32_t NEUTRAL = 2;
}  // namespace SampleFaction

/// Puts the character into faction (a row of the AI faction table), keeping its AI row.
inline void SetFaction(Character& character, std::int32_t faction)
{
    const std::int32_t goblin = Arrays::GetMemberIDByString<Arrays::CharacterTable>("Goblin");
    const ScopedRowValue kind(goblin, 1, character.PROPS_Get(1));
    const ScopedRowValue side(goblin, 0, faction);
    character.UpdateBaseProperties(goblin);
}
