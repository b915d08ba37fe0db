#pragma once

#include "Core/ObjectManager/ObjectManager.h"
#include "Game/Objects/GameObject.h"

/// A room's box: the game objects inside it update and show only while the room is in view.
/// Until rooms arrive it only keeps its members and its visible state.
class RoomZone : public GameObject
{
public:
    RoomZone() : GameObject(GO_ROOM_ZONE) {}

    /// Adopts object (not owned): the object records this room.
    void AddObject(GameObject* object);
    /// Drops object from the members (it keeps its room for EnableZoning); nothing when it is not a
    /// member.
    void RemoveObject(GameObject* object);
    bool IsRoomVisible() const { return m_roomVisible; }
    const ObjectManager::RoomObjectList& GetObjects() const { return m_objects; }

    bool m_roomVisible = false;

private:
    ObjectManager::RoomObjectList m_objects;
};
