#include "Game/Scripts/ScriptManager.h"

#include "Core/Application/Application.h"
#include "Core/PlayerManager/PlayerManager.h"
#include "Game/Controllers/v2Controller.h"
#include "Game/Menus/MenuMessageManager.h"
#include "Game/Scripts/ScriptFile.h"
#include "Online/messages/GameMessages.h"
#include "Utils/ProfilingContext.h"
#include "Utils/Singleton.h"

#include "Netlink/COnline.h"
#include "ferrix/os/Printer.h"

#include <strings.h>
#include <utility>

ScriptManager ScriptManager::s_inst;

// ---- Loading ----

bool ScriptManager::LoadScripts(ScriptFile& scripts, bool global, const char* source)
{
    if (global && m_scripts.size() > m_globalCount)
    {
        ferrix::os::Printer::log("Level scripts: the global set comes after a level's set",
                                 source != nullptr ? source : "?", ferrix::ELL_ERROR);
        return false;
    }
    for (std::uint32_t index = 0; index < scripts.scriptCount(); ++index)
    {
        Script script;
        const char* name = scripts.name(index);
        script.name = name != nullptr ? name : "";
        for (ScriptCmdDataPtr& record : scripts.takeCommands(index))
        {
            const int id = static_cast<int>(record->ID);
            std::unique_ptr<ScriptCmdImpl> command = CreateScriptCmdImpl(id);
            command->SetData(id, std::move(record));
            command->Init();
            script.local = script.local || command->IsLocal();
            script.commands.push_back(std::move(command));
        }
        m_scripts.push_back(std::move(script));
    }
    if (global)
    {
        m_globalCount = m_scripts.size();
    }
    return true;
}

void ScriptManager::InitCommands()
{
    for (Script& script : m_scripts)
    {
        for (const std::unique_ptr<ScriptCmdImpl>& command : script.commands)
        {
            command->Init();
        }
    }
}

int ScriptManager::AddScript(const char* name, bool local)
{
    Script script;
    script.name = name != nullptr ? name : "";
    script.local = local;
    m_scripts.push_back(std::move(script));
    return static_cast<int>(m_scripts.size()) - 1;
}

void ScriptManager::UnLoadAllScripts()
{
    m_scripts.clear();
    m_pendingSkip = -1;
    m_globalCount = 0;
}

void ScriptManager::Flush()
{
    m_runningCount = 0;
    m_cutScene = false;
    UnLoadAllScripts();
    m_starts.clear();
    v2Controller::s_blocked = false;
}

// ---- Queries ----

int ScriptManager::GetIDFromName(const char* name, bool allNames) const
{
    if (name == nullptr)
    {
        return -1;
    }
    for (std::size_t i = allNames ? 0 : m_globalCount; i < m_scripts.size(); ++i)
    {
        if (strcasecmp(m_scripts[i].name.c_str(), name) == 0)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool ScriptManager::IsScriptRunning(int id) const
{
    return IsValid(id) && m_scripts[id].state != STOPPED;
}

int ScriptManager::GetScriptModule(int id) const
{
    return IsValid(id) ? m_scripts[id].module : -1;
}

bool ScriptManager::IsScriptLocal(int id) const
{
    return IsValid(id) && m_scripts[id].local;
}

// ---- Running ----

void ScriptManager::StartScript(int id, int module, bool fromNetwork)
{
    if (!IsValid(id))
    {
        return;
    }
    // While every player is dead nothing starts; online the common death's reload goes on.
    const bool online = GetOnline()->m_isOnlineGame;
    if (PlayerManager* players = Singleton<Application>::s_inst.m_playerManager;
        players != nullptr && players->AllPlayersDead() &&
        (!online || players->m_globalDeathState < PlayerManager::GLOBAL_DEATH_BLACK))
    {
        return;
    }
    Script& script = m_scripts[id];
    if (online)
    {
        if (fromNetwork && script.state != STOPPED)
        {
            return;
        }
        if (!fromNetwork && !script.local)
        {
            SendScriptCmd(CMsgScriptCmd::COMMAND_START, id, module);
        }
    }
    script.current = 0;
    script.state = EXECUTE_NEXT;
    script.module = module;
    ++m_runningCount;
    m_starts.push_back({id, module});
}

void ScriptManager::StopScript(int id)
{
    if (IsValid(id))
    {
        m_scripts[id].state = STOPPED;
        m_scripts[id].module = -1;
    }
}

void ScriptManager::SkipScript(int id, bool fromNetwork)
{
    Singleton<MenuMessageManager<DialogMsg, 1>>::s_inst.FlushEnqueuedMessages(0);
    if (!fromNetwork && GetOnline()->m_isOnlineGame)
    {
        SendScriptCmd(CMsgScriptCmd::COMMAND_SKIP, id, -1);
    }
    if (m_pendingSkip == -1)
    {
        m_pendingSkip = id;
    }
}

void ScriptManager::Advance(Script& script)
{
    ++script.current;
    script.state = EXECUTE_NEXT;
    if (script.current >= script.commands.size())
    {
        script.state = STOPPED;
        --m_runningCount;
    }
}

bool ScriptManager::ExecuteScript(int id)
{
    if (!IsValid(id))
    {
        return false;
    }
    // Commands may start other scripts, but never load any: the script stays where it is.
    Script& script = m_scripts[id];
    for (;;)
    {
        if (script.state == EXECUTE_NEXT && script.current >= script.commands.size())
        {
            script.state = STOPPED;
            --m_runningCount;
        }
        if (script.state == STOPPED)
        {
            return false;
        }
        ScriptCmdImpl& command = *script.commands[script.current];
        if (script.state == EXECUTE_NEXT)
        {
            script.state = WAITING;
            command.Execute(m_pendingSkip != -1, script.module);
            if (script.state != WAITING)
            {
                // The command stopped or restarted its own script.
                continue;
            }
        }
        if ((m_pendingSkip == -1 || command.GetId() == 0) && command.IsBlocking())
        {
            command.Update();
            return true;
        }
        Advance(script);
    }
}

bool ScriptManager::ExecuteAllScripts()
{
    const ProfilingScope scope("ScriptManager::ExecuteAllScripts");
    bool held = false;
    for (int id = 0; id < static_cast<int>(m_scripts.size()); ++id)
    {
        held = ExecuteScript(id) || held;
    }
    if (m_runningCount <= 0 || !held)
    {
        m_runningCount = 0;
        m_pendingSkip = -1;
    }
    return held;
}
