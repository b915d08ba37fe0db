#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Items/DifficultyVariant.h"
#include "Game/Items/ItemInventory.h"
#include "Game/Level/Level.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/States/GSLevel.h"
#include "Utils/Random.h"
#include "Utils/Singleton.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace
{

/// Player characters in the game by class family, for the weights of loot entries.
struct PartyMakeUp
{
    int mages = 0;
    int rogues = 0;
    int warriors = 0;
    int players = 0;
};

PartyMakeUp CountPlayers()
{
    PartyMakeUp party;
    PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
    for (int i = 0; players != nullptr && i < players->GetNumPlayers(); ++i)
    {
        const Character* character = players->GetPlayer(i, false).m_character;
        const int row = character != nullptr ? character->GetCharacterRow() : -1;
        ++party.players;
        if (row < 0 || static_cast<std::uint32_t>(row) >= Arrays::CharacterTable::size ||
            Arrays::CharacterTable::m_memberNames == nullptr)
        {
            continue;
        }
        const char* name = Arrays::CharacterTable::m_memberNames[row];
        party.mages += std::strncmp(name, "Mage", 4) == 0 ? 1 : 0;
        party.rogues += std::strncmp(name, "Rogue", 5) == 0 ? 1 : 0;
        party.warriors += std::strncmp(name, "Knight", 6) == 0 ? 1 : 0;
    }
    return party;
}

std::uint32_t DrawBelow(std::uint32_t count)
{
    return Random::Draw(false) % count;
}

/// The Num a weighted draw over a NumProbArray row picks, r pushed up by bonus; 0 for a bad row
/// or weights summing to 0.
int DrawQuantity(int row, int bonus)
{
    const Structs::NumProbList* list = Arrays::RowAt<Arrays::NumProbArray>(row);
    std::int64_t sum = 0;
    for (std::uint32_t i = 0; list != nullptr && i < list->list_entriesSize; ++i)
    {
        sum += list->list_entries[i].Prob;
    }
    if (sum <= 0)
    {
        return 0;
    }
    std::int64_t r =
        std::min<std::int64_t>(DrawBelow(static_cast<std::uint32_t>(sum)) + bonus, sum - 1);
    for (std::uint32_t i = 0; i < list->list_entriesSize; ++i)
    {
        if (list->list_entries[i].Prob > r)
        {
            return list->list_entries[i].Num;
        }
        r -= list->list_entries[i].Prob;
    }
    return 0;
}

/// The index a weighted draw picks over count weights; 0 when they sum to 0 or less.
template <class Weight>
std::uint32_t DrawIndex(std::uint32_t count, Weight weight)
{
    std::int64_t sum = 0;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        sum += std::max<std::int64_t>(weight(i), 0);
    }
    if (sum <= 0 || sum > UINT32_MAX)
    {
        return 0;
    }
    std::int64_t r = DrawBelow(static_cast<std::uint32_t>(sum));
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::int64_t w = std::max<std::int64_t>(weight(i), 0);
        if (w > r)
        {
            return i;
        }
        r -= w;
    }
    return 0;
}

bool IsPercentEntry(const Structs::LootEntry& entry)
{
    return entry.Pct <= 100;
}

using EntryList = std::vector<const Structs::LootEntry*>;

/// Draws count weighted entries and rolls the percentage entries of pool into out.
void DrawEntries(const EntryList& pool, int count, const PartyMakeUp& party, EntryList& out)
{
    EntryList weighted;
    std::copy_if(pool.begin(), pool.end(), std::back_inserter(weighted),
                 [](const Structs::LootEntry* e) { return !IsPercentEntry(*e); });
    for (int n = 0; n < count && !weighted.empty(); ++n)
    {
        const std::uint32_t pick =
            DrawIndex(static_cast<std::uint32_t>(weighted.size()),
                      [&](std::uint32_t i)
                      {
                          const Structs::LootEntry& e = *weighted[i];
                          return static_cast<std::int64_t>(e.Prob) +
                                 static_cast<std::int64_t>(e.MProb) * party.mages +
                                 static_cast<std::int64_t>(e.RProb) * party.rogues +
                                 static_cast<std::int64_t>(e.WProb) * party.warriors;
                      });
        out.push_back(weighted[pick]);
    }
    for (const Structs::LootEntry* entry : pool)
    {
        if (IsPercentEntry(*entry) && DrawBelow(100) <= entry->Pct)
        {
            out.push_back(entry);
        }
    }
}

