// What a selection in the console does, through the game's own managers: the local hero's
// inventory, quests, animations, modules, level and map states, the level's objects, the
// achievements, the listeners and the world map. A selection whose hero, level or row is
// missing does nothing.

#include "Core/Application/Application.h"
#include "Core/Console/Console.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/TrophyManager/TrophyManager.h"
#include "Core/Verizude/FileSystemIPhone.h"
#include "Core/Verizude/SaveFileStream.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Helpers/VisualFXManager.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Items/ItemInventory.h"
#include "Game/Level/Level.h"
#include "Game/Menus/MenuBase.h"
#include "Game/Menus/MenuDebug.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Menus/MenuWorldMap.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/HeroClasses.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestSavegame.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Game/SaveGames/SaveSlots.h"
#include "Game/SaveGames/SavegameManager.h"
#include "Game/Scripts/ScriptManager.h"
#include "Game/States/GSConsole.h"
#include "Utils/Singleton.h"

#include "Netlink/COnline.h"
#include "ferrix/gui/IGUIListBox.h"
#include "ferrix/os/Printer.h"

#include <cstring>
#include <string>

namespace
{

/// The highest game difficulty; anything above it starts at the first.
constexpr std::uint32_t MAX_DIFFICULTY = 3;

enum Command : std::uint32_t
{
    RELOAD_LEVEL = 0,
    ALL_ITEMS = 1,
    REMOVE_UNEQUIPPED = 2,
    LEVEL_LOOTS = 3,
    LEVEL_UP = 4,
    GOD_MODE = 5,
    UNLOCK_DIFFICULTIES = 6,
    RESET_STATS = 7,
    CHECKPOINT = 8,
    UNLOCK_FAST_TRAVELS = 9,
    FAERIES = 10,
    ALL_ACHIEVEMENTS = 11,
    GIVE_GOLD = 12,
    END_GAME_CHARACTER = 13,
    FINISH_QUESTS = 14,
};

/// The gold "Give Gold" adds; the inventory's own cap applies.
constexpr long long GIVEN_GOLD = 2097152;
/// The difficulty "Unlock All Difficulties" unlocks up to.
constexpr std::int32_t ALL_DIFFICULTIES = 2;
/// The quest state from which a quest counts as finished.
constexpr int FINISHED_QUEST_STATE = 13;
/// The levels "End Game Character" climbs, and the points it spends on each stat.
constexpr int END_GAME_LEVEL_UPS = 50;
constexpr int END_GAME_STAT_POINTS = 100;
/// The animation template the "ANIMS" menu rewrites and plays.
constexpr std::int32_t CONSOLE_ANIM_TEMPLATE = 1;
/// The folder of the bundle that holds quest-progress files.
constexpr const char* QUEST_FILE_FOLDER = "/data/questsavefile/";

/// Whether row lies among the three rows of a player class (its base row and two variants).
bool IsClassRow(std::int32_t row, std::int32_t classRow)
{
    return HeroClasses::BaseRowOf(row) == classRow;
}

/// Spends up to count stat points through raise, one a call.
void SpendPoints(Character& hero, bool (Character::*raise)(), int count)
{
    for (int i = 0; i < count; ++i)
    {
        (void)(hero.*raise)();
    }
}

/// Makes hero's inventory unlimited and gives it every item the loot tables reach.
void GiveEveryItem(Character& hero)
{
    ItemInventory& inventory = hero.GetInventory();
    inventory.m_unlimited = true;
    inventory.DBG_DropAllLoots();
}

/// Refills hero's potions to what the inventory may hold.
void RefillPotions(Character& hero)
{
    ItemInventory& inventory = hero.GetInventory();
    inventory.SetPotionQty(inventory.m_potionCap);
}

/// Unlocks every fast travel and has the world map show them all at its next opening.
void UnlockFastTravels(Character& hero)
{
    hero.SG_UnlockAllFastTravels();
    if (MenuWorldMap* map = MenuWorldMap::GetInstance())
    {
        map->SetAllUnlocked(true);
    }
}

/// The hero's class spends END_GAME_STAT_POINTS on each of its stats: warriors on strength,
/// dexterity and energy, rogues on dexterity and energy, mages on energy.
void SpendEndGamePoints(Character& hero)
{
    const std::int32_t row = hero.m_charPropsId;
    const bool warrior = IsClassRow(row, PlayerManager::CLASS_WARRIOR);
    const bool rogue = IsClassRow(row, PlayerManager::CLASS_ROGUE);
    if (warrior)
    {
        SpendPoints(hero, &Character::IncStatStr, END_GAME_STAT_POINTS);
    }
    if (warrior || rogue)
    {
        SpendPoints(hero, &Character::IncStatDex, END_GAME_STAT_POINTS);
    }
    if (warrior || rogue || IsClassRow(row, PlayerManager::CLASS_MAGE))
    {
        SpendPoints(hero, &Character::IncStatNrg, END_GAME_STAT_POINTS);
    }
}

/// Shows module entry of hero's modules counted category by category; nothing past the last.
void ShowModule(Character& hero, std::int32_t entry)
{
    VisualObject* visual = hero.GetVisualObject();
    if (visual == nullptr || entry < 0)
    {
        return;
    }
    for (int category = 0; category < visual->GetModularCategoryCount(); ++category)
    {
        const int count = visual->GetModularModuleCount(category);
        if (entry < count)
        {
            visual->SetModularSkin(category, entry);
            return;
        }
        entry -= count;
    }
}

/// Makes dictionary animation anim the first step of the console's template and plays that on
/// hero; nothing when the table has no such template.
void PlayDictionaryAnim(Character& hero, std::int32_t anim)
{
    Structs::AnimTpl* tpl = Arrays::RowAt<Arrays::AnimTable>(CONSOLE_ANIM_TEMPLATE);
    if (tpl == nullptr || tpl->StepsSize == 0 || tpl->Steps == nullptr)
    {
        return;
    }
    tpl->Steps[0].Anim = anim;
    hero.ANIM_Set(CONSOLE_ANIM_TEMPLATE);
}

/// The loot of row of the loot table moved into hero's inventory, through an inventory of its
/// own as a chest's loot is; nothing for a row outside the table.
void GiveLoot(Character& hero, std::int32_t row)
{
    if (row < 0 || row >= static_cast<std::int32_t>(Arrays::LootTable::size))
    {
        return;
    }
    ItemInventory loot;
    loot.AddLoot(row, 0, 0, -1, false);
    loot.TransferInventoryTo(hero.GetInventory(), false, true);
}

}  // namespace

