// The fscommands of the menu movies that start, continue and leave games, choose and reset save
// slots, prepare a new hero and read or change the local hero. Arguments come from the movies:
// numbers must take their whole text, names must be in their tables, and a command that cannot
// act leaves "_root.retval" alone and answers false where the table of commands says so.
#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Data/Text/StringManager.h"
#include "Game/Controllers/v2Controller.h"
#include "Game/Level/Level.h"
#include "Game/Menus/MenuBase.h"
#include "Game/Menus/MenuCharacterSelect.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/Character_Equipment.h"
#include "Game/Objects/Characters/HeroClasses.h"
#include "Game/Objects/Characters/Properties/CharProperties.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Game/SaveGames/SaveSlots.h"
#include "Game/SaveGames/SavegameManager.h"
#include "Utils/Singleton.h"

#include "quire/value_types.h"

#include <charconv>
#include <cstring>
#include <optional>
#include <string>

namespace
{

/// Slots GetSaveSlot falls back on, in order; slot 0 too, since new heroes take the lowest free
/// slot.
constexpr std::int32_t FALLBACK_SLOTS[] = {0, 1, 2, 3, 4};
/// The name a new hero takes when the movie gives none.
constexpr const char* DEFAULT_PLAYER_NAME = "Hero";
/// The text sheet of the class names and their indexes by class row.
constexpr int CLASS_NAME_SHEET = 19;
struct ClassNames
{
    std::int32_t row;
    int textIndex;
    const char* kind;
};
constexpr ClassNames CLASS_NAMES[] = {
    {HeroClasses::WARRIOR, 15, "warrior"},
    {HeroClasses::ROGUE, 16, "rogue"},
    {HeroClasses::MAGE, 17, "mage"},
};

MenuBase* Receiver(void* menu)
{
    return static_cast<MenuBase*>(menu);
}

/// Stores value as "_root.retval" of the receiving menu's movie.
void SetRetval(void* menu, const quire::as_value& value)
{
    if (Folio* movie = Receiver(menu)->GetMovie())
    {
        movie->SetMember("_root", "retval", value);
    }
}

/// A decimal integer taking the whole text; false otherwise.
bool ParseInt(const char* text, std::int32_t& value)
{
    if (text == nullptr || *text == '\0')
    {
        return false;
    }
    const char* end = text + std::strlen(text);
    const auto [at, error] = std::from_chars(text, end, value);
    return error == std::errc() && at == end;
}

/// The settings' current save slot, -1 when none is chosen.
std::int32_t CurrentSlot()
{
    const SavegameManager* settings = App().m_settings;
    return settings != nullptr ? settings->m_saveSlot : -1;
}

/// Gives slot to local player 0 (made first when a left game took the players away) and makes
/// it the settings' current slot.
void AssignToLocalPlayer(std::int32_t slot)
{
    AssignSaveSlotToPlayer(slot, 0);
}

/// The character of local player 0, or null.
Character* LocalHero()
{
    return LocalPlayerCharacter(App().m_playerManager, true);
}

/// The class names entry of class row, or null.
const ClassNames* ClassNamesOf(std::int32_t row)
{
    for (const ClassNames& names : CLASS_NAMES)
    {
        if (names.row == row)
        {
            return &names;
        }
    }
    return nullptr;
}

/// Stores read(the local hero's inventory) as retval; false (nothing stored) without a hero.
template <class Read>
bool StoreFromInventory(void* menu, Read read)
{
    Character* hero = LocalHero();
    if (hero == nullptr)
    {
        return false;
    }
    SetRetval(menu, read(hero->GetInventory()));
    return true;
}

}  // namespace

// ---- Games ----

