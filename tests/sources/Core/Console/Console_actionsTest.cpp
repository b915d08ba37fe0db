// The console's actions on the local hero of a running level, through the game's own managers:
// each developer command and the loot, quest and state menus change what they name, through
// the keys a developer uses (an entry chosen with the arrows, run with Return or a digit).
#include "Core/Application/Application.h"
#include "Core/Console/Console.h"
#include "Core/EventManager/EventManager.h"
#include "Core/EventManager/InputEvents.h"
#include "Core/StateMachine/StateMachine.h"
#include "Data/PyData/PyDataTables.h"
#include "Game/Helpers/VisualFXManager.h"
#include "Game/Menus/MenuDebug.h"
#include "Game/Quests/Quest.h"
#include "Game/States/GSLevel.h"
#include "support/CharacterWorld.h"

#include "ferrix/gui/IGUIListBox.h"
#include "gui/GUITestDevice.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace console_actions_test
{

constexpr std::uint32_t KEY_RETURN = 0x0D;
constexpr std::uint32_t KEY_RIGHT = 0x27;
constexpr std::uint32_t KEY_UP = 0x26;
constexpr std::uint32_t KEY_DOWN = 0x28;
constexpr std::int32_t STATS_MENU = 3;
constexpr std::int32_t COMMANDS_MENU = 4;
constexpr std::int32_t LOOT_MENU = 5;
constexpr std::int32_t QUESTS_MENU = 6;
constexpr std::int32_t LEVEL_STATES_MENU = 7;
constexpr std::int32_t MAP_STATES_MENU = 8;
constexpr std::int32_t EFFECTS_MENU = 10;

class Console_actionsTest : public CharacterWorld
{
protected:
    Console_actionsTest()
    {
        App().m_eventManager = &m_events;
        App().m_stateMachine = &m_machine;
        m_console = std::make_unique<Console>(m_device->environment.get());
        App().m_console = m_console.get();
        m_hero = MakeLocalHero();
        m_console->Toggle();
    }
    ~Console_actionsTest() override
    {
        m_machine.__clear();
        App().m_console = nullptr;
        m_console.reset();
        App().m_eventManager = nullptr;
        App().m_stateMachine = nullptr;
    }

    void Key(std::uint32_t code, std::uint32_t character = 0)
    {
        m_events.Raise(EvKeyboard(character, code, true, false, false));
        m_events.Raise(EvKeyboard(character, code, false, false, false));
    }
    /// Runs entry item of menu with Return (kind 1) or the digit kind.
    void Run(std::int32_t menu, std::uint32_t item, std::uint32_t kind = 1)
    {
        for (int i = 0; i < 40 && m_console->GetMenu() != menu; ++i)
            Key(KEY_RIGHT);
        ASSERT_EQ(m_console->GetMenu(), menu);
        for (std::uint32_t i = 0; i < 64 && m_console->GetItem() != item; ++i)
            Key(m_console->GetItem() < item ? KEY_DOWN : KEY_UP);
        ASSERT_EQ(m_console->GetItem(), item);
        if (kind == 1)
            Key(KEY_RETURN);
        else
            Key('0' + kind, '0' + kind);
    }

    boost::intrusive_ptr<testing_support::GUITestDevice> m_device{
        new testing_support::GUITestDevice(), false};
    EventManager m_events;
    StateMachine m_machine;
    std::unique_ptr<Console> m_console;
    Character* m_hero = nullptr;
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

    // A tap sets state 0, the digits 2 (and 3 for a map location) the states after it.
    Run(LEVEL_STATES_MENU, 1, 2);
    EXPECT_EQ(m_hero->SG_GetLevelState(1, -1), 1);
    Run(LEVEL_STATES_MENU, 1);
    EXPECT_EQ(m_hero->SG_GetLevelState(1, -1), 0);
    Run(MAP_STATES_MENU, 1, 3);
    EXPECT_EQ(m_hero->SG_GetMapLocState(1, -1), 2);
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

}  // namespace console_actions_test