// ---- Selections ----

void Console::_selectItem(std::int32_t kind)
{
    if (m_item >= _getMaxNumberOfItem())
    {
        return;
    }
    Application& app = Singleton<Application>::s_inst;
    const auto item = static_cast<std::int32_t>(m_item);
    switch (m_menu)
    {
        case 0:
        {
            const COnline* online = GetOnline();
            if (online != nullptr && online->m_isOnlineGame &&
                (app.m_playerManager == nullptr || !app.m_playerManager->IsLocalPlayerHosting()))
            {
                return;
            }
            if (DBG_TryStartingLevel(m_levelFiles[m_item].c_str()))
            {
                app.ShowStatubBar(false);
            }
            return;
        }
        case 3:
            if (MenuDebugHUD* hud = MenuDebugHUD::GetInstance())
            {
                const auto toggle = static_cast<std::size_t>(item);
                hud->SetToggle(toggle, !hud->GetToggle(toggle));
                (void)hud->SaveToFile();
            }
            _setMenu();
            return;
        case 4:
            _runCommand(m_item);
            return;
        case 5:
            if (Character* hero = LocalPlayerCharacter(app.m_playerManager, true))
            {
                GiveLoot(*hero, item);
            }
            return;
        case 6:
            if (Character* hero = LocalPlayerCharacter(app.m_playerManager, true))
            {
                // The quest named by the row is the quest of that row.
                if (Quest* quest = hero->SG_GetQuestByID(item, -1))
                {
                    quest->DBG_IncState();
                }
                _setMenu();
            }
            return;
        case 7:
        case 8:
            if (Character* hero = LocalPlayerCharacter(app.m_playerManager, true))
            {
                // A tap (kind 1) sets state 0; the other kinds the states after it.
                if (kind >= 1 && kind <= (m_menu == 7 ? 2 : 3))
                {
                    if (m_menu == 7)
                        hero->SG_SetLevelState(item, kind - 1, -1);
                    else
                        hero->SG_SetMapLocState(item, kind - 1, -1);
                }
                _setMenu();
            }
            return;
        case 9:
            if (Character* hero = LocalPlayerCharacter(app.m_playerManager, true);
                hero != nullptr && app.GetCurrentLevel() != nullptr)
            {
                PlayDictionaryAnim(*hero, item);
            }
            return;
        case 10:
        case 11:
            if (const Character* hero = LocalPlayerCharacter(app.m_playerManager, true))
            {
                VisualFXManager& effects = Singleton<VisualFXManager>::s_inst;
                if (m_menu == 11)
                {
                    effects.PlayAnimFXSet(item, hero->GetTargetPosition(), nullptr, nullptr);
                }
                else if (static_cast<std::size_t>(item) < effects.GetPools().size())
                {
                    effects.PlayAnimFX(item, hero->GetTargetPosition(), nullptr, nullptr);
                }
            }
            GSConsole::Toggle();
            return;
        case 13:
        {
            MenuManager* menus = MenuManager::GetInstance();
            if (item < menus->GetNumMenus())
            {
                MenuBase* menu = menus->GetMenuByID(item);
                if (menu != nullptr && menu->IsVisible())
                    menu->Hide();
                else if (menu != nullptr)
                    menu->Show();
            }
            else
            {
                menus->HideAll();
            }
            _setMenu();
            return;
        }
        case 14:
            if (ScriptManager::s_inst.IsScriptRunning(item))
                ScriptManager::s_inst.StopScript(item);
            else
                ScriptManager::s_inst.StartScript(item, -1, false);
            return;
        case 15:
            if (Character* hero = LocalPlayerCharacter(app.m_playerManager, true))
            {
                ShowModule(*hero, item);
            }
            return;
        case 19:
            if (app.GetCurrentLevel() == nullptr)
                return;
            // Row 0 is no listener to choose: it only closes.
            if (item != 0)
                Level::s_curListener = item;
            GSConsole::Toggle();
            return;
        default:
            return;
    }
}

