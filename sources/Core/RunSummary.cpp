// The words of the summary line a run ends with, also written whenever they change for a
// program that drives the run (--control): it follows the hero, its kills and its loot.
#include "RunSummary.h"

#include "Core/Application/Application.h"
#include "Core/Console/Console.h"
#include "Core/MediaPlayer/MoviePlayer.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/StateMachine/StateMachine.h"
#include "Core/Verizude/SceneManager.h"
#include "Core/ZELLSoundManager/ZellSoundManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/Items/ItemInstance.h"
#include "Game/Level/Level.h"
#include "Game/Menus/HUDMinimap.h"
#include "Game/Menus/InfoHUDManager.h"
#include "Game/Menus/MenuBase.h"
#include "Game/Menus/MenuCharacterSelect.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Menus/MenuMerchant.h"
#include "Game/Menus/MenuMessageManager.h"
#include "Game/Menus/MenuWorldMap.h"
#include "Game/Menus/NativeItems.h"
#include "Game/Multiplayer/GCSingleton.h"
#include "Game/Multiplayer/GameCenter.h"
#include "Game/Multiplayer/OnlineGameState.h"
#include "Game/Multiplayer/OnlineSingleton.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "Game/Objects/Projectiles/ProjectileManager.h"
#include "Game/States/GSConsole.h"
#include "Game/States/GSFlashMenu.h"
#include "Game/States/GSInit.h"
#include "Game/States/GSKeyboard.h"
#include "Game/States/GSLevel.h"
#include "Utils/Singleton.h"

