// The script manager's share of an online game: what it sends when a script starts or is
// skipped here, and what it does with the commands other players send. A peer's message is
// outside input: its command and script index are checked before they reach the scripts.
#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Game/Menus/MenuMessageManager.h"
#include "Game/Scripts/ScriptManager.h"
#include "Online/messages/GameMessages.h"
#include "Utils/Singleton.h"

#include "Netlink/CMessaging.h"
#include "Netlink/COnline.h"
#include "ferrix/os/Printer.h"

void ScriptManager::SendScriptCmd(int command, int script, int module)
{
    CMessaging* messaging = CMessaging::IsInitialized() ? CMessaging::Get() : nullptr;
    if (messaging == nullptr)
    {
        return;
    }
    auto message = NewGameMessage<CMsgScriptCmd>("CMsgScriptCmd");
    if (message == nullptr)
    {
        return;
    }
    message->m_command = command;
    message->m_scriptIndex = script;
    message->m_module = module;
    messaging->SendMsg(message.release());
}

void ScriptManager::HandleScriptCmd(const CMsgScriptCmd& message)
{
    if (message.IsFromMe())
    {
        return;
    }
    const int script = message.m_scriptIndex;
    // A skip names the script that asked, or -2 for the menus' skip of any cut scene; every
    // other command needs a loaded script.
    const bool known =
        IsValid(script) || (message.m_command == CMsgScriptCmd::COMMAND_SKIP && script == -2);
    if (!known && message.m_command != CMsgScriptCmd::COMMAND_DIALOGUE)
    {
        ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                                  "Level scripts: CMsgScriptCmd from member %d: script %d of %d "
                                  "dropped",
                                  static_cast<int>(message.senderMemberId), script,
                                  GetNumScripts());
        return;
    }
    PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
    switch (message.m_command)
    {
        case CMsgScriptCmd::COMMAND_START:
            StartScript(script, message.m_module, true);
            break;
        case CMsgScriptCmd::COMMAND_SKIP:
            SkipScript(script, true);
            break;
        case CMsgScriptCmd::COMMAND_STOP:
            StopScript(script);
            break;
        case CMsgScriptCmd::COMMAND_DIALOGUE:
            // The host stopped its dialogue line: the other devices show their next one.
            if (players == nullptr || !players->IsLocalPlayerHosting())
            {
                Singleton<MenuMessageManager<DialogMsg, 1>>::s_inst.SkipEnqueuedMessage(0, true);
            }
            break;
        case CMsgScriptCmd::COMMAND_RUNNING:
            // A device that joined a game in progress catches up with the host's scripts.
            if (!GetOnline()->IsServer() && players != nullptr && players->m_lateJoin)
            {
                StartScript(script, message.m_module, true);
                SkipScript(script, true);
            }
            break;
        default:
            ferrix::os::Printer::logf(ferrix::ELL_WARNING,
                                      "Level scripts: CMsgScriptCmd from member %d: unknown "
                                      "command %d dropped",
                                      static_cast<int>(message.senderMemberId),
                                      static_cast<int>(message.m_command));
            break;
    }
}

void ScriptManager::ProcessScriptCmds()
{
    // Offline the library is not started; asking for its queue would create it.
    CMessaging* messaging = CMessaging::IsInitialized() ? CMessaging::Get() : nullptr;
    if (messaging == nullptr)
    {
        return;
    }
    while (CMessage* message = messaging->GetMessageFromQueue("CMsgScriptCmd"))
    {
        HandleScriptCmd(*static_cast<CMsgScriptCmd*>(message));
        message->done = true;
    }
}
