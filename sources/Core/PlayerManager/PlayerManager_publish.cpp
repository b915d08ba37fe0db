// The players' state over the network: each frame a local character's state goes into its
// player's record (which the library replicates to every device), and each remote player's
// record comes back onto its character. Values from a peer's record are range-checked before
// they touch the character.
#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/PlayerManager/PlayerRecords.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/Helpers/VisualFXManager.h"
#include "Game/Items/ItemInstance.h"
#include "Game/Level/Level.h"
#include "Game/Multiplayer/GCSingleton.h"
#include "Game/Multiplayer/GameCenter.h"
#include "Game/Multiplayer/OnlineGameState.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Game/Scripts/ScriptManager.h"
#include "Utils/Singleton.h"

#include "Netlink/CSignIn.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>

namespace
{

constexpr std::uint8_t NO_VALUE = 0xFF;
/// The longest name a record carries.
constexpr std::size_t MAX_NAME_LENGTH = 31;
constexpr const char* LEVEL_UP_SCRIPT = "PlayerLevelUp";
constexpr int LEVEL_UP_EFFECT_SET = 135;

/// A byte of a record's byte arrays: the value, or 0xFF for anything negative or beyond a byte.
std::uint8_t RecordByte(std::int32_t value)
{
    return value < 0 || value >= NO_VALUE ? NO_VALUE : static_cast<std::uint8_t>(value);
}

int ItemRows()
{
    return static_cast<int>(Arrays::ItemTable::size);
}

/// The level the remote player's device announces: the level property follows (nothing is
/// saved here); one level up on a player in the level shows the level-up script and glow, as on
/// the player's own device (whose script start already reached every device).
void SetLevelFromNetwork(Character& character, std::int32_t level, bool celebrate)
{
    const std::int32_t current = character.GetLevel();
    if (level == current)
    {
        return;
    }
    character.PROPS_AddInt(PROP_LEVEL, level - current);
    character.UpdateBaseProperties(character.GetCharacterRow());
    if (celebrate && level == current + 1)
    {
        const int script = ScriptManager::s_inst.GetIDFromName(LEVEL_UP_SCRIPT, true);
        if (script >= 0)
        {
            ScriptManager::s_inst.StartScript(script, -1, true);
        }
        Singleton<VisualFXManager>::s_inst.PlayAnimFXSet(LEVEL_UP_EFFECT_SET, &character, nullptr);
    }
}

template <class Member, std::size_t N>
void SetBytes(Member& member, const std::array<std::uint8_t, N>& bytes)
{
    static_cast<void>(member.SetBuffer(bytes.data(), static_cast<std::uint32_t>(N)));
}

/// The equipped item ids and their checksum into the record when the equipment changed.
void PackInventory(PlayerInfo& player)
{
    ItemInventory& inventory = player.m_character->GetInventory();
    std::array<std::int32_t, ItemInventory::EQUIPMENT_SLOTS> ids{};
    for (int slot = 0; slot < ItemInventory::EQUIPMENT_SLOTS; ++slot)
    {
        const ItemInstance* item = inventory.GetEquippedItem(slot);
        ids[static_cast<std::size_t>(slot)] = item != nullptr ? item->GetItemId() : -1;
    }
    if (PlayerInfo::EquipmentChecksum(ids.data(), ItemInventory::EQUIPMENT_SLOTS) ==
            player.m_equipmentChecksum.GetValue() &&
        player.m_equippedItems.GetBufferSize() != 0)
    {
        return;
    }
    static_cast<void>(player.SetEquipment(ids.data(), ItemInventory::EQUIPMENT_SLOTS));
}

/// A level is loaded, at its last step, and running.
bool LevelRunning()
{
    const Level* level = Singleton<Application>::s_inst.GetCurrentLevel();
    return level != nullptr && level->m_loadStep == Level::LOAD_STEP_DONE && level->m_isLoaded;
}

/// A remote record's equipment onto its character when its checksum changed: every item taken
/// away, each valid id equipped anew, any other id an empty slot.
void UnpackInventory(PlayerInfo& player)
{
    if (player.m_equipmentChecksum.GetValue() == player.m_lastUnpackedChecksum)
    {
        return;
    }
    player.m_lastUnpackedChecksum = player.m_equipmentChecksum.GetValue();
    ItemInventory& inventory = player.m_character->GetInventory();
    const long long gold = inventory.GetGold();
    inventory.RemoveAllItems();
    static_cast<void>(inventory.SetGold(gold));
    for (int slot = 0; slot < ItemInventory::EQUIPMENT_SLOTS; ++slot)
    {
        const std::int32_t id = player.GetEquippedItem(slot, ItemRows());
        std::unique_ptr<ItemInstance> item = id >= 0 ? ItemInstance::Create(id, 1) : nullptr;
        const int index = item != nullptr ? inventory.AddItemInstance(item, true, false) : -1;
        if (index >= 0)
        {
            inventory.EquipItemToSlot(slot, index, true);
        }
        else
        {
            inventory.UnEquipItemFromSlot(slot);
        }
    }
}

/// The name the other players see: the Game Center alias when signed in there, else in a
/// started game the signed-in account's user name, else the name in the player's save.
std::string PublishedName(const Character& character)
{
    const GameCenter* gameCenter = GCSingleton<GameCenter>::m_instance;
    if (gameCenter != nullptr && gameCenter->m_authenticated)
    {
        return gameCenter->m_playerAlias;
    }
    const OnlineGameState* state = OnlineGameState::m_instance;
    const CSignIn* signIn = state != nullptr && state->m_gameStarted ? CSignIn::s_SignIn : nullptr;
    if (signIn != nullptr && signIn->m_credentials.m_userName != nullptr &&
        signIn->m_credentials.m_userName[0] != '\0')
    {
        return signIn->m_credentials.m_userName;
    }
    const char* saved = character.SG_GetPlayerName();
    return saved != nullptr ? saved : "";
}

}  // namespace

