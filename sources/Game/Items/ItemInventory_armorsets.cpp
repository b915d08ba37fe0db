// The armour-set achievements: five worn pieces that all belong to one class's set, or each to
// one of the three item rows a base set allows in its slot.
#include "Core/TrophyManager/TrophyManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/Items/ItemInventory.h"

#include <array>

namespace
{

/// The slots a set covers, in the order of the base sets' rows: feet, hands, head, torso, 7.
constexpr std::array<int, 5> SET_SLOTS = {3, 4, 8, 0, 7};

struct ClassSet
{
    const char* classRow;
    std::int32_t classRequirement;
    const char* trophy;
};
constexpr std::array<ClassSet, 6> CLASS_SETS = {{
    {"KnightPlayerBase_Berserker", 2, "gear_berserker"},
    {"KnightPlayerBase_Paladin", 3, "gear_paladin"},
    {"MagePlayerBase_Illusionist", 9, "gear_illusionist"},
    {"MagePlayerBase_Necromancer", 8, "gear_necromancer"},
    {"RoguePlayerBase_Archer", 6, "gear_archer"},
    {"RoguePlayerBase_Assassin", 5, "gear_assassin"},
}};

struct BaseSet
{
    const char* trophy;
    /// The first of the three item rows each slot of SET_SLOTS allows.
    std::array<int, 5> firstRows;
};
constexpr int ROWS_PER_SLOT = 3;
constexpr std::array<BaseSet, 3> BASE_SETS = {{
    {"gear_warrior", {844, 880, 916, 772, 808}},
    {"gear_rogue", {583, 619, 655, 511, 547}},
    {"gear_mage", {289, 325, 361, 217, 253}},
}};

}  // namespace

void ItemInventory::TrophyCheckArmorSet(std::int32_t ownerClassRow) const
{
    std::array<const ItemInstance*, SET_SLOTS.size()> worn{};
    for (std::size_t i = 0; i < SET_SLOTS.size(); ++i)
    {
        worn[i] = GetEquippedItem(SET_SLOTS[i]);
        if (worn[i] == nullptr)
        {
            return;
        }
    }
    for (const ClassSet& set : CLASS_SETS)
    {
        if (ownerClassRow < 0 ||
            Arrays::GetMemberIDByString<Arrays::CharacterTable>(set.classRow) != ownerClassRow)
        {
            continue;
        }
        bool complete = true;
        for (const ItemInstance* item : worn)
        {
            complete = complete && item->GetItem().ClassRequirement == set.classRequirement;
        }
        if (complete)
        {
            TrophyManager::UnlockNamed(set.trophy);
            return;
        }
    }
    for (const BaseSet& set : BASE_SETS)
    {
        bool complete = true;
        for (std::size_t i = 0; i < worn.size(); ++i)
        {
            const int row = worn[i]->GetItemId();
            complete =
                complete && row >= set.firstRows[i] && row < set.firstRows[i] + ROWS_PER_SLOT;
        }
        if (complete)
        {
            TrophyManager::UnlockNamed(set.trophy);
            return;
        }
    }
}