bool MenuBase::FS_StartGame(char const*, char const* args, void* menu)
{
    const bool startsLevel = args == nullptr || std::strcmp(args, "false") != 0;
    Folio* movie = Receiver(menu)->GetMovie();
    if (startsLevel && movie != nullptr)
    {
        movie->PopAll();
    }
    // The new hero replaces the chosen slot's hero (the movie has asked first), which is kept
    // as the slot's retired copy; without a chosen slot it takes a free one, so that nothing
    // is erased that the player never pointed at.
    const MenuCharacterSelect* classes = MenuCharacterSelect::GetInstance();
    const std::int32_t slot = SaveSlots::CreateSlot(Receiver(menu)->m_playerName,
                                                    classes->GetSelectedClassName(), CurrentSlot());
    if (slot < 0)
    {
        return true;
    }
    AssignToLocalPlayer(slot);
    if (startsLevel)
    {
        (void)SaveSlots::StartGame(std::nullopt);
    }
    return true;
}

bool MenuBase::FS_ContinueGame(char const*, char const* args, void* menu)
{
    const std::int32_t slot = CurrentSlot();
    // A damaged hero is refused while the main menu still shows, which then tells the player.
    if (!SaveSlots::CheckSlotToPlay(slot))
    {
        return true;
    }
    if (Folio* movie = Receiver(menu)->GetMovie())
    {
        movie->PopAll();
    }
    if (slot == -1)
    {
        (void)Receiver(menu)->MyFSCommand("StartGame", args);
        return true;
    }
    AssignToLocalPlayer(slot);
    (void)SaveSlots::StartGame(std::nullopt);
    return true;
}

bool MenuBase::FS_ReturnToGame(char const*, char const*, void* menu)
{
    const std::int32_t slot = CurrentSlot();
    if (slot == -1)
    {
        return true;
    }
    if (Folio* movie = Receiver(menu)->GetMovie())
    {
        movie->PopAll();
    }
    AssignToLocalPlayer(slot);
    (void)SaveSlots::StartGame(std::nullopt);
    return true;
}

// ---- Levels ----

bool MenuBase::FS_LoadLevel(char const*, char const* args, void* menu)
{
    if (args == nullptr || std::strcmp(args, "undefined") == 0)
    {
        return false;
    }
    if (Folio* movie = Receiver(menu)->GetMovie())
    {
        movie->PopAll();
    }
    App().LoadLevel(args, 0, 0, false, true, 0, false, 0, 0);
    return true;
}

bool MenuBase::FS_LoadLevel2(char const*, char const* args, void* menu)
{
    if (args == nullptr || *args == '\0')
    {
        return false;
    }
    const Structs::LevelDeclaration* level =
        Arrays::RowAt<Arrays::LevelList>(Arrays::GetMemberIDByString<Arrays::LevelList>(args));
    if (level == nullptr || level->LevelFile == nullptr)
    {
        return false;
    }
    (void)Receiver(menu)->MyFSCommand("LoadLevel", level->LevelFile);
    return true;
}

bool MenuBase::FS_LoadWorldMap(char const*, char const*, void*)
{
    App().LoadWorldMap(-1);
    return true;
}

bool MenuBase::FS_GoToMainMenu(char const*, char const*, void*)
{
    App().GoToMainMenu(0);
    return true;
}

// ---- Save slots ----

bool MenuBase::FS_SetSaveSlot(char const*, char const* args, void*)
{
    std::int32_t slot = -1;
    if (args == nullptr)
    {
        return false;
    }
    if (SavegameManager* settings = App().m_settings; settings != nullptr && ParseInt(args, slot))
    {
        settings->m_saveSlot = slot;
    }
    return true;
}

bool MenuBase::FS_GetSaveSlot(char const*, char const*, void* menu)
{
    const std::int32_t current = CurrentSlot();
    if (current >= 0 && PlayerSavegame::SG_Exists(static_cast<std::uint32_t>(current)))
    {
        SetRetval(menu, quire::as_value(current));
        return true;
    }
    for (const std::int32_t slot : FALLBACK_SLOTS)
    {
        if (PlayerSavegame::SG_Exists(static_cast<std::uint32_t>(slot)))
        {
            SetRetval(menu, quire::as_value(slot));
            return true;
        }
    }
    SetRetval(menu, quire::as_value(""));
    return true;
}