void TakeSavedHero(PlayerInfo& player)
{
    // With a character its record is published from the character, and the save read here
    // is read again once the character has gone (the level may have changed it).
    if (player.m_character != nullptr)
    {
        player.m_savegame.reset();
        return;
    }
    if (player.m_saveSlot < 0)
    {
        return;
    }
    if (player.m_savegame == nullptr)
    {
        player.m_savegame = std::make_unique<PlayerSavegame>(
            static_cast<std::uint32_t>(player.m_saveSlot), PlayerSavegame::LOAD_HEADER, false);
    }
    const PlayerSavegame& save = *player.m_savegame;
    const std::string name = save.m_playerName.substr(0, MAX_NAME_LENGTH);
    if (player.m_name.GetValue() != name)
    {
        static_cast<void>(player.m_name.SetValue(name));
    }
    static_cast<void>(player.m_class.SetValue(save.m_playerClass));
    static_cast<void>(player.m_level.SetValue(save.m_playerLevel));
}

void PublishPlayerRecord(PlayerInfo& player)
{
    Character& character = *player.m_character;
    static_cast<void>(player.m_name.SetValue(PublishedName(character).substr(0, MAX_NAME_LENGTH)));
    if (LevelRunning())
    {
        PackInventory(player);
    }
    ItemInventory& inventory = character.GetInventory();
    static_cast<void>(player.m_gold.SetValue(
        static_cast<int>(std::min<long long>(inventory.GetGold(), INT_MAX))));
    static_cast<void>(player.m_potionCount.SetValue(inventory.GetNumPotions()));
    static_cast<void>(player.m_experience.SetValue(character.PROPS_Get(PROP_XP)));
    static_cast<void>(player.m_hp.SetValue(character.PROPS_Get(PROP_HP)));
    static_cast<void>(player.m_level.SetValue(character.GetLevel()));
    static_cast<void>(player.m_class.SetValue(character.SG_GetPlayerClass()));
    std::array<std::uint8_t, PlayerInfo::SKILL_SLOTS> slots{};
    for (int slot = 0; slot < PlayerInfo::SKILL_SLOTS; ++slot)
    {
        slots[static_cast<std::size_t>(slot)] = RecordByte(character.SG_GetSkillInSlot(slot));
    }
    SetBytes(player.m_slotSkills, slots);
    std::array<std::uint8_t, PlayerInfo::NETWORK_SKILL_LIST_SIZE> levels{};
    for (int index = 0; index < PlayerInfo::NETWORK_SKILL_LIST_SIZE; ++index)
    {
        levels[static_cast<std::size_t>(index)] = RecordByte(character.SG_GetSkillLevel(index));
    }
    SetBytes(player.m_skillLevels, levels);
}