#include "Netlink/CMatchingTavlink.h"
#include "Netlink/CMatchingTavlinkLobbyObserver.h"
#include "Netlink/CNetPlayerManager.h"
#include "Netlink/COnline.h"
#include "ferrix/IDevice.h"
#include "folio/Folio.h"
#include "quire/character.h"
#include "quire/edit_text_character.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace
{

/// A platform match's part: its players, its host and this player; "" for other sessions.
std::string PlatformMatchSummary(const OnlineGameState& session)
{
    const GameCenter* match = GCSingleton<GameCenter>::m_instance;
    if (session.m_connectionType != OnlineGameState::CONNECTION_GAME_CENTER || match == nullptr)
    {
        return "";
    }
    return ", platform match of " + std::to_string(match->m_joinPlayers.size()) +
           " players hosted by " + match->GetHostUid() + ", this player " + match->GetUserUid();
}

/// An online lobby room's part before its game is launched: the members the lobby lists, or
/// out of a room the rooms of the last search; "" for other sessions.
std::string LobbyRoomSummary(const OnlineGameState& session)
{
    if (session.m_connectionType != OnlineGameState::CONNECTION_ONLINE_LOBBY ||
        CMatchingTavlink::GetIfTavlink() == nullptr || CMatchingTavlink::s_IsGameStarting.load())
    {
        return "";
    }
    const CMatchingTavlinkLobbyObserver* lobby = CMatchingTavlink::GetOrbnetMPLobbyObserver();
    if (!lobby->m_inRoom)
    {
        return ", listing " + std::to_string(lobby->m_roomList.size()) + " rooms";
    }
    return ", lobby room of " + std::to_string(lobby->m_members.size()) + " members";
}

/// The multiplayer session's part: its state, the players of the session and the player
/// manager's records of them; "" offline.
std::string MultiplayerSummary(const Application& application)
{
    const OnlineGameState* session = OnlineSingleton<OnlineGameState>::m_instance;
    if (session == nullptr || !GetOnline()->m_isOnlineGame)
    {
        return "";
    }
    const int players =
        application.m_playerManager != nullptr ? application.m_playerManager->GetNumPlayers() : 0;
    const int networkPlayers =
        CNetPlayerManager::IsInitialized() ? GetNetPlayerMgr()->GetPlayerCount() : 0;
    return ", multiplayer state " + std::to_string(session->m_currentState) + ", " +
           std::to_string(networkPlayers) + " network players, " + std::to_string(players) +
           " player records" + PlatformMatchSummary(*session) + LobbyRoomSummary(*session);
}

/// An item's row name in the item table (an instance's row is always one of the table's).
const char* ItemRowName(const ItemInstance& item)
{
    return Arrays::ItemTable::m_memberNames[item.GetItemId()];
}

/// The sound manager's volume types of the sound effects and the music.
constexpr std::int32_t SOUND_EFFECTS = 1;
constexpr std::int32_t SOUND_MUSIC = 2;

/// Whole points of a 24.8 fixed-point property value.
constexpr int FIXED_POINT_SHIFT = 8;
/// The hero's stats, from PROP_FIRST_STAT on, and the HUD's skill slots.
constexpr std::int32_t STAT_COUNT = 4;
constexpr int SKILL_SLOTS = 3;
/// The screens of the main menus whose state line tells one line of theirs: (screen, field).
constexpr std::pair<const char*, const char*> TOLD_LINES[] = {
    {"menu_Multiplayer", "notice"},
    {"menu_Multiplayer_Game_Type", "status"},
    {"menu_Friends", "status"},
};
/// Twips of a movie in one point of the view.
constexpr float TWIPS_PER_POINT = 20.0f;

/// What the equipment's attack queries answer for the weapon in hand: "ranged" with the ranged
/// weapon's three attack values, else "melee reach" with the main hand's reach (0 when empty).
std::string AttackSummary(const Character& hero)
{
    int first = 0, second = 0, third = 0;
    if (hero.CanRangeAttack(first, second, third))
    {
        return "ranged " + std::to_string(first) + " " + std::to_string(second) + " " +
               std::to_string(third);
    }
    // Without a ranged weapon the hero fights in melee, within its main hand's reach.
    int reach = 0;
    (void)hero.ItemInventory::CanMeleeAttack(reach);
    return "melee reach " + std::to_string(reach);
}

/// The hero's health and loot: its health and most health in whole points, the monsters it
/// has killed and the drops it has picked up (counts of its save), its gold and potions, the row
/// names of the items it carries in bag order and of the weapon in its main hand ("none"), and
/// how that weapon attacks.
std::string LootSummary(Character& hero)
{
    std::string items;
    for (int index = 0; index < hero.GetNumItems(); ++index)
    {
        const ItemInstance* item = hero.GetItem(index);
        if (item != nullptr)
        {
            items += (items.empty() ? "" : " ") + std::string(ItemRowName(*item));
        }
    }
    const ItemInstance* weapon = hero.GetEquippedItem(ItemInventory::SLOT_MAIN_HAND);
    return ", health " + std::to_string(hero.PROPS_Get(PROP_HP) >> FIXED_POINT_SHIFT) + "/" +
           std::to_string(hero.PROPS_Get(PROP_MAX_HP) >> FIXED_POINT_SHIFT) + ", kills " +
           std::to_string(hero.PROPS_GetInt(PROP_KILL_COUNT)) + ", drops picked up " +
           std::to_string(hero.PROPS_Get(PROP_PICKED_UP_DROPS)) + ", gold " +
           std::to_string(hero.GetGold()) + ", potions " + std::to_string(hero.GetNumPotions()) +
           ", items " + (items.empty() ? "none" : items) + ", main hand " +
           (weapon != nullptr ? ItemRowName(*weapon) : "none") + ", " + AttackSummary(hero);
}

/// What the character menu lets the player spend and arrange: the four stats (strength,
/// dexterity, endurance, energy) and the stat points left, the skill points left and the skills
/// in the HUD's three slots (-1 empty).
std::string GrowthSummary(const Character& hero)
{
    std::string summary = ", stats";
    for (std::int32_t stat = 0; stat < STAT_COUNT; ++stat)
    {
        summary += " " + std::to_string(hero.PROPS_GetInt(PROP_FIRST_STAT + stat));
    }
    summary += ", stat points " + std::to_string(hero.PROPS_GetInt(PROP_STAT_POINTS)) +
               ", skill points " + std::to_string(hero.PROPS_GetInt(PROP_SKILL_POINTS)) +
               ", skill slots";
    for (int slot = 0; slot < SKILL_SLOTS; ++slot)
    {
        summary += " " + std::to_string(hero.SG_GetSkillInSlot(slot));
    }
    return summary;
}

/// The animation dictionary's row name of clip, or "none".
const char* ClipName(std::int32_t clip)
{
    return clip >= 0 && static_cast<std::uint32_t>(clip) < Arrays::AnimDict::size &&
                   Arrays::AnimDict::m_memberNames != nullptr
               ? Arrays::AnimDict::m_memberNames[clip]
               : "none";
}

/// How far (whole floor units) the hero stands from the target his AI holds; "" without one.
std::string TargetSummary(const Character& hero)
{
    const GameObject* target = hero.AI_GetTarget();
    if (target == nullptr)
    {
        return "";
    }
    const Point3D<float> offset = target->GetPosition() - hero.GetPosition();
    char part[48];
    std::snprintf(part, sizeof part, ", target %.0f away",
                  std::sqrt(offset.x * offset.x + offset.y * offset.y));
    return part;
}

/// The local hero's part: its health, kills and loot, where it stands on the floor (whole
/// units), its name and class, "dead" in its death state, what it has to spend and the clip it
/// plays; "" without a hero.
std::string HeroSummary(const Application& application)
{
    Character* hero = LocalPlayerCharacter(application.m_playerManager, true);
    if (hero == nullptr)
    {
        return "";
    }
    char place[64];
    std::snprintf(place, sizeof place, ", hero at %.0f %.0f", hero->GetPosition().x,
                  hero->GetPosition().y);
    const char* name = hero->SG_GetPlayerName();
    // A fallen hero lies in its death state (its death clip) until it rises.
    return LootSummary(*hero) + place + ", named \"" + (name != nullptr ? name : "") +
           "\", class row " + std::to_string(hero->SG_GetPlayerClass()) +
           (hero->SM_IsDead() ? ", dead" : "") + GrowthSummary(*hero) + ", clip " +
           ClipName(hero->ANIM_GetPlayingClip()) + TargetSummary(*hero);
}

/// What the HUD's enemy bar shows: a monster or a player (which it never should: friends are
/// never the enemy). The shown character is only compared with the players' characters, never
/// read, since it may have gone this frame.
std::string EnemyBarSummary(const Application& application)
{
    const Character* shown = InfoHUDManager::GetInstance().GetShownEnemy();
    const PlayerManager* players = application.m_playerManager;
    if (shown == nullptr || players == nullptr)
    {
        return "";
    }
    const bool player =
        &players->GetPlayerByCharacter(shown, true) != &players->GetPlayerByCharacter(nullptr);
    return player ? ", enemy bar on a player" : ", enemy bar on a monster";
}

/// The projectiles flying now, plain and laser, and how many of them the local hero launched
/// (when there is one).
std::string ProjectileSummary(const Application& application)
{
    const ProjectileManager& projectiles = Singleton<ProjectileManager>::s_inst;
    std::string summary =
        ", projectiles in flight " +
        std::to_string(projectiles.GetInUseCount(false) + projectiles.GetInUseCount(true));
    if (const Character* hero = LocalPlayerCharacter(application.m_playerManager, true))
    {
        summary += ", the hero's " + std::to_string(projectiles.GetInUseCount(false, hero) +
                                                    projectiles.GetInUseCount(true, hero));
    }
    return summary;
}

/// The level's monsters that stand (alive), by their object names in the object manager's order
/// ("none" when every one is down): a monster killed comes back only by respawning. Then where
/// each stands on the floor (whole units), so that two games' screens can be held side by side.
std::string MonsterSummary(const Application& application)
{
    std::string names;
    std::string places;
    if (application.m_objectManager != nullptr)
    {
        for (const Character* character : application.m_objectManager->GetCharacters())
        {
            if (character->IsMonster() && !character->IsDead())
            {
                char place[48];
                std::snprintf(place, sizeof place, " %.0f %.0f", character->GetPosition().x,
                              character->GetPosition().y);
                names += " " + character->GetName();
                places += " " + character->GetName() + place;
            }
        }
    }
    return ", monsters standing" + (names.empty() ? std::string(" none") : names) +
           (places.empty() ? std::string() : ", monsters at" + places);
}

/// The minimap's part: how many of the level's floors it shows, those of the rooms the hero has
/// visited; "" while it is not shown.
std::string MinimapSummary(const Application& application)
{
    const auto* scene =
        application.m_device != nullptr
            ? dynamic_cast<const SceneManager*>(application.m_device->getSceneManager())
            : nullptr;
    const ferrix::scene::ISceneNode* map = scene != nullptr ? scene->GetMapNode() : nullptr;
    if (map == nullptr || !HUDMinimap::GetInstance().IsShown())
    {
        return "";
    }
    int floors = 0, shown = 0;
    for (const ferrix::scene::ISceneNode& floor : map->getChildren())
    {
        ++floors;
        shown += floor.isVisible() ? 1 : 0;
    }
    return ", map floors " + std::to_string(shown) + " of " + std::to_string(floors);
}

/// The dialogue's part: the title and text of the line the HUD shows (the front of the dialogue
/// queue); "" while none is queued.
std::string DialogueSummary()
{
    DialogMsg line;
    if (!Singleton<MenuMessageManager<DialogMsg, 1>>::s_inst.GetNextEnqueuedMessage(line, 0))
    {
        return "";
    }
    return ", dialogue \"" + line.title + ": " + line.message + "\"";
}

/// The number the movie gave member of each shown button prefix0, prefix1, ... of menu, top to
/// bottom (a button the movie hid, or without a number, is left out).
std::vector<int> ShownButtonNumbers(const MenuBase& menu, const char* prefix, int buttons,
                                    const char* member)
{
    std::vector<int> numbers;
    Folio* movie = menu.GetMovie();
    for (int at = 0; movie != nullptr && at < buttons; ++at)
    {
        const std::string name = prefix + std::to_string(at);
        quire::character* button = movie->Find(name.c_str(), menu.GetCurrentMenuContext());
        quire::as_value number;
        if (button != nullptr && button->get_visible() &&
            button->get_member(quire::qu_stringi(member), &number) && number.is_number())
        {
            numbers.push_back(quire::to_int32(number.to_number()));
        }
    }
    return numbers;
}

/// A text member of menu's clip ("" without one).
std::string MenuText(const MenuBase& menu, const char* member)
{
    quire::character* clip = menu.GetCurrentMenuContext();
    quire::as_value value;
    quire::qu_string buffer;
    return clip != nullptr && clip->get_member(quire::qu_stringi(member), &value)
               ? std::string(value.to_string(&buffer).c_str())
               : std::string();
}

/// The shop's part: the wares its buttons show, top to bottom, each as its row name and what the
/// merchant asks for it, "back" after one the hero sold him.
std::string ShopSummary(const MenuBase& shop)
{
    quire::character* clip = shop.GetCurrentMenuContext();
    quire::as_value number;
    Character* merchant =
        clip != nullptr && clip->get_member(quire::qu_stringi("merchantNumber"), &number)
            ? NativeMerchant(MenuText(shop, "merchantName").c_str(),
                             quire::to_int32(number.to_number()))
            : nullptr;
    if (merchant == nullptr)
    {
        return "";
    }
    std::string wares;
    for (const int index :
         ShownButtonNumbers(shop, "btn_ware", MenuMerchant::WARE_BUTTONS, "itemIndex"))
    {
        const ItemInstance* ware = merchant->GetInventory().GetItem(index);
        if (ware != nullptr)
        {
            wares += std::string(wares.empty() ? "" : ",") + " " + ItemRowName(*ware) + " " +
                     std::to_string(MerchantBuyPrice(*ware, merchant)) +
                     (ware->m_sold ? " back" : "");
        }
    }
    return ", wares" + (wares.empty() ? std::string(" none") : wares);
}

/// The text the field at path below menu's clip shows ("" without such a field).
std::string FieldText(const MenuBase& menu, const char* path)
{
    Folio* movie = menu.GetMovie();
    auto* field = movie != nullptr ? quire::cast_to<quire::edit_text_character>(
                                         movie->Find(path, menu.GetCurrentMenuContext()))
                                   : nullptr;
    return field != nullptr ? field->get_text_value().c_str() : "";
}

/// The quests sheet's part: the text its description field shows, its lines joined with " | ".
std::string QuestSheetSummary(const MenuBase& sheet)
{
    std::string text = FieldText(sheet, "details");
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at))
    {
        text.replace(at, 1, " | ");
    }
    return ", quest text \"" + text + "\"";
}

