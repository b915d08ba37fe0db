// What a selection in the console does, through the game's own managers: the local hero's
// inventory, quests, level and map states, the level's objects and the world map. Actions that
// need a part of the game that is not there yet (the animation dictionary, the character
// modules, the listeners) say so in the list and the log instead of acting.

#include "Core/Application/Application.h"
#include "Core/Console/Console.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/Helpers/VisualFXManager.h"
#include "Game/Items/ItemInventory.h"
#include "Game/Level/Level.h"
#include "Game/Menus/MenuBase.h"
#include "Game/Menus/MenuDebug.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Menus/MenuWorldMap.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Quests/Quest.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Game/SaveGames/SaveSlots.h"
#include "Game/SaveGames/SavegameManager.h"
#include "Game/Scripts/ScriptManager.h"
#include "Game/States/GSConsole.h"
#include "Utils/Singleton.h"

#include "Netlink/COnline.h"
#include "ferrix/gui/IGUIListBox.h"
#include "ferrix/os/Printer.h"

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

void Console::_notAvailable(const char* what)
{
    ferrix::os::Printer::log("Console: not available", what, ferrix::ELL_WARNING);
    _setTitle((m_titleText + " - " + what + ": not available").c_str());
}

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
            else
            {
                _notAvailable("save slot for the level");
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
        case 19:
            if (app.GetCurrentLevel() == nullptr)
                return;
            if (item != 0)
                _notAvailable("listener choice");
            GSConsole::Toggle();
            return;
        default:
            _notAvailable("character states");
            return;
    }
}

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
        case ALL_ACHIEVEMENTS:
        case END_GAME_CHARACTER:
            _notAvailable(COMMAND_LABELS[index]);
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
            hero->SG_UnlockAllFastTravels();
            if (MenuWorldMap* map = MenuWorldMap::GetInstance())
            {
                map->SetAllUnlocked(true);
            }
            return;
        case FAERIES:
            hero->IncAllFaeriesLevel();
            return;
        case GIVE_GOLD:
            (void)hero->GetInventory().AddGold(GIVEN_GOLD);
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

void Console::LoadQuestSaveFile(const char* fileName)
{
    ferrix::os::Printer::log("Console: quest progress files are not available", fileName,
                             ferrix::ELL_WARNING);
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