void ApplyPlayerRecord(PlayerInfo& player)
{
    Character& character = *player.m_character;
    const bool loaded = player.m_loaded.GetValue();
    if (loaded && LevelRunning())
    {
        UnpackInventory(player);
    }
    const std::string& name = player.m_name.GetValue();
    const char* shown = character.SG_GetPlayerName();
    if (shown != nullptr && name != shown)
    {
        character.SG_SetPlayerName(name.c_str());
    }
    bool classChanged = false;
    const int playerClass = player.GetCheckedClass(static_cast<int>(Arrays::CharacterTable::size));
    if (playerClass != -1 && playerClass != character.SG_GetPlayerClass())
    {
        // A class chosen during play brings its properties and skills, as on its own device.
        const bool running = LevelRunning();
        if (running)
        {
            character.LoadPropertiesForClassSelect(playerClass);
        }
        character.SG_SetPlayerClass(playerClass);
        if (running)
        {
            character.AI_ReloadSkills();
        }
        classChanged = true;
    }
    ItemInventory& inventory = character.GetInventory();
    if (player.m_gold.GetValue() >= 0 && player.m_gold.GetValue() != inventory.GetGold())
    {
        static_cast<void>(inventory.SetGold(player.m_gold.GetValue()));
    }
    const int potions = std::max(player.m_potionCount.GetValue(), 0);
    while (inventory.GetNumPotions() > potions && inventory.RemoveOnePotion())
    {
    }
    inventory.RaisePotionsTo(potions);
    if (player.m_experience.GetValue() >= 0)
    {
        character.PROPS_Set(PROP_XP, player.m_experience.GetValue());
    }
    if (player.m_hp.GetValue() >= 0 && !character.IsDead())
    {
        character.PROPS_Set(PROP_HP, player.m_hp.GetValue());
    }
    const int level = player.GetCheckedLevel();
    if (level != -1)
    {
        character.SG_SetPlayerLevel(level);
        SetLevelFromNetwork(character, level, loaded);
    }
    for (int slot = 0; slot < PlayerInfo::SKILL_SLOTS; ++slot)
    {
        const int skill = player.GetSlotSkill(slot);
        if (classChanged || skill != character.SG_GetSkillInSlot(slot))
        {
            character.SG_SetSkillInSlot(slot, skill);
        }
    }
    {
        bool set = false;
        for (int index = 0; index < PlayerInfo::NETWORK_SKILL_LIST_SIZE; ++index)
        {
            const int skillLevel = player.GetSkillLevel(index);
            if (skillLevel >= 0 &&
                (classChanged || skillLevel != character.SG_GetSkillLevel(index)))
            {
                character.SG_SetSkillLevel(index, skillLevel);
                set = true;
            }
        }
        if (set)
        {
            character.GetAI().UpdateAllSkills();
        }
    }
    const bool visible = loaded && !ScriptManager::s_inst.IsCutSceneMode();
    // Shown or hidden, or back from limbo alive, the hero starts again from standing.
    if (visible != character.IsVisible() ||
        (loaded && character.SM_IsInLimbus() && !character.IsDead()))
    {
        character.SM_SetIdleState(false);
    }
    if (visible != character.IsVisible())
    {
        character.SetVisible(visible);
    }
}
