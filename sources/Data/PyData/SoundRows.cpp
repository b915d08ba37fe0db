#include "Data/PyData/SoundRows.h"

#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"

namespace SoundRows
{

const Structs::CharSounds* CharSoundsOf(std::int32_t soundsRow)
{
    const Structs::CharSounds* sounds = Arrays::RowAt<Arrays::CharSoundsTable>(soundsRow);
    return sounds != nullptr ? sounds
                             : Arrays::RowAt<Arrays::CharSoundsTable>(DEFAULT_CHAR_SOUNDS_ROW);
}

const Structs::Listener* LevelListener()
{
    return Arrays::RowAt<Arrays::Listeners>(LEVEL_LISTENER_ROW);
}

SoundList VictimSounds(const Structs::CharSounds& victim, bool dead, std::int32_t damage)
{
    if (dead)
    {
        return {victim.Die, victim.DieSize};
    }
    if (damage > 0)
    {
        return {victim.Hurt, victim.HurtSize};
    }
    return {};
}

SoundList ImpactSounds(const Structs::CharSounds* attacker, const Structs::CharSounds& victim,
                       std::int32_t damage)
{
    if (attacker == nullptr || damage <= 0)
    {
        return {};
    }
    if (victim.IsFlesh)
    {
        return {attacker->ImpactVsFlesh, attacker->ImpactVsFleshSize};
    }
    if (victim.IsMetallic)
    {
        return {attacker->ImpactVsMetal, attacker->ImpactVsMetalSize};
    }
    return {};
}

std::int32_t PickSound(const SoundList& list, std::uint32_t draw)
{
    if (list.sounds == nullptr || list.count == 0)
    {
        return -1;
    }
    return list.sounds[draw % list.count];
}

}  // namespace SoundRows
