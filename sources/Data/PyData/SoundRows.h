#pragma once

#include "Data/PyData/PyDataStructs_sounds.h"

#include <cstdint>

/// What the rows of the sound tables mean to the characters and the level: which sound row a
/// character uses, the listener row of a level and the sound lists of a hit. Main thread only.
namespace SoundRows
{

/// The row of Arrays::CharSoundsTable of a character whose property Sounds names no row.
inline constexpr std::int32_t DEFAULT_CHAR_SOUNDS_ROW = 2;
/// The row of Arrays::Listeners that every level applies.
inline constexpr std::int32_t LEVEL_LISTENER_ROW = 1;

/// The sounds of a character whose property Sounds holds soundsRow: that row of
/// Arrays::CharSoundsTable, or DEFAULT_CHAR_SOUNDS_ROW when soundsRow is negative or not below
/// the table's size; null when that row is missing too. Owned by the table.
const Structs::CharSounds* CharSoundsOf(std::int32_t soundsRow);

/// The listener row a level applies at every update; null when the table has no such row.
/// Owned by the table.
const Structs::Listener* LevelListener();

/// A list of game sound ids (rows of Arrays::Sounds); empty when nothing is to play.
struct SoundList
{
    const std::int32_t* sounds = nullptr;
    std::uint32_t count = 0;
};

/// The list of the victim's own sounds that a hit plays from: Die when the hit left it dead,
/// Hurt when it is alive and the damage is above 0; empty otherwise.
SoundList VictimSounds(const Structs::CharSounds& victim, bool dead, std::int32_t damage);

/// The list of the attacker's impact sounds that a hit plays from, for a damage above 0 only:
/// ImpactVsFlesh for a flesh victim, else ImpactVsMetal for a metal one; empty otherwise and when
/// the attacker is not a character (null).
SoundList ImpactSounds(const Structs::CharSounds* attacker, const Structs::CharSounds& victim,
                       std::int32_t damage);

/// The sound of a list chosen by a draw of the combat random sequence (draw modulo the count);
/// -1 for an empty list.
std::int32_t PickSound(const SoundList& list, std::uint32_t draw);

}  // namespace SoundRows