bool MenuBase::FS_ResetSaveFile(char const*, char const* args, void*)
{
    std::int32_t slot = CurrentSlot();
    if (args != nullptr && *args != '\0' && !ParseInt(args, slot))
    {
        return true;
    }
    if (slot >= 0)
    {
        (void)SaveSlots::EraseSlot(slot);
    }
    return true;
}

bool MenuBase::FS_IsSaveSlotValid(char const*, char const* args, void* menu)
{
    std::int32_t slot = -1;
    const bool exists = ParseInt(args, slot) && slot >= 0 &&
                        PlayerSavegame::SG_Exists(static_cast<std::uint32_t>(slot));
    SetRetval(menu, quire::as_value(exists));
    return true;
}

// ---- A new hero ----

bool MenuBase::FS_SetPlayerName(char const*, char const* args, void* menu)
{
    Receiver(menu)->m_playerName = args != nullptr ? args : DEFAULT_PLAYER_NAME;
    return true;
}

bool MenuBase::FS_SetPlayerClass(char const*, char const* args, void* menu)
{
    Receiver(menu)->m_playerClass =
        args != nullptr ? Arrays::GetMemberIDByString<Arrays::CharacterTable>(args) : -1;
    return true;
}

bool MenuBase::FS_SetDifficulty(char const*, char const* args, void* menu)
{
    Receiver(menu)->m_difficulty = args != nullptr ? args : "";
    return true;
}

// ---- The local hero ----

bool MenuBase::FS_GetPlayerName(char const*, char const* args, void* menu)
{
    std::int32_t slot = -1;
    const char* name = ParseInt(args, slot) && slot >= 0
                           ? PlayerSavegame::SG_GetPlayerName(static_cast<std::uint32_t>(slot))
                           : nullptr;
    SetRetval(menu, quire::as_value(name != nullptr ? name : ""));
    return true;
}

bool MenuBase::FS_GetPlayerClass(char const*, char const*, void* menu)
{
    const Character* hero = LocalHero();
    const std::int32_t row = hero != nullptr ? hero->SG_GetPlayerClass() : -1;
    if (hero == nullptr || row == -1)
    {
        SetRetval(menu, quire::as_value(""));
        return true;
    }
    const ClassNames* names = ClassNamesOf(row);
    StringManager* strings = App().m_stringManager;
    if (names != nullptr && strings != nullptr)
    {
        const char* text = strings->getStringIdx(CLASS_NAME_SHEET, names->textIndex);
        SetRetval(menu, quire::as_value(text != nullptr ? text : ""));
    }
    return true;
}

bool MenuBase::FS_GetPlayerClass2(char const*, char const*, void* menu)
{
    const Character* hero = LocalHero();
    const ClassNames* names = hero != nullptr ? ClassNamesOf(hero->GetCharacterRow()) : nullptr;
    SetRetval(menu, quire::as_value(names != nullptr ? names->kind : ""));
    return true;
}

bool MenuBase::FS_GetCharProperty(char const*, char const* args, void* menu)
{
    const Character* hero = LocalHero();
    const std::int32_t id = args != nullptr ? CharProperties::GetPropIDFromName(args) : -1;
    if (hero != nullptr && id >= 0)
    {
        SetRetval(menu, quire::as_value(std::to_string(hero->PROPS_GetInt(id, false)).c_str()));
    }
    return true;
}

bool MenuBase::FS_GetCharProp(char const*, char const* args, void* menu)
{
    const Character* hero = LocalHero();
    if (hero == nullptr)
    {
        return false;
    }
    std::int32_t id = -1;
    if (ParseInt(args, id))
    {
        const std::int32_t value = CharProperties::_GetProperty(hero->GetBaseSheet(), id);
        SetRetval(menu, quire::as_value(std::to_string(value).c_str()));
    }
    return true;
}

bool MenuBase::FS_GetHasTwoHandWeapon(char const*, char const*, void* menu)
{
    return StoreFromInventory(menu, [](const ItemInventory& inventory)
                              { return quire::as_value(inventory.HasTwoHander(false)); });
}

