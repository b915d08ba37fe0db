// The natives of the menu flow: the menu stack and the game states, the level's pause and HUD
// flags, the end of the loading screen and its hint, cut-scene skipping, the fought monster's
// health, and travelling through the world map.
#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/Text/StringManager.h"
#include "Game/Level/Level.h"
#include "Game/Menus/InfoHUDManager.h"
#include "Game/Menus/MenuBase.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Menus/NativeCommandFunctions.h"
#include "Game/Menus/NativeFrame.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "Game/Scripts/ScriptManager.h"
#include "Utils/Random.h"
#include "Utils/Singleton.h"

#include "ferrix/os/Printer.h"
#include "folio/Folio.h"
#include "quire/as_array.h"
#include "quire/as_object.h"
#include "quire/fn_call.h"

#include <cstring>

namespace
{

/// The input behaviour of a menu movie that takes roll-overs, and of one that does not.
constexpr int ROLLOVER_INPUT = 0x84;
constexpr int PLAIN_INPUT = 4;
constexpr std::int64_t PERCENT = 100;

Level* RunningLevel()
{
    return App().GetCurrentLevel();
}

const char* Text(std::int32_t id)
{
    StringManager* strings = App().m_stringManager;
    const char* text = strings != nullptr ? strings->getString(id) : nullptr;
    return text != nullptr ? text : "";
}

/// The level-list row named name (exact comparison), -1 when none.
std::int32_t LevelRowNamed(const char* name)
{
    const char* const* names = Arrays::LevelList::m_memberNames;
    for (std::uint32_t row = 0; names != nullptr && row < Arrays::LevelList::size; ++row)
    {
        if (names[row] != nullptr && std::strcmp(names[row], name) == 0)
        {
            return static_cast<std::int32_t>(row);
        }
    }
    return -1;
}

}  // namespace

// ---- Menu stack and game states ----

void NativePushMenu(const quire::fn_call& call)
{
    if (MenuManager* menus = MenuManager::GetInstance())
    {
        menus->PushMenu(NativeFrame(call).Name(0));
    }
}

void NativePopMenu(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    MenuManager* menus = MenuManager::GetInstance();
    if (menus == nullptr)
    {
        return;
    }
    if (frame.Count() == 0)
    {
        menus->m_multiMenuManager.PopMenu(false);
    }
    else
    {
        menus->PopMenu(frame.Name(0));
    }
}

void NativePopAllMenus(const quire::fn_call&)
{
    if (MenuManager* menus = MenuManager::GetInstance())
    {
        menus->m_multiMenuManager.PopMenu(true);
    }
}

void NativePopAllAbove(const quire::fn_call& call)
{
    if (MenuManager* menus = MenuManager::GetInstance())
    {
        menus->m_multiMenuManager.PopMenu(NativeFrame(call).Name(0), true);
    }
}

void NativePushState(const quire::fn_call& call)
{
    static_cast<void>(MenuBase::FS_PushState(nullptr, NativeFrame(call).Name(0), nullptr));
}

void NativeGoToMainMenu(const quire::fn_call&)
{
    App().GoToMainMenu(0);
}

void NativeChangeRolloverInputBehavior(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    MenuManager* menus = MenuManager::GetInstance();
    Folio* movie = menus != nullptr ? menus->m_multiMenuManager.GetMovie(frame.Int(0)) : nullptr;
    if (movie != nullptr)
    {
        movie->SetInputBehavior(frame.Bool(1) ? ROLLOVER_INPUT : PLAIN_INPUT);
    }
}

// ---- The running level ----

void NativeSetLevelPause(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    Level* level = RunningLevel();
    if (frame.Count() == 1 && level != nullptr)
    {
        level->m_levelPause = frame.Bool(0);
    }
}

void NativeOnHUDOpenEvent(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    Level* level = RunningLevel();
    if (level == nullptr)
    {
        return;
    }
    const int flag = frame.Int(1);
    if (flag < 0 || flag >= Level::MAX_LOCAL_PLAYERS)
    {
        ferrix::os::Printer::logf(ferrix::ELL_WARNING, "NativeOnHUDOpenEvent: no HUD flag %d",
                                  flag);
        return;
    }
    level->m_hudOpen[flag] = frame.Bool(0);
}

void NativeEndLoading(const quire::fn_call&)
{
    if (Level* level = RunningLevel())
    {
        level->EndLoadingScreen();
    }
}

