#include "Game/States/GSFlashMenu.h"

#include "Core/StateMachine/StateBase.h"
#include "Core/StateMachine/StateMachine.h"
#include "Game/Menus/MenuBase.h"
#include "Game/Menus/MenuManager.h"
#include "support/FlashMenuStateReset.h"

#include "Netlink/COnline.h"

#include <gtest/gtest.h>

namespace
{

/// A state that counts its updates, standing for the level beneath the menus.
class CountingState : public StateBase
{
public:
    void Ctor(const StateMachine*) override {}
    void Dtor(const StateMachine*) override {}
    void Update(StateMachine*, double) override { ++updates; }
    void Draw(const StateMachine*) override {}

    int updates = 0;
};

class GSFlashMenuTest : public ::testing::Test
{
protected:
    GSFlashMenuTest()
    {
        ResetFlashMenuState();
        while (!m_menus.Init())
        {
        }
    }
    ~GSFlashMenuTest() override
    {
        m_machine.__clear();
        ResetFlashMenuState();
    }

    MenuManager m_menus;
    StateMachine m_machine;
};

TEST_F(GSFlashMenuTest, ShowsItsNextMenuAndPopsItselfOnceTheMenuIsHidden)
{
    MenuBase* splash = m_menus.GetMenuByName("menu_splash");
    GSFlashMenu::s_inst.m_nextMenu = splash;
    m_machine.SwitchState(&GSFlashMenu::s_inst, false);
    m_machine.Update(33.0);
    EXPECT_EQ(GSFlashMenu::s_inst.m_currentMenu, splash);
    EXPECT_EQ(GSFlashMenu::s_inst.m_nextMenu, nullptr);
    EXPECT_TRUE(splash->IsVisible());

    // The same menu again shows nothing new and stays the next menu.
    GSFlashMenu::s_inst.m_nextMenu = splash;
    m_machine.Update(33.0);
    EXPECT_EQ(GSFlashMenu::s_inst.m_nextMenu, splash);

    // Another menu replaces it on the menu stack.
    MenuBase* language = m_menus.GetMenuByName("menu_language");
    GSFlashMenu::s_inst.m_nextMenu = language;
    m_machine.Update(33.0);
    EXPECT_FALSE(splash->IsVisible());
    EXPECT_TRUE(language->IsVisible());
    EXPECT_EQ(m_menus.m_multiMenuManager.GetCount(), 1);

    language->Hide();
    m_machine.Update(33.0);
    m_machine.Update(33.0);
    EXPECT_EQ(m_machine.GetCurrentState(), nullptr);
    EXPECT_EQ(GSFlashMenu::s_inst.m_currentMenu, nullptr);
}

TEST_F(GSFlashMenuTest, TheStateBeneathKeepsRunningOnlyInAnOnlineGame)
{
    for (bool online : {false, true})
    {
        SCOPED_TRACE(online);
        CountingState level;
        m_machine.SwitchState(&level, false);
        m_machine.Update(33.0);
        GSFlashMenu::s_inst.m_nextMenu = m_menus.GetMenuByName("menu_splash");
        m_machine.PushState(&GSFlashMenu::s_inst, false);
        m_machine.Update(33.0);
        ASSERT_EQ(m_machine.GetCurrentState(), &GSFlashMenu::s_inst);

        GetOnline()->SetIsOnlineGame(online);
        level.updates = 0;
        m_machine.Update(33.0);
        m_machine.Update(33.0);
        GetOnline()->SetIsOnlineGame(false);
        EXPECT_EQ(level.updates, online ? 2 : 0);
        m_machine.__clear();
        ResetFlashMenuState();
        m_menus.m_multiMenuManager.PopMenu("menu_splash", false);
    }
}

TEST_F(GSFlashMenuTest, AnUnknownMenuWithNothingShownPopsTheStateAtOnce)
{
    GSFlashMenu::s_inst.m_nextMenu = m_menus.GetMenuByName("menu_DoesNotExist");
    m_machine.SwitchState(&GSFlashMenu::s_inst, false);
    m_machine.Update(33.0);
    m_machine.Update(33.0);
    EXPECT_EQ(m_machine.GetCurrentState(), nullptr);
}

TEST_F(GSFlashMenuTest, TheLoadMainMenuFlagLoadsTheMovieOnceAndShowsTheMainMenu)
{
    GSFlashMenu::s_inst.m_loadMainMenu = true;
    m_machine.SwitchState(&GSFlashMenu::s_inst, false);
    m_machine.Update(33.0);
    EXPECT_TRUE(m_menus.m_mainMenuLoaded);
    EXPECT_FALSE(GSFlashMenu::s_inst.m_loadMainMenu);
    ASSERT_NE(GSFlashMenu::s_inst.m_currentMenu, nullptr);
    EXPECT_EQ(GSFlashMenu::s_inst.m_currentMenu->GetName(), "menu_MainMenu");
    EXPECT_TRUE(GSFlashMenu::s_inst.m_currentMenu->IsVisible());
}

}  // namespace
