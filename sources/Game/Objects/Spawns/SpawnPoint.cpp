#include "Game/Objects/Spawns/SpawnPoint.h"

#include "Game/Scripts/ScriptManager.h"

void SpawnPoint::DeclareProperties()
{
    GameObject::DeclareProperties();
    AddProperty("entrypointID", m_entryPointId, -1);
    AddProperty("script", m_scriptName, std::string());
}

void SpawnPoint::InitPost()
{
    GameObject::InitPost();
    m_scriptId = ScriptManager::s_inst.GetIDFromName(m_scriptName.c_str(), false);
}

void SpawnPoint::PlaceObject(GameObject* object)
{
    if (object == nullptr)
    {
        return;
    }
    object->SetPosition(m_position, true);
    object->SetRotation(m_rotation);
    if (m_scriptId != -1)
    {
        ScriptManager::s_inst.StartScript(m_scriptId, m_moduleIndex, false);
    }
}
