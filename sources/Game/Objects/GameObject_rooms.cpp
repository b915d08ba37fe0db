#include "Core/ObjectManager/ObjectManager.h"
#include "Game/Objects/GameObject.h"
#include "Game/Objects/Zones/RoomZone.h"

// Room zoning: the room zone that owns an object tells it when the room comes into view or
// leaves it, and the object's updating follows unless zoning is off for it.

RoomZone* GameObject::GetRoomZone() const
{
    ObjectBase* zone = m_roomZone.GetObject(false);
    return zone != nullptr && zone->GetType() == GO_ROOM_ZONE ? static_cast<RoomZone*>(zone)
                                                              : nullptr;
}

void GameObject::SetRoomZone(const RoomZone* zone)
{
    m_roomZone = ObjectHandle(zone);
}

void GameObject::ApplyZoningRule()
{
    setUpdating(IsZonable() && m_zoningEnabled ? m_inVisibleZone : true);
}

void GameObject::ZoneEntered()
{
    m_inVisibleZone = true;
    ApplyZoningRule();
}

void GameObject::ZoneExited()
{
    m_inVisibleZone = false;
    ApplyZoningRule();
}

void GameObject::DisableZoning()
{
    if (m_zoningEnabled)
    {
        if (RoomZone* zone = GetRoomZone())
        {
            zone->RemoveObject(this);
        }
        if (ObjectManager* manager = ObjectManager::GetInstance())
        {
            manager->AddNoRoomObject(this);
        }
        m_zoningEnabled = false;
    }
    ApplyZoningRule();
}

void GameObject::EnableZoning()
{
    if (!m_zoningEnabled)
    {
        m_zoningEnabled = true;
        if (ObjectManager* manager = ObjectManager::GetInstance())
        {
            manager->RemoveNoRoomObject(this);
        }
        if (RoomZone* zone = GetRoomZone())
        {
            zone->AddObject(this);
            m_inVisibleZone = zone->IsRoomVisible();
        }
    }
    ApplyZoningRule();
}
