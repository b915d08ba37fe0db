// What a character adds around its inventory: every change of equipment is followed by the gear
// properties, the requirement check (which may drop more items, so it runs until nothing
// changes), the model's skin and the health and mana limits. Transmutation computes in 64 bits:
// a price times 256 times (256 + efficiency) passes 2^31 from a price of 32768 on.
#include "Game/Objects/Characters/Character_Equipment.h"

#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/TrophyManager/TrophyManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Items/ItemSorting.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/HeroClasses.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "Utils/Singleton.h"

#include "Netlink/COnline.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr int SKIN_SLOTS = 9;
constexpr int STAT_COUNT = 4;
/// Transmuted value at or below which the result is 1 gold.
constexpr std::int64_t MIN_TRANSMUTE_VALUE = 1342207;
constexpr std::int64_t FIXED_ONE = 256;
/// 25/256 of the value: about a tenth.
constexpr std::int64_t TRANSMUTE_SHARE = 25;
constexpr std::int32_t TRANSMUTE_TROPHY_COUNT = 300;
constexpr const char* TRANSMUTE_TROPHY = "gear_transmute";
constexpr const char* PLACEHOLDER = "__placeholder";
constexpr const char* NAKED = "__naked";
constexpr int WEAPON_KIND_SHIELD = 0;
constexpr int WEAPON_KIND_BOW = 2;
constexpr char OFF_HAND_CLAW[] = "Claw";
constexpr char MAIN_HAND_MARK[] = "RWeapon";
/// The animation stances: the offset of a stance's row from the base row of a
/// stance-dependent animation.
constexpr std::int32_t STANCE_NORMAL = 0;
constexpr std::int32_t STANCE_TWO_HANDER = 1;
constexpr std::int32_t STANCE_DUAL_WIELD = 2;
constexpr std::int32_t STANCE_STAFF = 3;
constexpr std::int32_t STANCE_BOW = 4;

const char* ModelName(const ItemInstance& item)
{
    const char* name = item.GetItem().ModularModule;
    return name != nullptr ? name : "";
}

}  // namespace

// ---- Requirements ----

bool Character::MeetsRequirements(const ItemInstance& item) const
{
    const Structs::Item& row = item.GetItem();
    const std::int32_t required[STAT_COUNT] = {row.StrengthRequirement, row.DexterityRequirement,
                                               row.EnduranceRequirement, row.EnergyRequirement};
    if (PROPS_GetInt(PROP_LEVEL) < row.LevelRequirement)
    {
        return false;
    }
    for (int stat = 0; stat < STAT_COUNT; ++stat)
    {
        if (PROPS_GetInt(PROP_FIRST_STAT + stat) < required[stat])
        {
            return false;
        }
    }
    return true;
}

void Character::INV_CheckItemsRequirements()
{
    bool dropped = false;
    for (int slot = 0; slot < EQUIPMENT_SLOTS; ++slot)
    {
        const ItemInstance* item = GetEquippedItem(slot);
        const bool driven = !GetOnline()->m_isOnlineGame || !IsRemotelyUpdated();
        if (item != nullptr && driven && !MeetsRequirements(*item))
        {
            ItemInventory::UnEquipItemFromSlot(slot, -1);
            dropped = true;
        }
    }
    if (!dropped)
    {
        return;
    }
    UpdateGearsProperties();
    INV_CheckItemsRequirements();
    INV_UpdateSkin();
    ValidateHPMP();
}

// ---- Equipping ----

bool Character::EquipItemAuto(int index)
{
    const bool equipped = ItemInventory::EquipItemAuto(index);
    UpdateGearsProperties();
    INV_UpdateSkin();
    ValidateHPMP();
    return equipped;
}

void Character::AfterEquipmentChange()
{
    UpdateGearsProperties();
    INV_CheckItemsRequirements();
    INV_UpdateSkin();
    ValidateHPMP();
}

void Character::INV_EquipItemToSlot(int index, int slot)
{
    EquipItemToSlot(slot, index);
    AfterEquipmentChange();
}

void Character::INV_UnEquipItemFromSlot(int slot)
{
    ItemInventory::UnEquipItemFromSlot(slot, -1);
    AfterEquipmentChange();
}

void Character::INV_UnEquipItemAuto(int index)
{
    UnEquipItemAuto(index);
    AfterEquipmentChange();
}

bool Character::EquipSlotAuto(int slot)
{
    // The candidates ranked by value for this character's class; the first unworn one it may
    // use goes in.
    std::vector<ItemInventory::Item> candidates;
    GetItemListForSlot(candidates, slot);
    std::stable_sort(candidates.begin(), candidates.end(), SortByValueAndClass(this));
    bool equipped = false;
    for (const ItemInventory::Item& candidate : candidates)
    {
        if (!IsItemEquipped(candidate.index) && candidate.item->IsEquippableBy(this))
        {
            EquipItemToSlot(slot, candidate.index);
            equipped = true;
            break;
        }
    }
    AfterEquipmentChange();
    return equipped;
}

