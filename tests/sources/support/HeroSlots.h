#pragma once

#include "Game/SaveGames/PlayerSavegame.h"
#include "Game/SaveGames/SaveSlots.h"
#include "support/SaveFolder.h"

#include <cstdint>

namespace testing_support
{

/// A new hero of classRow in the first free slot of the save folder, written at once; its slot,
/// -1 when refused.
inline std::int32_t CreateHeroSlot(const char* name, const char* classRow = "KnightPlayerBase")
{
    const std::int32_t slot = SaveSlots::CreateSlot(name, classRow);
    SaveFolder::RunQueue();
    return slot;
}

/// Changes slot's header with change (a callable taking PlayerSavegame&) and writes it at once.
template <class Change>
void EditHeroSlot(std::int32_t slot, Change change)
{
    PlayerSavegame save(static_cast<std::uint32_t>(slot), PlayerSavegame::LOAD_HEADER, false);
    change(save);
    save.SG_Save();
    SaveFolder::RunQueue();
}

}  // namespace testing_support
