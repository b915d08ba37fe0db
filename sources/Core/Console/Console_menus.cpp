// The builders of the console's twenty menus and their entry counts. Each builder makes a new
// title and list and adds its entries, each in the colour its menu gives it (ARGB words here,
// turned into the engine's colours where they are set). The menus of the local hero's states
// read them afresh at every build, so a rebuild after an action shows what it changed; without a
// hero they show their rows in red, or nothing.

#include "Core/Application/Application.h"
#include "Core/Console/Console.h"
#include "Core/Console/DebugSwitches.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/Text/StringManager.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Level/Level.h"
#include "Game/Menus/MenuBase.h"
#include "Game/Menus/MenuDebug.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Quests/Quest.h"
#include "Game/Scripts/ScriptManager.h"
#include "Utils/Singleton.h"

#include "ferrix/gui/IGUIListBox.h"

#include <string>

namespace
{

constexpr std::uint32_t GREEN = 0xFF00FF00;
constexpr std::uint32_t RED = 0xFFFF0000;
constexpr std::uint32_t FAINT_RED = 0x0FFF0000;
constexpr std::uint32_t DARK_GREEN = 0xFF007F00;
constexpr std::uint32_t LIGHT_GREEN = 0xFF3FFF3F;
constexpr std::uint32_t ROSE = 0xFFFF3F3F;
constexpr std::uint32_t LIGHT_RED = 0xFFFF3333;
constexpr std::uint32_t WHITE = 0xFFFFFFFF;
constexpr std::uint32_t CLEAR = 0x00000000;

/// The row names of a design-data table, "#row" where the names are not loaded.
template <class Table>
std::vector<std::string> RowNames()
{
    std::vector<std::string> names;
    for (std::uint32_t row = 0; row < Table::size; ++row)
    {
        const char* name = Table::m_memberNames != nullptr ? Table::m_memberNames[row] : nullptr;
        names.push_back(name != nullptr ? name : "#" + std::to_string(row));
    }
    return names;
}

/// The file names of a dictionary table.
template <class Table>
std::vector<std::string> FileNames()
{
    std::vector<std::string> names;
    for (std::uint32_t row = 0; Table::members != nullptr && row < Table::size; ++row)
    {
        const char* name = Table::members[row].Name;
        names.push_back(name != nullptr ? name : "");
    }
    return names;
}

/// Local player 0's character, or null.
Character* LocalHero()
{
    return LocalPlayerCharacter(Singleton<Application>::s_inst.m_playerManager, true);
}

/// The visual object of local player 0's character, or null.
const VisualObject* LocalHeroVisual()
{
    const Character* hero = LocalHero();
    return hero != nullptr ? hero->GetVisualObject() : nullptr;
}

/// The text of string id in the current language, "" without one.
std::string Localised(std::int32_t id)
{
    StringManager* strings = Singleton<Application>::s_inst.m_stringManager;
    const char* text = strings != nullptr ? strings->getString(id) : nullptr;
    return text != nullptr ? text : "";
}

/// The module names of the local hero's visual, category by category.
std::vector<std::string> HeroModuleNames()
{
    std::vector<std::string> names;
    const VisualObject* visual = LocalHeroVisual();
    for (int category = 0; visual != nullptr && category < visual->GetModularCategoryCount();
         ++category)
    {
        for (int module = 0; module < visual->GetModularModuleCount(category); ++module)
        {
            names.emplace_back(visual->GetModularModuleName(category, module));
        }
    }
    return names;
}

}  // namespace

const char* const Console::COMMAND_LABELS[COMMAND_COUNT] = {
    "Reload Level",
    "Add Every Known Items To Mankind To The Player's Inventory",
    "Remove All Unequipped Items From Player's Inventory",
    "Give current level loots to player",
    "Level Up!!!",
    "Toggle God Mode",
    "Unlock All Difficulties",
    "Reset Stats",
    "Checkpoint",
    "Unlock all fast travel locations",
    "Unlock and increase all faeries",
    "Unlock all achievements",
    "Give Gold",
    "End Game Character",
    "Finish All Quests"};

