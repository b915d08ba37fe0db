#include "Game/States/GSEndGame.h"

#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/StateMachine/StateMachine.h"
#include "Game/Menus/MenuBase.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Menus/MenuMessageManager.h"
#include "Game/States/GSFlashMenu.h"

#include <gtest/gtest.h>

namespace
{

TEST(GSEndGameTest, ShowsTheAboutMenuThenReturnsToAnEmptyMainMenu)
{
    Application& app = Singleton<Application>::s_inst;
    MenuManager menus;
    while (!menus.Init())
    {
    }
    app.m_stateMachine = new StateMachine();
    app.m_playerManager = new PlayerManager();
    auto& dialogs = Singleton<MenuMessageManager<DialogMsg, 1>>::s_inst;
    auto& statuses = Singleton<MenuMessageManager<StatusMsg, 4>>::s_inst;
    dialogs.EnqueueMessage(DialogMsg(), 0, false);
    statuses.EnqueueMessage(StatusMsg(), 0, false);

    app.m_stateMachine->SwitchState(&GSEndGame::s_inst, false);
    app.m_stateMachine->Update(33.0);
    const MenuBase* about = menus.GetMenuByName("menu_About");
    EXPECT_TRUE(about->IsVisible());
    EXPECT_EQ(GSEndGame::s_inst.m_step, 1);
    app.m_stateMachine->Update(33.0);
    EXPECT_EQ(GSEndGame::s_inst.m_step, 1);

    // Closed: the same update empties the queues, removes the players and switches.
    menus.m_multiMenuManager.PopMenu("menu_About", false);
    app.m_stateMachine->Update(33.0);
    EXPECT_EQ(GSEndGame::s_inst.m_step, 2);
    EXPECT_EQ(dialogs.GetCount(0), 0);
    EXPECT_EQ(statuses.GetCount(0), 0);
    EXPECT_EQ(app.m_playerManager->GetNumPlayers(), 0);
    EXPECT_TRUE(GSFlashMenu::s_inst.m_loadMainMenu);
    app.m_stateMachine->Update(33.0);
    EXPECT_EQ(app.m_stateMachine->GetCurrentState(), &GSFlashMenu::s_inst);
    ASSERT_NE(GSFlashMenu::s_inst.m_currentMenu, nullptr);
    EXPECT_EQ(GSFlashMenu::s_inst.m_currentMenu->GetName(), "menu_MainMenu");

    app.Quit();
    GSFlashMenu::s_inst.m_nextMenu = nullptr;
}

}  // namespace
