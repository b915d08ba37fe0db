#include "Game/Objects/Zones/RoomPlacement.h"

#include "Core/ObjectManager/ObjectManager.h"
#include "Game/Objects/GameObject.h"
#include "Game/Objects/Zones/RoomZone.h"

void PlaceInRoomOf(const GameObject& anchor, GameObject& object)
{
    RoomZone* room = anchor.GetRoomZone();
    if (room != nullptr && room->AddInitialObject(&object))
    {
        return;
    }
    if (ObjectManager* objects = ObjectManager::GetInstance())
    {
        objects->AddNoRoomObject(&object);
    }
    object.m_inNoRoomList = true;
    object.ZoneEntered();
}
