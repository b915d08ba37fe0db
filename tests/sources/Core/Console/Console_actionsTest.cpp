// The console's actions on the local hero of a running level, through the game's own managers:
// each developer command and the loot, quest, animation, listener and state menus change what
// they name, through the keys a developer uses (an entry chosen with the arrows, run with Return
// or a digit); a quest-progress file of the bundle gives the hero its quests back.
#include "ConsoleWorld.h"
#include "Core/Application/Application.h"
#include "Core/Console/Console.h"
#include "Core/EventManager/EventManager.h"
#include "Core/EventManager/InputEvents.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/StateMachine/StateMachine.h"
#include "Core/TrophyManager/TrophyManager.h"
#include "Data/PyData/PyDataTables.h"
#include "Data/PyData/TableRow.h"
#include "Game/Helpers/VisualFXManager.h"
#include "Game/Items/ItemInventory.h"
#include "Game/Level/Level.h"
#include "Game/Menus/MenuDebug.h"
#include "Game/Objects/Characters/Properties/CharPropertyIds.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestSavegame.h"
#include "Game/States/GSConsole.h"
#include "Game/States/GSLevel.h"
#include "Utils/StreamBuffer.h"
#include "support/CapturingLogger.h"

#include "ferrix/gui/IGUIListBox.h"
#include "gui/GUITestDevice.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace console_actions_test
{

constexpr std::int32_t STATS_MENU = 3;
constexpr std::int32_t COMMANDS_MENU = 4;
constexpr std::int32_t LOOT_MENU = 5;
constexpr std::int32_t QUESTS_MENU = 6;
constexpr std::int32_t LEVEL_STATES_MENU = 7;
constexpr std::int32_t MAP_STATES_MENU = 8;
constexpr std::int32_t ANIMS_MENU = 9;
constexpr std::int32_t EFFECTS_MENU = 10;
constexpr std::int32_t LISTENERS_MENU = 19;
constexpr std::uint32_t ALL_ITEMS = 1;
constexpr std::uint32_t REMOVE_UNEQUIPPED = 2;
constexpr std::uint32_t ALL_ACHIEVEMENTS = 11;
constexpr std::uint32_t END_GAME_CHARACTER = 13;
constexpr long long GIVEN_GOLD = 2097152;

class Console_actionsTest : public ConsoleWorld
{
protected:
    /// Whether the hero's bag holds a stack of every item row.
    bool HoldsEveryItemRow()
    {
        for (std::int32_t row = 0; row < static_cast<std::int32_t>(Arrays::ItemTable::size); ++row)
        {
            if (m_hero->GetInventory().FindItem(row) == nullptr)
            {
                ADD_FAILURE() << "no " << Arrays::ItemTable::m_memberNames[row];
                return false;
            }
        }
        return true;
    }
    /// The stacks of the hero's bag that are not potions, in order.
    std::vector<const ItemInstance*> NonPotions()
    {
        std::vector<const ItemInstance*> stacks;
        ItemInventory& bag = m_hero->GetInventory();
        for (int i = 0; i < bag.GetNumItems(); ++i)
        {
            if (!bag.GetItem(i)->IsPotion())
                stacks.push_back(bag.GetItem(i));
        }
        return stacks;
    }
};

TEST_F(Console_actionsTest, CommandsChangeTheHeroTheyName)
{
    ASSERT_NE(m_hero, nullptr);
    struct Case
    {
        std::uint32_t command;
        std::function<bool()> changed;
    };
    const long long gold = m_hero->GetInventory().m_gold;
    const std::int32_t level = m_hero->GetLevel();
    const Case cases[] = {
        {4, [&] { return m_hero->GetLevel() == level + 1; }},
        {5, [&] { return m_hero->m_godMode; }},
        {6, [&] { return m_hero->SG_GetGameDifficultyUnlocked() == 2; }},
        {9, [&] { return m_hero->SG_GetFastTravelIdUnlocked(0, -1); }},
        {12, [&] { return m_hero->GetInventory().m_gold == gold + 2097152; }},
        {14,
         [&]
         {
             for (std::int32_t j = 0; j < m_hero->SG_GetNumQuests(-1); ++j)
             {
                 if (m_hero->SG_GetQuestByID(j, -1)->GetState() < 13)
                     return false;
             }
             return m_hero->SG_GetNumQuests(-1) > 0;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Console::COMMAND_LABELS[c.command]);
        EXPECT_FALSE(c.changed());
        Run(COMMANDS_MENU, c.command);
        EXPECT_TRUE(c.changed());
    }
    // God mode toggles back.
    Run(COMMANDS_MENU, 5);
    EXPECT_FALSE(m_hero->m_godMode);
}

TEST_F(Console_actionsTest, MenusGiveLootAndSetQuestLevelAndMapStates)
{
    ASSERT_NE(m_hero, nullptr);
    // The loot a goblin drops.
    const std::int32_t loot = MakeCharacter("goblin", "Goblin")->GetLoot();
    ASSERT_GE(loot, 0);
    const std::size_t stacks = static_cast<std::size_t>(m_hero->GetInventory().GetNumItems());
    const long long gold = m_hero->GetInventory().m_gold;
    Run(LOOT_MENU, static_cast<std::uint32_t>(loot));
    EXPECT_TRUE(static_cast<std::size_t>(m_hero->GetInventory().GetNumItems()) > stacks ||
                m_hero->GetInventory().m_gold > gold)
        << "the loot of the goblin's table";

    Quest* quest = m_hero->SG_GetQuestByID(0, -1);
    ASSERT_NE(quest, nullptr);
    const int state = quest->GetState();
    Run(QUESTS_MENU, 0);
    EXPECT_EQ(quest->GetState(), (state + 1) % 14);
    // The rebuilt list names the quest's new state.
    const std::string stateName = quest->DBG_GetCurrentStateName();
    const std::wstring entry = m_console->GetListBox()->getListItem(0);
    EXPECT_EQ(entry.substr(entry.size() - stateName.size()),
              std::wstring(stateName.begin(), stateName.end()));

    // A tap sets state 0, the digits 2 (and 3 for a map location) the states after it; the
    // rebuilt list colours the row by its state.
    const auto color = [&](std::uint32_t row)
    { return m_console->GetListBox()->getItemOverrideColor(row, ferrix::gui::EGUI_LBC_TEXT); };
    Run(LEVEL_STATES_MENU, 1, 2);
    EXPECT_EQ(m_hero->SG_GetLevelState(1, -1), 1);
    EXPECT_EQ(color(1), ferrix::video::SColor(255, 63, 255, 63)) << "light green";
    Run(LEVEL_STATES_MENU, 1);
    EXPECT_EQ(m_hero->SG_GetLevelState(1, -1), 0);
    EXPECT_EQ(color(1), ferrix::video::SColor(255, 255, 63, 63)) << "rose";
    Run(MAP_STATES_MENU, 1, 3);
    EXPECT_EQ(m_hero->SG_GetMapLocState(1, -1), 2);
    EXPECT_EQ(color(1), ferrix::video::SColor(255, 0, 255, 0)) << "green";
    Run(MAP_STATES_MENU, 1, 2);
    EXPECT_EQ(color(1), ferrix::video::SColor(255, 0, 127, 0)) << "dark green";
}

TEST_F(Console_actionsTest, StatisticsToggleAndEffectsPlayAtTheHero)
{
    ASSERT_NE(m_hero, nullptr);
    MenuDebugHUD* hud = MenuDebugHUD::GetInstance();
    ASSERT_NE(hud, nullptr);
    const bool shown = hud->GetToggle(2);
    Run(STATS_MENU, 2);
    EXPECT_EQ(hud->GetToggle(2), !shown);
    Run(STATS_MENU, 2);
    EXPECT_EQ(hud->GetToggle(2), shown);

    // The level builds its effect pools as it loads.
    VisualFXManager& effects = Singleton<VisualFXManager>::s_inst;
    effects.BuildLibraries();
    ASSERT_FALSE(effects.GetPools().empty());
    const std::size_t playing = effects.GetEffectCount();
    Run(EFFECTS_MENU, 0);
    EXPECT_EQ(effects.GetEffectCount(), playing + 1);
    effects.FlushLibraries();
}

TEST_F(Console_actionsTest, ItemCommandsEmptyOrFillTheBagAndAchievementsAllUnlock)
{
    ASSERT_NE(m_hero, nullptr);
    ItemInventory& bag = m_hero->GetInventory();
    std::unique_ptr<ItemInstance> gem =
        ItemInstance::Create(Arrays::GetMemberIDByString<Arrays::ItemTable>("Gem_Ruby"), 2);
    ASSERT_GE(bag.AddItemInstance(gem, true, false), 0);
    std::vector<const ItemInstance*> worn;
    for (int i = 0; i < bag.GetNumItems(); ++i)
    {
        if (bag.IsItemEquipped(i))
            worn.push_back(bag.GetItem(i));
    }
    ASSERT_FALSE(worn.empty()) << "the hero starts with its weapon worn";
    ASSERT_GT(NonPotions().size(), worn.size());
    ASSERT_GT(bag.m_potionCap, 1);
    while (bag.GetNumPotions() > 1)
        ASSERT_TRUE(bag.RemoveOnePotion());
    const long long gold = bag.GetGold();
    Run(COMMANDS_MENU, REMOVE_UNEQUIPPED);
    EXPECT_EQ(NonPotions(), worn) << "only the worn stacks stay";
    EXPECT_EQ(bag.GetNumPotions(), bag.m_potionCap) << "the potions are refilled";
    EXPECT_EQ(bag.GetGold(), gold);

    ASSERT_FALSE(bag.m_unlimited);
    Run(COMMANDS_MENU, ALL_ITEMS);
    EXPECT_TRUE(bag.m_unlimited);
    EXPECT_TRUE(HoldsEveryItemRow());

    TrophyManager::CreateInstance();
    const TrophyManager& trophies = *TrophyManager::s_instance;
    ASSERT_TRUE(trophies.m_unlocked.empty());
    Run(COMMANDS_MENU, ALL_ACHIEVEMENTS);
    std::size_t known = 0;
    for (int row = 0; row < static_cast<int>(Arrays::TrophyTable::size); ++row)
    {
        if (trophies.m_refused.count(row) == 0)
        {
            ++known;
            EXPECT_EQ(trophies.m_unlocked.count(row), 1u) << "achievement row " << row;
        }
    }
    EXPECT_GT(known, 0u);
    TrophyManager::DeleteInstance();
}

TEST_F(Console_actionsTest, EndGameCharacterClimbsSpendsByClassAndGearsUp)
{
    ASSERT_NE(m_hero, nullptr);
    struct Case
    {
        const char* name;
        std::int32_t row;
        /// Strength, dexterity, endurance and energy: whether the class spends on each.
        std::array<bool, 4> spends;
    };
    const Case cases[] = {
        {"warrior", PlayerManager::CLASS_WARRIOR, {true, true, false, true}},
        {"rogue", PlayerManager::CLASS_ROGUE + 1, {false, true, false, true}},
        {"mage", PlayerManager::CLASS_MAGE + 2, {false, false, false, true}},
        {"another row", PlayerManager::CLASS_MAGE + 3, {false, false, false, false}},
    };
    ItemInventory& bag = m_hero->GetInventory();
    const std::int32_t level = m_hero->GetLevel();
    const long long gold = bag.GetGold();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_hero->ResetStats();
        m_hero->m_charPropsId = static_cast<std::int16_t>(c.row);
        const auto stat = [&](int k) { return m_hero->PROPS_GetInt(PROP_FIRST_STAT + k); };
        std::array<std::int32_t, 4> before{};
        for (int k = 0; k < 4; ++k)
        {
            before[static_cast<std::size_t>(k)] = stat(k);
        }
        Run(COMMANDS_MENU, END_GAME_CHARACTER);
        if (&c == cases)
        {
            EXPECT_EQ(m_hero->GetLevel(), std::min(level + 50, m_hero->GetMaxLevel()));
        }
        // The points there were to spend: those left and those spent.
        std::int32_t available = m_hero->PROPS_GetInt(PROP_STAT_POINTS);
        for (int k = 0; k < 4; ++k)
        {
            available += stat(k) - before[static_cast<std::size_t>(k)];
        }
        ASSERT_GT(available, 0) << "the level-ups give points";
        // Each stat the class raises takes up to 100 of what is left, in stat order.
        for (int k = 0; k < 4; ++k)
        {
            const std::int32_t spent =
                c.spends[static_cast<std::size_t>(k)] ? std::min(100, available) : 0;
            EXPECT_EQ(stat(k) - before[static_cast<std::size_t>(k)], spent) << "stat " << k;
            available -= spent;
        }
    }
    EXPECT_TRUE(bag.m_unlimited);
    EXPECT_TRUE(HoldsEveryItemRow());
    EXPECT_NE(bag.GetEquippedItem(ItemInventory::SLOT_MAIN_HAND), nullptr);
    EXPECT_EQ(bag.GetNumPotions(), bag.m_potionCap);
    EXPECT_EQ(bag.GetGold(), std::min(gold + 4 * GIVEN_GOLD, bag.m_goldCap)) << "once a run";
    EXPECT_TRUE(m_hero->SG_GetFastTravelIdUnlocked(0, -1));
}

TEST_F(Console_actionsTest, AnimsPlayTheChosenClipAndListenersCloseOrChoose)
{
    ASSERT_NE(m_hero, nullptr);
    Structs::AnimTpl* tpl = Arrays::RowAt<Arrays::AnimTable>(1);
    ASSERT_TRUE(tpl != nullptr && tpl->StepsSize > 0);
    ASSERT_GT(Arrays::AnimDict::size, 3u);
    const std::int32_t kept = tpl->Steps[0].Anim;
    Run(ANIMS_MENU, 3);
    EXPECT_EQ(tpl->Steps[0].Anim, 3);
    EXPECT_EQ(m_hero->ANIM_GetLevel(m_hero->ANIM_GetDepth()).templateId, 1);
    tpl->Steps[0].Anim = kept;

    ASSERT_GE(Arrays::Listeners::size, 2u);
    const std::int32_t listener = Level::s_curListener;
    struct Case
    {
        std::uint32_t entry;
        std::int32_t current;
        std::int32_t chosen;
    };
    // Entry 0 only closes; another entry becomes the listener.
    for (const Case& c : {Case{0, 1, 1}, Case{1, 0, 1}})
    {
        SCOPED_TRACE(c.entry);
        Level::s_curListener = c.current;
        // Through the console's state, as the game opens it, so that closing pops it.
        GSConsole::Toggle();
        m_machine.Update(0.0);
        ASSERT_TRUE(m_console->IsOpen());
        Run(LISTENERS_MENU, c.entry);
        m_machine.Update(0.0);
        EXPECT_FALSE(m_console->IsOpen());
        EXPECT_EQ(Level::s_curListener, c.chosen);
    }
    // The list shows the chosen listener green.
    GSConsole::Toggle();
    m_machine.Update(0.0);
    ASSERT_EQ(m_console->GetMenu(), LISTENERS_MENU);
    ferrix::gui::IGUIListBox* list = m_console->GetListBox();
    ASSERT_NE(list, nullptr);
    for (ferrix::core::u32 row = 0; row < 2; ++row)
    {
        EXPECT_EQ(list->getItemOverrideColor(row, ferrix::gui::EGUI_LBC_TEXT).getGreen() == 255 &&
                      list->getItemOverrideColor(row, ferrix::gui::EGUI_LBC_TEXT).getRed() == 0,
                  row == 1)
            << "row " << row;
    }
    Level::s_curListener = listener;
}

TEST_F(Console_actionsTest, AQuestProgressFileOfTheSavesOrTheBundleGivesTheQuestsBack)
{
    ASSERT_NE(m_hero, nullptr);
    QuestSavegame* quests = m_hero->SG_GetQuests();
    ASSERT_NE(quests, nullptr);
    Quest* quest = m_hero->SG_GetQuestByID(0, -1);
    ASSERT_NE(quest, nullptr);
    const int state = quest->GetState();
    quest->DBG_IncState();
    quest->DBG_IncState();
    StreamBuffer saved;
    quests->SaveQuests(&saved);
    std::vector<char> bytes(saved.size());
    saved.seek(0);
    ASSERT_EQ(saved.read(bytes.data(), static_cast<std::uint32_t>(bytes.size())), bytes.size());

    char pattern[] = "/tmp/console_quests_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path bundle = pattern;
    std::filesystem::create_directories(bundle / "data" / "questsavefile");
    std::ofstream(bundle / "data" / "questsavefile" / "progress.qsf", std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::ofstream(bundle / "data" / "questsavefile" / "short.qsf", std::ios::binary)
        .write(bytes.data(), 7);
    std::ofstream(bundle / "outside.qsf", std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const std::string keptBundle = App().m_bundleFolder;
    App().m_bundleFolder = bundle.string();
    const std::string keptSaves = App().m_saveFolder;
    App().m_saveFolder = (bundle / "saves").string();
    // The progress the console saved comes before the bundle's damaged file of that name.
    std::ofstream(bundle / "data" / "questsavefile" / "saved.qsf", std::ios::binary)
        .write(bytes.data(), 7);
    std::filesystem::create_directories(bundle / "saves");
    std::ofstream(bundle / "saves" / "saved.qsf", std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    struct Case
    {
        const char* file;
        bool loads;
        const char* logged;
    };
    const Case cases[] = {
        {"missing.qsf", false, ""},
        {"short.qsf", false, "does not match the quest table"},
        {"../../outside.qsf", false, "no quest-progress file name"},
        {"progress.qsf", true, ""},
        {"saved.qsf", true, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        quest->SetState(state);
        testing_support::CapturingLogger log;
        m_console->LoadQuestSaveFile(c.file);
        EXPECT_EQ(m_hero->SG_GetQuestByID(0, -1)->GetState(), c.loads ? (state + 2) % 14 : state);
        EXPECT_NE(log.text().find(c.logged), std::string::npos) << log.text();
    }
    App().m_bundleFolder = keptBundle;
    App().m_saveFolder = keptSaves;
    std::filesystem::remove_all(bundle);
}

}  // namespace console_actions_test