/// The music the sound manager plays: its row name in the sound table and whether it sounds
/// ("none" without a current music).
std::string MusicSummary(ZellSoundManager& sound)
{
    const std::int32_t row = sound.GetCurrentMusic();
    if (row < 0 || static_cast<std::uint32_t>(row) >= Arrays::Sounds::size)
    {
        return ", music none";
    }
    return std::string(", music ") + Arrays::Sounds::m_memberNames[row] +
           (sound.IsMusicPlaying() ? " playing" : " silent");
}

/// The options' part: the notice their bar shows, when one shows, the music and effects volumes
/// the sound manager plays at, in percent, and the music it plays.
std::string OptionsSummary(const MenuBase& options)
{
    const std::string notice = FieldText(options, "notice");
    const std::string told = notice.empty() ? "" : ", notice \"" + notice + "\"";
    ZellSoundManager* sound = ZellSoundManager::GetInstance();
    if (sound == nullptr)
    {
        return told;
    }
    return told + ", music volume " +
           std::to_string(static_cast<int>(sound->GetSoundVolume(SOUND_MUSIC))) +
           ", effects volume " +
           std::to_string(static_cast<int>(sound->GetSoundVolume(SOUND_EFFECTS))) +
           MusicSummary(*sound);
}

/// The party's part: its players' lines that show something, and its status line.
std::string PartySummary(const MenuBase& party)
{
    std::string players;
    for (const char* line : {"player_0", "player_1", "player_2", "player_3"})
    {
        const std::string text = FieldText(party, line);
        if (!text.empty())
        {
            players += (players.empty() ? "" : " | ") + text;
        }
    }
    return ", party \"" + players + "\", status \"" + FieldText(party, "status") + "\"";
}

