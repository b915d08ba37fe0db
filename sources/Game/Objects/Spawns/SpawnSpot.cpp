#include "Game/Objects/Spawns/SpawnSpot.h"

#include "Game/Objects/Spawns/SpawnGroupManager.h"

SpawnSpot::~SpawnSpot()
{
    SpawnGroupManager::GetInstance().DelSpawn(this);
}

void SpawnSpot::DeclareProperties()
{
    GameObject::DeclareProperties();
    AddProperty("group", m_groupName, std::string());
}

void SpawnSpot::InitFinal()
{
    if (CheckSpawnProbability() != SPAWN_KEPT)
    {
        return;
    }
    GameObject::InitFinal();
    if (!MeetCondition())
    {
        return;
    }
    SpawnGroupManager::GetInstance().InsSpawn(this);
}

void SpawnSpot::PlaceObject(GameObject* object)
{
    if (object == nullptr)
    {
        return;
    }
    object->SetPosition(m_position, true);
    object->SetRotation(m_rotation);
}