// ---- Entry counts ----

std::uint32_t Console::_getMaxNumberOfItem() const
{
    const MenuManager* menus = MenuManager::GetInstance();
    switch (m_menu)
    {
        case 0:
            return static_cast<std::uint32_t>(m_levelFiles.size());
        case 1:
            return static_cast<std::uint32_t>(DebugSwitches::s_inst.Switches().size());
        case 2:
            return static_cast<std::uint32_t>(DebugSwitches::s_inst.Modules().size());
        case 3:
            return static_cast<std::uint32_t>(MenuDebugHUD::TOGGLE_COUNT);
        case 4:
            return COMMAND_COUNT;
        case 5:
            return Arrays::LootTable::size;
        case 6:
            return Arrays::v2Quests::size;
        case 7:
            return Arrays::LevelList::size;
        case 8:
            return Arrays::WorldMap::size;
        case 9:
            return Arrays::AnimDict::size;
        case 10:
            return Arrays::EffectDict::size;
        case 11:
            return Arrays::AnimatedEffectTable::size;
        case 13:
            return menus != nullptr ? static_cast<std::uint32_t>(menus->GetNumMenus()) + 1 : 0;
        case 14:
            return static_cast<std::uint32_t>(ScriptManager::s_inst.GetNumScripts());
        case 15:
            return static_cast<std::uint32_t>(HeroModuleNames().size());
        case 17:
            return static_cast<std::uint32_t>(m_moduleCategories.size());
        case 18:
            return static_cast<std::uint32_t>(m_questFiles.size());
        case 19:
            return Arrays::Listeners::size;
        default:
            return 0;
    }
}

// ---- Menus ----

void Console::_setMenu()
{
    if (!m_isOpen)
    {
        return;
    }
    switch (m_menu)
    {
        case 0:
            _createList(m_levelFiles, "LEVELS");
            break;
        case 1:
            _setMenuDebugMap("DEBUG SWITCHES", false);
            break;
        case 2:
            _setMenuDebugMap("GAME MODULES", true);
            break;
        case 3:
        {
            // Each statistic of the overlay, green while it is shown.
            _createList({}, "STATS");
            const MenuDebugHUD* hud = MenuDebugHUD::GetInstance();
            std::size_t toggle = 0;
            for (const char* name : MenuDebugHUD::s_statsStrings)
                _addToList(name, hud != nullptr && hud->GetToggle(toggle++) ? GREEN : RED);
            break;
        }
        case 4:
            _createList({std::begin(COMMAND_LABELS), std::end(COMMAND_LABELS)}, "COMMANDS");
            break;
        case 5:
            _createList(RowNames<Arrays::LootTable>(), "LOOT TABLES");
            break;
        case 6:
            _setMenuQuestList();
            break;
        case 7:
            _setMenuLevelListPyData();
            break;
        case 8:
            _setMenuWorldMap();
            break;
        case 9:
            _createList(FileNames<Arrays::AnimDict>(), "ANIMS");
            break;
        case 10:
            _createList(RowNames<Arrays::EffectDict>(), "VFX");
            break;
        case 11:
            _createList(RowNames<Arrays::AnimatedEffectTable>(), "VFX_SET");
            break;
        case 13:
            _setMenuMenus();
            break;
        case 14:
            _setMenuScripts();
            break;
        case 15:
            _createList(HeroModuleNames(), "Character Modules");
            break;
        case 17:
            m_modulePath.clear();
            m_item = 0;
            _createList(m_moduleCategories, "LOAD MODULES - CATEGORIES");
            break;
        case 18:
            _createList(m_questFiles, "Load Quest Progress");
            break;
        case 19:
            _setMenuListeners();
            break;
        default:
            // 12 and 16 leave the previous list on screen.
            break;
    }
}