// ---- Developer commands ----

void Console::_runCommand(std::uint32_t index)
{
    Application& app = Singleton<Application>::s_inst;
    Level* level = app.GetCurrentLevel();
    switch (index)
    {
        case RELOAD_LEVEL:
            if (level != nullptr)
            {
                app.LoadLevel(level->m_name.c_str(), 0, 0, false, true, 0, false, 0, 0);
            }
            app.ShowStatubBar(false);
            return;
        case CHECKPOINT:
            if (level != nullptr)
            {
                level->QuickSave(false);
            }
            return;
        case ALL_ITEMS:
        case REMOVE_UNEQUIPPED:
            if (Character* hero = LocalPlayerCharacter(app.m_playerManager, false))
            {
                if (index == ALL_ITEMS)
                {
                    GiveEveryItem(*hero);
                }
                else
                {
                    hero->GetInventory().RemoveAllItems(false);
                    RefillPotions(*hero);
                }
            }
            return;
        case ALL_ACHIEVEMENTS:
            if (TrophyManager::s_instance != nullptr)
            {
                TrophyManager::s_instance->DBG_UnlockAllTrophies();
            }
            return;
        default:
            break;
    }
    Character* hero = LocalPlayerCharacter(app.m_playerManager, false);
    if (level == nullptr || hero == nullptr)
    {
        return;
    }
    switch (index)
    {
        case LEVEL_LOOTS:
            for (const auto& [id, entry] : app.m_objectManager->GetObjects())
            {
                auto* monster = dynamic_cast<Character*>(entry.object);
                if (monster != nullptr && monster->IsMonster() && monster->IsEnabled())
                {
                    GiveLoot(*hero, monster->GetLoot());
                }
            }
            return;
        case LEVEL_UP:
            hero->LevelUp(0);
            return;
        case GOD_MODE:
            hero->m_godMode = !hero->m_godMode;
            return;
        case UNLOCK_DIFFICULTIES:
            hero->SG_SetGameDifficultyUnlocked(ALL_DIFFICULTIES);
            hero->SG_Save();
            return;
        case RESET_STATS:
            hero->ResetStats();
            (void)hero->ResetSkills();
            return;
        case UNLOCK_FAST_TRAVELS:
            UnlockFastTravels(*hero);
            return;
        case FAERIES:
            hero->IncAllFaeriesLevel();
            return;
        case GIVE_GOLD:
            (void)hero->GetInventory().AddGold(GIVEN_GOLD);
            return;
        case END_GAME_CHARACTER:
            for (int i = 0; i < END_GAME_LEVEL_UPS; ++i)
            {
                hero->LevelUp(0);
            }
            SpendEndGamePoints(*hero);
            hero->IncAllFaeriesLevel();
            GiveEveryItem(*hero);
            hero->EquipAllSlotsAuto();
            RefillPotions(*hero);
            (void)hero->GetInventory().AddGold(GIVEN_GOLD);
            UnlockFastTravels(*hero);
            return;
        case FINISH_QUESTS:
            for (std::int32_t j = 0; j < hero->SG_GetNumQuests(-1); ++j)
            {
                Quest* quest = hero->SG_GetQuestByID(j, -1);
                while (quest != nullptr && quest->GetState() < FINISHED_QUEST_STATE)
                {
                    quest->DBG_IncState();
                }
            }
            return;
        default:
            return;
    }
}