/// The about screen's part: its edition and device lines, and where its credits have scrolled
/// to (points from the top of the view).
std::string AboutSummary(const MenuBase& about)
{
    Folio* movie = about.GetMovie();
    const quire::character* credits =
        movie != nullptr ? movie->Find("credits", about.GetCurrentMenuContext()) : nullptr;
    const std::string place =
        credits != nullptr
            ? ", credits at " +
                  std::to_string(static_cast<int>(credits->get_matrix().m_[1][2] / TWIPS_PER_POINT))
            : "";
    return ", about \"" + FieldText(about, "edition") + " | " + FieldText(about, "bluetooth_line") +
           " | " + FieldText(about, "gamecenter_line") + " | " +
           FieldText(about, "multiplayer_line") + "\"" + place;
}

/// The main menu's part while it shows a hero: the details card's name, class and place lines,
/// the difficulty its plate names and the music that plays; "" without a hero.
std::string MainMenuSummary(const MenuBase& mainMenu)
{
    const std::string classLine = FieldText(mainMenu, "details_1");
    if (classLine.empty())
    {
        return "";
    }
    ZellSoundManager* sound = ZellSoundManager::GetInstance();
    return ", hero \"" + FieldText(mainMenu, "details_0") + " | " + classLine + " | " +
           FieldText(mainMenu, "details_2") + "\", difficulty \"" +
           FieldText(mainMenu, "btn_difficulty.text") + "\"" +
           (sound != nullptr ? MusicSummary(*sound) : std::string());
}

