#include "Game/States/GSEndGame.h"

#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Core/PlayerManager/PlayerStatManager.h"
#include "Core/StateMachine/StateMachine.h"
#include "Game/Menus/MenuBase.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Menus/MenuMessageManager.h"
#include "Game/Multiplayer/OnlineGameState.h"
#include "Game/Multiplayer/OnlineSingleton.h"
#include "Game/States/GSFlashMenu.h"

#include "Netlink/CMatching.h"
#include "Netlink/COnline.h"

GSEndGame GSEndGame::s_inst;

namespace
{

constexpr const char* ABOUT_MENU = "menu_About";

// The shared singletons this state uses exist from program start, whichever module runs first.
[[maybe_unused]] const void* const s_sharedSingletons[] = {
    &Singleton<Application>::s_inst,
    &Singleton<PlayerStatManager>::s_inst,
    &Singleton<MenuMessageManager<StatusMsg, 4>>::s_inst,
    &Singleton<MenuMessageManager<OnlineStatusMsg, 1>>::s_inst,
    &Singleton<MenuMessageManager<TutorialMsg, 1>>::s_inst,
    &Singleton<MenuMessageManager<DialogMsg, 1>>::s_inst,
    &Singleton<MenuMessageManager<CharMenuTutorialMsg, 1>>::s_inst,
    &Singleton<MenuMessageManager<AchievementMsg, 1>>::s_inst,
};

}  // namespace

void GSEndGame::Ctor(const StateMachine*)
{
    m_step = 0;
}

void GSEndGame::Dtor(const StateMachine*) {}

void GSEndGame::Update(StateMachine*, double)
{
    Application& app = Singleton<Application>::s_inst;
    MenuManager* menus = MenuManager::GetInstance();

    if (m_step == 0)
    {
        COnline* online = GetOnline();
        if (online->m_isOnlineGame)
        {
            if (CMatching* matching = CMatching::Get())
            {
                static_cast<void>(matching->LeaveRoom());
            }
            CMatching::SetMatchingProvider(CMatching::MATCHING_PROVIDER_LOCAL);
            CMatching::Destroy();
            online->SetIsOnlineGame(false);
            OnlineSingleton<OnlineGameState>::GetInstance()->m_gameStarted = false;
        }
        if (menus != nullptr)
        {
            menus->PushMenu(ABOUT_MENU);
        }
        m_step = 1;
    }
    else if (m_step == 1)
    {
        const MenuBase* about = menus != nullptr ? menus->GetMenuByName(ABOUT_MENU) : nullptr;
        if (about == nullptr || !about->IsVisible())
        {
            m_step = 2;
            Singleton<MenuMessageManager<DialogMsg, 1>>::s_inst.FlushEnqueuedMessages(0);
            Singleton<MenuMessageManager<AchievementMsg, 1>>::s_inst.FlushEnqueuedMessages(0);
            Singleton<MenuMessageManager<StatusMsg, 4>>::s_inst.FlushEnqueuedMessages(0);
            Singleton<MenuMessageManager<OnlineStatusMsg, 1>>::s_inst.FlushEnqueuedMessages(0);
            if (menus != nullptr)
            {
                menus->m_multiMenuManager.PopMenu(true);
            }
            GSFlashMenu::s_inst.m_nextMenu =
                menus != nullptr ? menus->GetMenuByName("menu_MainMenu") : nullptr;
            GSFlashMenu::s_inst.m_loadMainMenu = true;
            if (app.m_stateMachine != nullptr)
            {
                app.m_stateMachine->SwitchState(&GSFlashMenu::s_inst, false);
            }
            if (app.m_playerManager != nullptr)
            {
                app.m_playerManager->RemoveAllPlayers();
            }
        }
    }

    if (menus != nullptr)
    {
        menus->Update(false);
    }
}

void GSEndGame::Draw(const StateMachine*)
{
    if (MenuManager* menus = MenuManager::GetInstance())
    {
        menus->Draw(false);
    }
}