bool MenuBase::FS_GetHasMainHandWeapon(char const*, char const*, void* menu)
{
    return StoreFromInventory(menu, [](const ItemInventory& inventory)
                              { return quire::as_value(inventory.HasMainHandWeapon()); });
}

bool MenuBase::FS_GetHasOffHandWeapon(char const*, char const*, void* menu)
{
    return StoreFromInventory(menu, [](const ItemInventory& inventory)
                              { return quire::as_value(inventory.HasOffHandWeapon()); });
}

bool MenuBase::FS_GetNumPotions(char const*, char const*, void* menu)
{
    return StoreFromInventory(menu, [](const ItemInventory& inventory)
                              { return quire::as_value(inventory.GetNumPotions()); });
}

bool MenuBase::FS_IsMapLocLocked(char const*, char const* args, void* menu)
{
    const Character* hero = LocalHero();
    std::int32_t index = -1;
    if (App().GetCurrentLevel() == nullptr || args == nullptr || *args == '\0')
    {
        return false;
    }
    if (hero != nullptr && ParseInt(args, index))
    {
        SetRetval(menu, quire::as_value(hero->SG_IsMapLocLocked(index, -1)));
    }
    return true;
}

bool MenuBase::FS_AssignPoint(char const*, char const* args, void*)
{
    Character* hero = LocalHero();
    if (hero == nullptr || args == nullptr)
    {
        return false;
    }
    constexpr std::pair<const char*, bool (Character::*)()> STATS[] = {
        {"Str", &Character::IncStatStr},
        {"Dex", &Character::IncStatDex},
        {"End", &Character::IncStatEnd},
        {"Eng", &Character::IncStatNrg},
    };
    for (const auto& [name, increase] : STATS)
    {
        if (std::strcmp(args, name) == 0)
        {
            (void)(hero->*increase)();
            return true;
        }
    }
    return false;
}

bool MenuBase::FS_AutoEquipSlot(char const*, char const* args, void*)
{
    Character* hero = LocalHero();
    if (hero == nullptr || args == nullptr || *args == '\0')
    {
        return false;
    }
    if (std::strcmp(args, "ALL") == 0)
    {
        ReequipAllSlots(*hero);
        return true;
    }
    std::int32_t slot = -1;
    if (ParseInt(args, slot) && slot >= 0 && slot < ItemInventory::EQUIPMENT_SLOTS)
    {
        hero->INV_UnEquipItemFromSlot(slot);
        (void)hero->EquipSlotAuto(slot);
    }
    return true;
}

bool MenuBase::FS_IncSkill(char const*, char const* args, void* menu)
{
    std::int32_t skill = -1;
    if (args == nullptr || *args == '\0')
    {
        return false;
    }
    Character* hero = LocalHero();
    if (hero != nullptr && ParseInt(args, skill))
    {
        (void)hero->IncSkill(skill, false);
        SetRetval(menu, quire::as_value(std::to_string(hero->SG_GetSkillLevel(skill)).c_str()));
    }
    return true;
}

namespace
{

/// Sets or clears the block of every controller ("All") or of each local player's own.
void SetCharactersLocked(const char* args, bool locked)
{
    if (args != nullptr && std::strcmp(args, "All") == 0)
    {
        v2Controller::s_blocked = locked;
        return;
    }
    PlayerManager* players = App().m_playerManager;
    const std::int32_t count = players != nullptr ? players->GetNumPlayers() : 0;
    for (std::int32_t i = 0; i < count; ++i)
    {
        const PlayerInfo* player = &players->GetLocalPlayer(i, false);
        Character* character = player != nullptr ? player->m_character : nullptr;
        if (character != nullptr && character->GetController() != nullptr)
        {
            character->GetController()->SetBlocked(locked);
        }
    }
}

}  // namespace

bool MenuBase::FS_LockCharacter(char const*, char const* args, void*)
{
    SetCharactersLocked(args, true);
    return true;
}

bool MenuBase::FS_UnlockCharacter(char const*, char const* args, void*)
{
    SetCharactersLocked(args, false);
    return true;
}
