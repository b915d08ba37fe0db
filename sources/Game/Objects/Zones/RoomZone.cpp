#include "Game/Objects/Zones/RoomZone.h"

#include <algorithm>

void RoomZone::AddObject(GameObject* object)
{
    if (std::find(m_objects.begin(), m_objects.end(), object) == m_objects.end())
    {
        m_objects.push_back(object);
    }
    object->SetRoomZone(this);
}

void RoomZone::RemoveObject(GameObject* object)
{
    const auto entry = std::find(m_objects.begin(), m_objects.end(), object);
    if (entry != m_objects.end())
    {
        m_objects.erase(entry);
    }
}