void NativeGetLoadingTipStrID(const quire::fn_call& call)
{
    const std::uint32_t hints = Arrays::HintPages::size;
    if (hints == 0)
    {
        ferrix::os::Printer::log("NativeGetLoadingTipStrID: no loading hints", "",
                                 ferrix::ELL_WARNING);
        return;
    }
    const std::uint32_t row = Random::Draw(false) % hints;
    NativeFrame(call).ReturnNumber(Arrays::HintPages::members[row].HintStringID);
}

void NativeSkipScript(const quire::fn_call&)
{
    ScriptManager::s_inst.SkipScript(-2, false);
}

void NativeGetMonsterHUDHP(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    Character* hero = LocalPlayerCharacter(App().m_playerManager, false);
    if (hero == nullptr)
    {
        frame.ReturnNumber(0);
        return;
    }
    const Character* enemy = InfoHUDManager::EnemyOf(*hero);
    if (enemy == nullptr)
    {
        return;
    }
    // Health values are fixed point: their product with 100 can pass 32 bits.
    const std::int64_t maxHealth = enemy->PROPS_Get(PROP_MAX_HP);
    const std::int64_t health = enemy->PROPS_Get(PROP_HP);
    frame.ReturnNumber(maxHealth == 0 ? 0.0 : static_cast<double>(health * PERCENT / maxHealth));
}

// ---- Travel ----

void NativeGoToZone(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    Level* level = RunningLevel();
    if (level != nullptr && !level->m_isLoaded)
    {
        return;
    }
    const char* levelName = frame.String(0);
    const std::int32_t entry = frame.Int(1) == -1 ? 0 : frame.Int(1);
    Character* hero = LocalPlayerCharacter(App().m_playerManager, false);
    std::int32_t slot = 0;
    if (level != nullptr)
    {
        if (level->m_loadStep == Level::LOAD_STEP_DONE)
        {
            level->QuickSave(false);
        }
        level->SG_SaveAllPlayer(false);
        slot = hero != nullptr ? hero->SG_GetSlot() : 0;
    }
    if (levelName[0] == '\0')
    {
        return;
    }
    const std::int32_t row = LevelRowNamed(levelName);
    if (row < 0)
    {
        ferrix::os::Printer::log("NativeGoToZone: no level named", levelName, ferrix::ELL_WARNING);
        return;
    }
    const char* levelFile = Arrays::LevelList::members[row].LevelFile;
    if (levelFile == nullptr)
    {
        return;
    }
    const std::int32_t difficulty = hero != nullptr ? hero->SG_GetGameDifficulty() : 0;
    if (MenuManager* menus = MenuManager::GetInstance())
    {
        const quire::as_value args[] = {quire::as_value(false), quire::as_value(levelName),
                                        quire::as_value(levelName),
                                        quire::as_value(static_cast<double>(entry))};
        menus->InvokeHUDCallback("DisplayFastTravel", args, 4);
    }
    App().LoadLevel(levelFile, entry, static_cast<std::uint32_t>(slot), true, true,
                    difficulty < 0 ? 0 : difficulty, false, 0, 0);
}

void NativeGetWorldMapLocations(const quire::fn_call& call)
{
    const NativeFrame frame(call);
    quire::as_array* list = frame.Array(0);
    if (list == nullptr)
    {
        frame.ReturnObject(nullptr);
        return;
    }
    PlayerManager* players = App().m_playerManager;
    const std::int32_t index = frame.Int(1);
    const PlayerInfo* player = players != nullptr && index >= 0 && index < players->GetNumPlayers()
                                   ? &players->GetLocalPlayer(index, false)
                                   : nullptr;
    const Character* hero = player != nullptr ? player->m_character : nullptr;
    for (std::uint32_t row = 0; hero != nullptr && row < Arrays::FastTravelList::size; ++row)
    {
        const Structs::FastTravelDestination& place = Arrays::FastTravelList::members[row];
        quire::as_object* object = frame.PushNewObject(*list);
        if (object == nullptr)
        {
            continue;
        }
        SetNativeMember(*object, "Name", quire::as_value(Text(place.StringId)));
        SetNativeMember(*object, "Importance",
                        quire::as_value(static_cast<double>(place.LocationType)));
        SetNativeMember(*object, "LevelName",
                        quire::as_value(place.LevelName != nullptr ? place.LevelName : ""));
        SetNativeMember(*object, "EntryPointId",
                        quire::as_value(static_cast<double>(place.EntryPointId)));
        SetNativeMember(*object, "Description", quire::as_value(Text(place.DescriptionId)));
        SetNativeMember(
            *object, "Visible",
            quire::as_value(hero->SG_GetFastTravelIdUnlocked(static_cast<std::int32_t>(row), -1)));
    }
    frame.ReturnObject(list);
}