// ---- Quest-progress files and levels ----

void Console::LoadQuestSaveFile(const char* fileName)
{
    // The name is a file of the folder, never a way out of it.
    if (fileName == nullptr || fileName[0] == '\0' || std::strchr(fileName, '/') != nullptr ||
        std::strcmp(fileName, "..") == 0)
    {
        ferrix::os::Printer::log("Console: no quest-progress file name", fileName,
                                 ferrix::ELL_WARNING);
        return;
    }
    // The progress the console saved under that name comes before the bundle's file.
    const boost::intrusive_ptr<FileSystemIPhone> files = FileSystemIPhone::OfApplication();
    std::string path = fileName;
    std::unique_ptr<IStreamBase> stream = files->openSavefile(fileName, false);
    if (stream == nullptr)
    {
        path = std::string(QUEST_FILE_FOLDER) + fileName;
        stream = files->openFile(path.c_str(), false, false);
    }
    const PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
    if (stream == nullptr || players == nullptr)
    {
        return;
    }
    for (int n = 0; n < players->GetNumPlayers(); ++n)
    {
        const Character* character = players->GetPlayer(n, true).m_character;
        QuestSavegame* quests = character != nullptr ? character->SG_GetQuests() : nullptr;
        if (quests == nullptr)
        {
            continue;
        }
        stream->seek(0);
        if (!quests->LoadQuests(stream.get()))
        {
            ferrix::os::Printer::log("Console: quest-progress file does not match the quest table",
                                     path.c_str(), ferrix::ELL_WARNING);
            return;
        }
    }
}

bool Console::DBG_TryStartingLevel(const char* levelFile)
{
    Application& app = Singleton<Application>::s_inst;
    PlayerInfo* player =
        app.m_playerManager != nullptr ? &app.m_playerManager->GetLocalPlayer(0, false) : nullptr;
    if (player == nullptr)
    {
        return false;
    }
    // Without a slot the player takes the slot of the first save file.
    if (player->m_saveSlot == -1)
    {
        player->m_saveSlot = PlayerSavegame::SG_GetFirstSavegameSlot();
        if (player->m_saveSlot == -1)
        {
            return false;
        }
    }
    // A damaged hero is refused here as on the main menu's road, before the level's new hero
    // could be saved over it.
    if (!SaveSlots::CheckSlotToPlay(player->m_saveSlot))
    {
        player->m_saveSlot = -1;
        return false;
    }
    std::int32_t difficulty = 0;
    if (player->m_character != nullptr)
    {
        difficulty = player->m_character->SG_GetGameDifficulty();
    }
    else if (app.m_settings != nullptr)
    {
        difficulty = app.m_settings->m_difficulty;
    }
    if (static_cast<std::uint32_t>(difficulty) > MAX_DIFFICULTY)
    {
        difficulty = 0;
    }
    app.LoadLevel(levelFile, 0, static_cast<std::uint32_t>(player->m_saveSlot), false, true,
                  difficulty, false, 0, 0);
    return true;
}