/// Collects the entries of table row (and its sub-loots) into out; sub-loot random entries go
/// to pool when one is given. depth bounds sub-loots that name each other.
void CollectEntries(int row, EntryList& out, EntryList* pool, const PartyMakeUp& party, int depth)
{
    const Structs::Loot* loot = Arrays::RowAt<Arrays::LootTable>(row);
    if (loot == nullptr || depth > 8)
    {
        return;
    }
    for (std::uint32_t i = 0; i < loot->FixedLootEntriesSize; ++i)
    {
        out.push_back(&loot->FixedLootEntries[i]);
    }
    EntryList random;
    for (std::uint32_t i = 0; i < loot->RandomLootEntriesSize; ++i)
    {
        random.push_back(&loot->RandomLootEntries[i]);
    }
    if (pool != nullptr)
    {
        pool->insert(pool->end(), random.begin(), random.end());
        for (std::uint32_t i = 0; i < loot->SubLootsSize; ++i)
        {
            CollectEntries(loot->SubLoots[i], out, pool, party, depth + 1);
        }
        return;
    }
    DrawEntries(random, DrawQuantity(loot->NumRandomItemProbs, 0), party, out);
    EntryList subPool;
    for (std::uint32_t i = 0; i < loot->SubLootsSize; ++i)
    {
        CollectEntries(loot->SubLoots[i], out, &subPool, party, depth + 1);
    }
    if (!subPool.empty())
    {
        DrawEntries(subPool, DrawQuantity(loot->NumRandomItemProbs, 0), party, out);
    }
}

/// Rolls powers from the entry's power list onto item.
void AddLootPowers(const Structs::LootEntry& entry, ItemInstance& item, int luck, int wanted,
                   int difficulty)
{
    const Structs::ItemPowerEntryList* list =
        Arrays::RowAt<Arrays::ItemPowerList>(entry.ItemPowerList);
    if (list == nullptr)
    {
        return;
    }
    wanted = wanted == -1 ? DrawQuantity(entry.NumPowerProbs, luck >> 8) : wanted;
    if (wanted >= static_cast<int>(list->list_entriesSize))
    {
        for (std::uint32_t i = 0; i < list->list_entriesSize; ++i)
        {
            (void)item.AddPower(list->list_entries[i].Power, difficulty);
        }
        return;
    }
    std::set<std::int32_t> taken;
    const auto tryAdd = [&](const Structs::ItemPowerEntry& powerEntry)
    {
        const Structs::ItemPowerRef* power =
            Arrays::RowAt<Arrays::ItemPowerTable>(powerEntry.Power);
        const Structs::ItemBonusAttrList* monopoly =
            power != nullptr ? Arrays::RowAt<Arrays::ItemBonusAttrMonopoly>(power->AttrMonopoly)
                             : nullptr;
        if (monopoly == nullptr)
        {
            return false;
        }
        for (std::uint32_t i = 0; i < monopoly->list_entriesSize; ++i)
        {
            if (taken.count(monopoly->list_entries[i]) != 0)
            {
                return false;
            }
        }
        if (!item.AddPower(powerEntry.Power, difficulty))
        {
            return false;
        }
        for (std::uint32_t i = 0; i < power->AttrBonusListSize; ++i)
        {
            taken.insert(power->AttrBonusList[i].Attr);
        }
        return true;
    };
    for (int misses = 0; item.GetNumPowers() < wanted && misses < 10;)
    {
        const std::uint32_t pick =
            DrawIndex(list->list_entriesSize, [&](std::uint32_t i)
                      { return static_cast<std::int64_t>(list->list_entries[i].Prob); });
        misses = tryAdd(list->list_entries[pick]) ? 0 : misses + 1;
    }
    for (std::uint32_t i = 0; i < list->list_entriesSize && item.GetNumPowers() < wanted; ++i)
    {
        (void)tryAdd(list->list_entries[i]);
    }
}

}  // namespace

