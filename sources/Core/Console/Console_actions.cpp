// What a selection in the console does. Actions that need a part of the game that is not there
// yet (the character's inventory, stats and quests, the statistics overlay, visual effects)
// say so in the list and the log instead of acting.

#include "Core/Application/Application.h"
#include "Core/Console/Console.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Game/Level/Level.h"
#include "Game/Menus/MenuBase.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Objects/Characters/Character.h"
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
    LEVEL_UP = 4,
    CHECKPOINT = 8,
};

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
            _notAvailable("statistics overlay");
            return;
        case 4:
            _runCommand(m_item);
            return;
        case 10:
        case 11:
            _notAvailable("visual effects");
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
            (void)kind;
            _notAvailable(m_menu == 5 ? "loot for the character" : "character states");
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
        case LEVEL_UP:
            if (Character* character = LocalPlayerCharacter(app.m_playerManager, false);
                level != nullptr && character != nullptr)
            {
                character->LevelUp(0);
            }
            return;
        case CHECKPOINT:
            if (level != nullptr)
            {
                level->QuickSave(false);
            }
            return;
        default:
            _notAvailable(COMMAND_LABELS[index]);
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
