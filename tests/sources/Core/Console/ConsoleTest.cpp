#include "Core/Console/Console.h"

#include "Core/Application/Application.h"
#include "Core/EventManager/EventManager.h"
#include "Core/EventManager/InputEvents.h"
#include "Core/IO/IOEvents.h"
#include "Core/StateMachine/StateMachine.h"
#include "Game/Level/Level.h"
#include "Game/Menus/MenuDebug.h"
#include "Game/Scripts/ScriptManager.h"
#include "Game/States/GSConsole.h"
#include "Game/States/GSLevel.h"
#include "Utils/Singleton.h"

#include "ferrix/gui/IGUIListBox.h"
#include "ferrix/gui/IGUISkin.h"
#include "ferrix/gui/IGUIStaticText.h"
#include "gui/GUITestDevice.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

constexpr std::uint32_t KEY_RETURN = 0x0D;
constexpr std::uint32_t KEY_LEFT = 0x25;
constexpr std::uint32_t KEY_RIGHT = 0x27;
constexpr std::uint32_t KEY_DOWN = 0x28;
constexpr std::int32_t COMMANDS_MENU = 4;
constexpr std::int32_t SCRIPTS_MENU = 14;

/// A console on a windowless GUI, with the application's event manager and state stack.
class ConsoleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        App().m_eventManager = &m_events;
        App().m_stateMachine = &m_machine;
        m_console = new Console(m_device->environment.get());
        App().m_console = m_console;
    }
    void TearDown() override
    {
        m_machine.__clear();
        delete m_console;
        App().m_console = nullptr;
        App().m_eventManager = nullptr;
        App().m_stateMachine = nullptr;
        GSLevel::s_level = nullptr;
        ScriptManager::s_inst.Flush();
    }

    void Key(std::uint32_t code, std::uint32_t character = 0)
    {
        m_events.Raise(EvKeyboard(character, code, true, false, false));
        m_events.Raise(EvKeyboard(character, code, false, false, false));
    }
    void Press(short x, short y, long id, bool pressed)
    {
        m_events.Raise(EvTouchScreenPress(Point2D<short>(x, y), id, pressed));
    }
    void Move(short x, short y, long id)
    {
        m_events.Raise(EvTouchScreenMove(Point2D<short>(x, y), id));
    }
    std::wstring Title() const { return m_console->GetTitle()->getText(); }
    void GoToMenu(std::int32_t menu)
    {
        while (m_console->GetMenu() < menu)
            Key(KEY_RIGHT);
    }

    boost::intrusive_ptr<testing_support::GUITestDevice> m_device{
        new testing_support::GUITestDevice(), false};
    EventManager m_events;
    StateMachine m_machine;
    Console* m_console = nullptr;
};

TEST_F(ConsoleTest, OpensOnItsLastMenuAndClosingRemovesTheElements)
{
    EXPECT_EQ(m_console->GetListBox(), nullptr);
    m_console->Toggle();
    ASSERT_NE(m_console->GetListBox(), nullptr);
    EXPECT_EQ(Title(), L"LEVELS");
    EXPECT_EQ(m_console->GetListBox()->getItemCount(), 0u) << "no level files here";

    GoToMenu(COMMANDS_MENU);
    Key(KEY_DOWN);
    Key(KEY_DOWN);
    m_console->Toggle();
    EXPECT_EQ(m_console->GetListBox(), nullptr);
    EXPECT_EQ(m_device->environment->getRootGUIElement()->getChildren().size(), 0u);

    m_console->Toggle();
    EXPECT_EQ(Title(), L"COMMANDS");
    EXPECT_EQ(m_console->GetItem(), 2u);
    m_console->Update(16.0);
    EXPECT_EQ(m_console->GetListBox()->getSelected(), 2) << "the highlight follows the entry";
}

TEST_F(ConsoleTest, RaisesTheSkinAlphaOnlyForTheFirstListOfTheRun)
{
    ferrix::gui::IGUISkin* skin = m_device->environment->getSkin();
    ASSERT_NE(skin, nullptr);
    const auto alpha = [&] { return skin->getColor(ferrix::gui::EGDC_3D_HIGH_LIGHT).getAlpha(); };
    const std::uint32_t before = alpha();
    m_console->Toggle();
    const std::uint32_t first = alpha();
    for (int i = 0; i < 3; ++i)
    {
        Key(KEY_RIGHT);
        m_console->Toggle();
        m_console->Toggle();
    }
    EXPECT_EQ(alpha(), first) << "later lists and openings leave the skin alone";
    // This run's first list raised it by 50, unless an earlier test of the process did.
    EXPECT_TRUE(first == ((before + 50) & 0xFF) || first == before) << first << " from " << before;
}

