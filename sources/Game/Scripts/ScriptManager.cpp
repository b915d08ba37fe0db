#include "Game/Scripts/ScriptManager.h"

#include <strings.h>

ScriptManager ScriptManager::s_inst;

int ScriptManager::GetIDFromName(const char* name, bool allNames) const
{
    (void)allNames;
    if (name == nullptr)
    {
        return -1;
    }
    for (std::size_t i = 0; i < m_scripts.size(); ++i)
    {
        if (strcasecmp(m_scripts[i].name.c_str(), name) == 0)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void ScriptManager::StartScript(int id, int module, bool fromNetwork)
{
    (void)fromNetwork;
    if (IsValid(id))
    {
        m_scripts[id].running = true;
        m_starts.push_back({id, module});
    }
}

bool ScriptManager::IsScriptRunning(int id) const
{
    return IsValid(id) && m_scripts[id].running;
}

bool ScriptManager::IsScriptLocal(int id) const
{
    return IsValid(id) && m_scripts[id].local;
}

int ScriptManager::AddScript(const char* name, bool local)
{
    m_scripts.push_back({name != nullptr ? name : "", local, false});
    return static_cast<int>(m_scripts.size()) - 1;
}

void ScriptManager::StopScript(int id)
{
    if (IsValid(id))
    {
        m_scripts[id].running = false;
    }
}

void ScriptManager::Clear()
{
    m_scripts.clear();
    m_starts.clear();
}
