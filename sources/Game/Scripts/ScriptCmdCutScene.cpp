#include "Game/Scripts/ScriptCmdCutScene.h"

#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Game/Menus/MenuBase.h"
#include "Game/Menus/MenuManager.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/Characters/HeroSkills.h"
#include "Game/ObjectsSub/Animations/AnimController.h"
#include "Game/Scripts/ScriptManager.h"
#include "Online/messages/GameMessages.h"
#include "Utils/Singleton.h"

#include "Netlink/COnline.h"

namespace
{

/// Online: marks the local players as watching a cut scene or not, and hides or shows the
/// characters of the players of other devices.
void ShareCutScene(bool cutScene)
{
    PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
    if (players == nullptr || !GetOnline()->m_isOnlineGame)
    {
        return;
    }
    for (std::int32_t index = 0; index < players->GetNumPlayers(); ++index)
    {
        PlayerInfo* player = &players->GetPlayer(index, true);
        Character* character = player != nullptr ? player->m_character : nullptr;
        if (character == nullptr)
        {
            continue;
        }
        if (players->IsLocalPlayer(character))
        {
            static_cast<void>(player->m_inCutScene.SetValue(cutScene));
        }
        else
        {
            character->SetVisible(!cutScene);
        }
    }
}

/// Online: a dead local player's revival countdown stops while the cut scene runs.
void StopLocalDeathTimer()
{
    PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
    if (players == nullptr || !GetOnline()->m_isOnlineGame)
    {
        return;
    }
    PlayerInfo& local = players->GetLocalPlayer(0, false);
    if (local.m_character != nullptr && local.m_character->IsDead())
    {
        static_cast<void>(local.m_deathTimer.SetValue(-1));
    }
}

}  // namespace

void Script_CutSceneCmd::Execute(bool skip, int module)
{
    (void)skip;
    (void)module;
    Application& app = Singleton<Application>::s_inst;
    MenuManager* menus = MenuManager::GetInstance();
    // A menu that covers the game view, or the in-game menu, closes for the cut scene.
    if (m_enter && app.GetCurrentLevel() != nullptr &&
        (!app.IsCurrentlyInGameView() || MenuBase::s_igmOpened))
    {
        if (menus != nullptr)
        {
            menus->m_multiMenuManager.PopMenu(true);
        }
        // Whatever the closed menu changed of the skills and did not save is taken back.
        if (Character* hero = LocalPlayerCharacter(app.m_playerManager, true))
        {
            HeroSkills::Reload(*hero);
        }
        app.ShowStatubBar(false);
    }
    if (m_enter)
    {
        StopLocalDeathTimer();
    }
    if (menus != nullptr)
    {
        menus->InvokeHUDCallback(m_enter ? "StartCutscene" : "StopCutscene", nullptr, 0);
    }
    ScriptManager::s_inst.SetCutScene(m_enter);
    AnimController::s_scalingEnabled = !m_enter;
    if (!m_enter && GetOnline()->m_isOnlineGame)
    {
        // Whoever is still in the cut scene skips to its end.
        ScriptManager::SendScriptCmd(CMsgScriptCmd::COMMAND_SKIP, -2, -1);
    }
    ShareCutScene(m_enter);
}