void Console::_setMenuDebugMap(const char* title, bool modules)
{
    DebugSwitches& switches = DebugSwitches::s_inst;
    switches.load();
    _createList({}, title);
    for (const auto& [name, stored] : modules ? switches.Modules() : switches.Switches())
    {
        (void)stored;
        const bool on = modules ? switches.GetModule(name) : switches.GetSwitch(name);
        _addToList(name.c_str(), on ? GREEN : RED);
    }
}

void Console::_setMenuQuestList()
{
    // Each quest with the state the hero has it in; nothing without a hero.
    _createList({}, "QUESTS");
    Character* hero = LocalHero();
    const std::vector<std::string> names = RowNames<Arrays::v2Quests>();
    for (std::size_t row = 0; hero != nullptr && row < names.size(); ++row)
    {
        const Quest* quest = hero->SG_GetQuestByID(static_cast<std::int32_t>(row), -1);
        const std::string state = quest != nullptr ? quest->DBG_GetCurrentStateName() : "";
        _addToList((names[row] + " - " + state).c_str());
    }
}

void Console::_setMenuLevelListPyData()
{
    _createList({}, "LEVELS (STATES)");
    const Character* hero = LocalHero();
    for (std::uint32_t row = 0;
         Arrays::LevelList::members != nullptr && row < Arrays::LevelList::size; ++row)
    {
        const auto id = static_cast<std::int32_t>(row);
        std::uint32_t color = RED;
        if (hero != nullptr)
        {
            const std::int32_t state = hero->SG_GetLevelState(id, -1);
            color = state == 0 ? ROSE : state == 1 ? LIGHT_GREEN : WHITE;
        }
        _addToList(Localised(Arrays::LevelList::members[row].LevelName).c_str(), color);
    }
}

void Console::_setMenuWorldMap()
{
    _createList({}, "WORLD MAP LOCATIONS");
    const Character* hero = LocalHero();
    for (std::uint32_t row = 0;
         Arrays::WorldMap::members != nullptr && row < Arrays::WorldMap::size; ++row)
    {
        const auto id = static_cast<std::int32_t>(row);
        std::uint32_t color = RED;
        if (hero != nullptr)
        {
            const std::int32_t state = hero->SG_GetMapLocState(id, -1);
            color = state == 1 ? DARK_GREEN : state == 2 ? GREEN : state == 0 ? LIGHT_RED : CLEAR;
        }
        _addToList(Localised(Arrays::WorldMap::members[row].Name).c_str(), color);
    }
}

void Console::_setMenuMenus()
{
    _createList({}, "Menus");
    const MenuManager* menus = MenuManager::GetInstance();
    if (menus == nullptr)
    {
        return;
    }
    for (std::int32_t i = 0; i < menus->GetNumMenus(); ++i)
    {
        const MenuBase* menu = menus->GetMenuByID(i);
        if (menu != nullptr)
        {
            _addToList(menu->GetName().c_str(), menu->IsVisible() ? GREEN : FAINT_RED);
        }
    }
    _addToList("Hide all");
}

void Console::_setMenuScripts()
{
    _createList({}, "Scripts");
    const ScriptManager& scripts = ScriptManager::s_inst;
    for (int id = 0; id < scripts.GetNumScripts(); ++id)
    {
        _addToList(scripts.GetNameFromID(id), scripts.IsScriptRunning(id) ? GREEN : FAINT_RED);
    }
}

void Console::_setMenuListeners()
{
    _createList({}, "LISTENERS");
    const bool levelRunning = Singleton<Application>::s_inst.GetCurrentLevel() != nullptr;
    const std::vector<std::string> names = RowNames<Arrays::Listeners>();
    for (std::size_t row = 0; row < names.size(); ++row)
    {
        const bool current = levelRunning && static_cast<std::int32_t>(row) == Level::s_curListener;
        _addToList(names[row].c_str(), current ? GREEN : RED);
    }
}