void ReequipAllSlots(Character& character)
{
    for (int slot = 0; slot < ItemInventory::EQUIPMENT_SLOTS; ++slot)
    {
        character.INV_UnEquipItemFromSlot(slot);
    }
    for (int slot = ItemInventory::EQUIPMENT_SLOTS - 1; slot >= 0; --slot)
    {
        (void)character.EquipSlotAuto(slot);
    }
}

void Character::EquipAllSlotsAuto()
{
    ReequipAllSlots(*this);
    for (int slot = EQUIPMENT_SLOTS - 1; slot >= 0; --slot)
    {
        if (slot != SLOT_MAIN_HAND && slot != SLOT_OFF_HAND && !IsEquipmentSlotTaken(slot))
        {
            (void)EquipSlotAuto(slot);
        }
    }
}

// ---- Skin ----

void Character::INV_UpdateSkin()
{
    VisualObject* visual = GetVisualObject();
    if (visual == nullptr)
    {
        return;
    }
    for (int slot = 0; slot < SKIN_SLOTS; ++slot)
    {
        const char* category = GetModularCategoryName(slot);
        if (category == nullptr)
        {
            continue;
        }
        const ItemInstance* item = GetEquippedItem(slot);
        if (slot == SLOT_MAIN_HAND || slot == SLOT_OFF_HAND)
        {
            if (item == nullptr)
            {
                // The models have no naked weapon: an empty hand holds nothing.
                visual->SetWeaponSkin(nullptr, slot, slot);
                continue;
            }
            std::string name = ModelName(*item);
            int kind = slot;
            if (name.find("Shield") != std::string::npos)
            {
                kind = WEAPON_KIND_SHIELD;
            }
            else if (name.find("Bow") != std::string::npos)
            {
                kind = WEAPON_KIND_BOW;
            }
            const std::size_t mark = name.find(MAIN_HAND_MARK);
            if (slot == SLOT_OFF_HAND && name.find(OFF_HAND_CLAW) != std::string::npos &&
                mark != std::string::npos)
            {
                name[mark] = 'L';
            }
            visual->SetWeaponSkin(name.c_str(), slot, kind);
            continue;
        }
        const int categoryId = visual->GetModularCategoryId(category);
        int module = -1;
        if (item != nullptr)
        {
            module = visual->GetModularModuleId(categoryId, ModelName(*item));
            if (module < 0)
            {
                module = visual->GetModularModuleId(categoryId,
                                                    (std::string(category) + PLACEHOLDER).c_str());
            }
        }
        else
        {
            module =
                visual->GetModularModuleId(categoryId, (std::string(category) + NAKED).c_str());
        }
        visual->SetModularSkin(categoryId, module);
    }
}

// ---- Transmutation ----

std::int32_t Character::GetAnimStance() const
{
    if (!IsPlayer())
    {
        return STANCE_NORMAL;
    }
    // A staff and a bow are two-handers as well: the weapon kinds are asked first.
    if (HasStaff())
    {
        return STANCE_STAFF;
    }
    if (HasBow())
    {
        return STANCE_BOW;
    }
    if (IsDualWielding())
    {
        return STANCE_DUAL_WIELD;
    }
    return HasTwoHander(false) ? STANCE_TWO_HANDER : STANCE_NORMAL;
}

std::int64_t Character::INV_TransmuteItem(int index, bool query)
{
    return INV_TransmuteItem(GetItem(index), query);
}

std::int64_t Character::INV_TransmuteItem(ItemInstance* item, bool query)
{
    if (item == nullptr)
    {
        return 0;
    }
    const std::int64_t value = std::int64_t{item->GetValue()} * FIXED_ONE;
    const std::int64_t scaled = value * (FIXED_ONE + PROPS_Get(PROP_TRANSMUTE_EFFICIENCY));
    const std::int64_t gold =
        scaled <= MIN_TRANSMUTE_VALUE ? 1 : ((scaled >> 8) * TRANSMUTE_SHARE) >> 16;
    if (query)
    {
        return gold;
    }
    if (item->GetQty() < 2)
    {
        (void)RemoveItem(GetItemIndex(item));
    }
    else
    {
        (void)item->AddQty(-1);
    }
    (void)AddGold(gold);
    PROPS_SetInt(PROP_ACHIEVEMENT_TRANSMUTE_COUNT,
                 PROPS_GetInt(PROP_ACHIEVEMENT_TRANSMUTE_COUNT) + 1);
    const PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
    if (players != nullptr && players->IsLocalPlayer(this) && IsPlayer() &&
        PROPS_GetInt(PROP_ACHIEVEMENT_TRANSMUTE_COUNT) >= TRANSMUTE_TROPHY_COUNT &&
        TrophyManager::s_instance != nullptr)
    {
        TrophyManager::s_instance->UnlockTrophy(
            Arrays::GetMemberIDByString<Arrays::TrophyTable>(TRANSMUTE_TROPHY));
    }
    return gold;
}

// ---- Reduced models ----

std::int32_t Character::ReducedModelRow(std::int32_t classRow)
{
    switch (HeroClasses::BaseRowOf(classRow))
    {
        case HeroClasses::MAGE:
            return 75;
        case HeroClasses::ROGUE:
            return 76;
        case HeroClasses::WARRIOR:
            return 77;
        default:
            break;
    }
    return -1;
}
