#include "Game/Objects/Spawns/SpawnPoint.h"

#include "Game/Level/Level.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/SaveGames/PlayerSavegame.h"
#include "Game/Scripts/ScriptManager.h"
#include "Game/States/GSLevel.h"

namespace
{

/// Whether object is a hero whose save records the running level as visited (the level records
/// an entry once its heroes are placed, so this tells an arrival after the first).
bool EnteredBefore(const GameObject& object)
{
    const Level* level = GSLevel::s_level;
    return object.IsCharacter() && level != nullptr && level->m_levelIndex >= 0 &&
           static_cast<const Character&>(object).SG_GetLevelState(level->m_levelIndex, -1) ==
               PlayerSavegame::LEVEL_VISITED;
}

}  // namespace

void SpawnPoint::DeclareProperties()
{
    GameObject::DeclareProperties();
    AddProperty("entrypointID", m_entryPointId, -1);
    AddProperty("script", m_scriptName, std::string());
    AddProperty("firstEntryOnly", m_firstEntryOnly, false);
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
    if (m_scriptId != -1 && !(m_firstEntryOnly && EnteredBefore(*object)))
    {
        ScriptManager::s_inst.StartScript(m_scriptId, m_moduleIndex, false);
    }
}