TEST_F(ConsoleTest, EntryCountsMatchTheListsAndEmptyMenusSelectNothing)
{
    m_console->Toggle();
    ASSERT_EQ(m_console->GetListBox()->getItemCount(), 0u);
    // The empty first menu: entry 0 does not exist, so neither key selects anything.
    Key(KEY_RETURN);
    Key('0', '0');
    EXPECT_EQ(Title(), L"LEVELS");

    constexpr std::uint32_t STEPS = 30;
    for (std::int32_t menu = 0; menu < Console::MENU_COUNT; ++menu)
    {
        GoToMenu(menu);
        if (menu == 12 || menu == 16)
        {
            continue;  // no list of their own
        }
        for (std::uint32_t i = 0; i < STEPS; ++i)
            Key(KEY_DOWN);
        // The selection stops at the last entry; with no entries nothing stops it.
        const std::uint32_t shown = m_console->GetListBox()->getItemCount();
        EXPECT_EQ(m_console->GetItem(), shown > 0 ? std::min(STEPS, shown - 1) : STEPS)
            << "menu " << menu << " with " << shown << " entries";
    }
    while (m_console->GetMenu() > 3)
        Key(KEY_LEFT);
    EXPECT_EQ(m_console->GetListBox()->getItemCount(), MenuDebugHUD::TOGGLE_COUNT);
    EXPECT_STREQ(m_console->GetListBox()->getListItem(21), L"PlayStation Move");
}

TEST_F(ConsoleTest, TypedKeysRunTheSelectedCommand)
{
    Level level;
    GSLevel::s_level = &level;
    m_console->Toggle();
    GoToMenu(COMMANDS_MENU);
    ASSERT_EQ(m_console->GetListBox()->getItemCount(), Console::COMMAND_COUNT);
    EXPECT_STREQ(m_console->GetListBox()->getListItem(8), L"Checkpoint");
    for (int i = 0; i < 8; ++i)
        Key(KEY_DOWN);
    Key(KEY_RETURN);
    EXPECT_EQ(level.m_quickSaves, 1);

    // The digit 1 runs the selected entry as Return does; the title stays.
    Key('1', '1');
    EXPECT_EQ(level.m_quickSaves, 2);
    EXPECT_EQ(Title(), L"COMMANDS");

    // Closed, the console leaves the keys to others.
    m_console->Toggle();
    Key(KEY_RETURN);
    EXPECT_EQ(level.m_quickSaves, 2);
}

TEST_F(ConsoleTest, DragsMoveSelectionAndMenuTapsRunTheEntry)
{
    ScriptManager::s_inst.AddScript("intro", false);
    ScriptManager::s_inst.AddScript("boss", false);
    m_console->Toggle();
    GoToMenu(SCRIPTS_MENU - 1);

    // 39 units down change nothing, 40 the menu (the selection restarts at 0).
    Press(200, 100, 7, true);
    Move(200, 139, 7);
    EXPECT_EQ(m_console->GetMenu(), SCRIPTS_MENU - 1);
    Move(200, 140, 7);
    EXPECT_EQ(m_console->GetMenu(), SCRIPTS_MENU);
    EXPECT_EQ(Title(), L"Scripts");
    // 15 units left leave the entry, 16 move to the next, more stop at the last.
    Move(185, 140, 7);
    EXPECT_EQ(m_console->GetItem(), 0u);
    Move(184, 140, 7);
    EXPECT_EQ(m_console->GetItem(), 1u);
    Move(100, 140, 7);
    EXPECT_EQ(m_console->GetItem(), 1u);
    Press(100, 140, 7, false);
    EXPECT_FALSE(ScriptManager::s_inst.IsScriptRunning(1)) << "a drag is no tap";

    // A tap anywhere runs the selected entry.
    Press(10, 10, 8, true);
    Press(10, 10, 8, false);
    EXPECT_TRUE(ScriptManager::s_inst.IsScriptRunning(1));
    EXPECT_FALSE(ScriptManager::s_inst.IsScriptRunning(0));
}

TEST_F(ConsoleTest, SecondFingerClosesThroughTheConsoleState)
{
    GSConsole::Toggle();
    m_machine.Update(0.0);
    ASSERT_TRUE(m_console->IsOpen()) << "pushing the state opens the console";
    GoToMenu(SCRIPTS_MENU);
    ScriptManager::s_inst.AddScript("intro", false);

    Press(10, 10, 1, true);
    Press(20, 20, 2, true);
    m_machine.Update(0.0);
    EXPECT_FALSE(m_console->IsOpen());
    EXPECT_EQ(m_machine.GetStateCount(), 0);
    Press(10, 10, 1, false);
    EXPECT_FALSE(ScriptManager::s_inst.IsScriptRunning(0))
        << "lifting the first finger selects nothing";

    // Menu moves stay within 0..19.
    GSConsole::Toggle();
    m_machine.Update(0.0);
    Key(KEY_LEFT);
    Press(0, 0, 3, true);
    Move(0, 2000, 3);
    EXPECT_EQ(m_console->GetMenu(), Console::MENU_COUNT - 1);
}

}  // namespace