/// The world map's part: the places its buttons show, top to bottom, each as its row of the
/// fast-travel list, "found" after one the hero has found.
std::string WorldMapSummary(const MenuBase& map, const Application& application)
{
    const Character* hero = LocalPlayerCharacter(application.m_playerManager, true);
    std::string places;
    for (const int row :
         ShownButtonNumbers(map, "btn_location", MenuWorldMap::PLACE_BUTTONS, "place"))
    {
        if (row >= 0 && static_cast<std::uint32_t>(row) < Arrays::FastTravelList::size)
        {
            places +=
                std::string(places.empty() ? "" : ",") + " " +
                Arrays::FastTravelList::m_memberNames[row] +
                (hero != nullptr && hero->SG_GetFastTravelIdUnlocked(row, -1) ? " found" : "");
        }
    }
    return ", places" + (places.empty() ? std::string(" none") : places);
}

}  // namespace

std::string TopStateName(const Application& application)
{
    const StateBase* top = application.m_stateMachine != nullptr
                               ? application.m_stateMachine->GetCurrentState()
                               : nullptr;
    if (top == nullptr)
    {
        return "none";
    }
    if (top == &GSInit::s_inst)
    {
        // The start-up's movies cover the screen while they play.
        return IsMoviePlaying() ? "GSInit, movie playing" : "GSInit";
    }
    if (top == &GSLevel::s_inst)
    {
        const Level* level = GSLevel::s_level;
        std::string name =
            "GSLevel, step " + std::to_string(level != nullptr ? level->m_loadStep : -1);
        if (level != nullptr)
        {
            name += ", level row " + std::to_string(level->m_levelIndex);
        }
        // A screen of the main menus still on its movie's stack covers the level and its HUD.
        const MenuManager* menus = MenuManager::GetInstance();
        const Folio* mainMenus = menus != nullptr ? menus->GetRoot() : nullptr;
        const Folio::State* cover = mainMenus != nullptr ? mainMenus->GetCurrentState() : nullptr;
        if (cover != nullptr)
        {
            name += std::string(", covered by ") + cover->GetName();
        }
        // A death's fade to black covers the level and its HUD until the hero rises.
        const MenuBase* fade =
            menus != nullptr ? menus->GetMenuByName("menu_FadeToBlackScreen") : nullptr;
        if (fade != nullptr && fade->IsVisible())
        {
            name += ", fading to black";
        }
        // The sound effects are silenced for a death's fade and come back with the rising.
        const ZellSoundManager* sound = ZellSoundManager::GetInstance();
        if (sound != nullptr && sound->GetSoundVolume(SOUND_EFFECTS) <= 0.0f)
        {
            name += ", effects muted";
        }
        return name + MultiplayerSummary(application) + HeroSummary(application) +
               ProjectileSummary(application) + MonsterSummary(application) +
               EnemyBarSummary(application) + MinimapSummary(application) + DialogueSummary();
    }
    if (top == &GSFlashMenu::s_inst)
    {
        const MenuBase* menu = GSFlashMenu::s_inst.m_currentMenu;
        std::string name =
            std::string("GSFlashMenu, menu ") + (menu != nullptr ? menu->GetName() : "none");
        // The screen on top of the menu stack, when another menu was pushed over that one.
        const MenuManager* menus = MenuManager::GetInstance();
        const MenuBase* shown = menus != nullptr ? menus->m_multiMenuManager.GetTop() : nullptr;
        if (shown != nullptr && shown != menu)
        {
            name += ", showing " + shown->GetName();
        }
        if (const auto* classes = dynamic_cast<const MenuCharacterSelect*>(shown))
        {
            name += std::string(", class ") + classes->GetSelectedClassName();
        }
        if (shown != nullptr && shown->GetName() == MenuMerchant::NAME)
        {
            name += ShopSummary(*shown);
        }
        if (shown != nullptr && shown->GetName() == MenuWorldMap::NAME)
        {
            name += WorldMapSummary(*shown, application);
        }
        if (shown != nullptr && shown->GetName() == "menu_QuestsSheet")
        {
            name += QuestSheetSummary(*shown);
        }
        if (shown != nullptr && shown->GetName() == "menu_InventorySheetMain")
        {
            name += ", hands \"" + FieldText(*shown, "hands") + "\"";
        }
        if (shown != nullptr && shown->GetName() == "menu_options")
        {
            name += OptionsSummary(*shown);
        }
        // The line of the multiplayer screens that tells what a button could not do, or how
        // the session plays.
        for (const auto& [screen, field] : TOLD_LINES)
        {
            if (shown != nullptr && shown->GetName() == screen)
            {
                const std::string told = FieldText(*shown, field);
                name += told.empty() ? "" : std::string(", ") + field + " \"" + told + "\"";
            }
        }
        if (shown != nullptr && shown->GetName() == "menu_Credits")
        {
            name += AboutSummary(*shown);
        }
        if (shown != nullptr && shown->GetName() == "menu_MultiplayerLobbyMulti")
        {
            name += PartySummary(*shown);
        }
        // The quit's question holds the sounds while it waits.
        ZellSoundManager* sound = ZellSoundManager::GetInstance();
        if (shown != nullptr && shown->GetName() == "menu_confirm" && sound != nullptr)
        {
            name += MusicSummary(*sound);
        }
        if (shown != nullptr && shown == menu && menu->GetName() == "menu_MainMenu")
        {
            name += MainMenuSummary(*menu);
        }
        // Over a running level (the character menu, the shop) the hero's part shows what the
        // menu changed of it.
        if (GSLevel::s_level != nullptr)
        {
            name += HeroSummary(application);
        }
        return name + MultiplayerSummary(application);
    }
    if (top == &GSConsole::s_inst)
    {
        // The console's menu and entry, and over a level what its commands changed of the hero.
        const Console* console = application.m_console;
        std::string name = "GSConsole";
        if (console != nullptr && console->IsOpen())
        {
            name += ", console menu " + std::to_string(console->GetMenu()) + ", entry " +
                    std::to_string(console->GetItem());
        }
        return GSLevel::s_level != nullptr ? name + HeroSummary(application) : name;
    }
    if (top == &GSKeyboard::s_inst)
    {
        // A password's text is never shown.
        return GSKeyboard::IsNetworkMenu()
                   ? "GSKeyboard"
                   : std::string("GSKeyboard, name \"") + GSKeyboard::GetLastString() + "\"";
    }
    return "other";
}