void ItemInventory::CalcLootItemValue(ItemInstance& item, int goldBonus)
{
    const Structs::Item& row = item.GetItem();
    if (item.IsGold())
    {
        const std::int64_t span =
            static_cast<std::int64_t>(row.GoldValueMultiplier) - row.Value + 1;
        const std::int64_t amount =
            row.Value +
            (span > 0 && span <= UINT32_MAX ? DrawBelow(static_cast<std::uint32_t>(span)) : 0);
        const float scaled =
            static_cast<float>(amount) * static_cast<float>((goldBonus >> 8) + 100) / 100.0f;
        item.SetValue(static_cast<int>(std::clamp(scaled, 0.0f, 2147483520.0f)));
        return;
    }
    std::int64_t value = static_cast<std::int64_t>(row.Value) * row.GoldValueMultiplier;
    for (int i = 0; i < item.GetNumPowers(); ++i)
    {
        const Structs::ItemPowerRef* power = item.GetPower(i);
        value += static_cast<std::int64_t>(power->GoldBonus) * power->GoldBonusMultiplier;
    }
    item.SetValue(static_cast<int>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX)));
}

void ItemInventory::DBG_DropAllLoots()
{
    m_allItems = true;
    AddLoot(DEBUG_ALL_LOOTS_ROW, 0, 0, -1, false);
    m_allItems = false;
}

void ItemInventory::AddLoot(int lootRow, int goldBonus, int powerLuck, int numPowers,
                            bool ignoreDifficulty)
{
    if (Arrays::RowAt<Arrays::LootTable>(lootRow) == nullptr)
    {
        return;
    }
    const PartyMakeUp party = CountPlayers();
    EntryList entries;
    CollectEntries(lootRow, entries, nullptr, party, 0);
    struct Chosen
    {
        const Structs::LootEntry* entry;
        int itemId;
        int quantity;
    };
    std::vector<Chosen> chosen;
    for (const Structs::LootEntry* entry : entries)
    {
        const Structs::ItemListEntryList* list = Arrays::RowAt<Arrays::ItemList>(entry->ItemListID);
        if (list == nullptr || list->list_entriesSize == 0)
        {
            continue;
        }
        const auto take = [&](std::uint32_t i)
        {
            const Structs::ItemListEntry& item = list->list_entries[i];
            chosen.push_back({entry, item.ItemID, item.Qty == -2 ? 99 : item.Qty});
        };
        if (m_allItems)
        {
            for (std::uint32_t i = 0; i < list->list_entriesSize; ++i)
            {
                take(i);
            }
            continue;
        }
        take(DrawIndex(list->list_entriesSize, [&](std::uint32_t i)
                       { return static_cast<std::int64_t>(list->list_entries[i].Prob); }));
    }
    const int difficulty = GSLevel::s_level != nullptr ? GSLevel::s_level->m_difficulty : 0;
    for (Chosen& pick : chosen)
    {
        const Structs::Item* row = Arrays::RowAt<Arrays::ItemTable>(pick.itemId);
        if (row == nullptr)
        {
            continue;
        }
        const int copies = row->DistType == 2 || row->DistType == 3 ? party.players : 1;
        for (int copy = 0; copy < copies; ++copy)
        {
            if (!ignoreDifficulty)
            {
                pick.itemId = DifficultyVariant<Arrays::ItemTable>(pick.itemId, difficulty);
            }
            std::unique_ptr<ItemInstance> item =
                ItemInstance::Create(pick.itemId, std::max(pick.quantity, 0));
            if (item == nullptr)
            {
                continue;
            }
            AddLootPowers(*pick.entry, *item, powerLuck, numPowers, difficulty);
            CalcLootItemValue(*item, goldBonus);
            (void)AddItemInstance(item, true, false);
        }
    }
}
