#pragma once

#include "Core/EventManager/IEvent.h"

class GameObject;

/// The quest events raised by world objects on the current level. Until quests arrive they carry
/// only the fields their senders fill.
class QuestEvent : public IEvent
{
public:
    /// Event ids of the world objects' quest events.
    /// Event ids of the characters' quest events.
    static constexpr int QE_KILL_ENEMIES = 0;
    static constexpr int QE_CLEAR_ENEMIES = 1;
    static constexpr int QE_TALK_TO_NPC = 5;
    static constexpr int QE_KILL_ENEMY_TEMPLATE = 10;
    static constexpr int QE_CLEAR_ENEMY_TEMPLATE = 11;
    static constexpr int QE_TRIGGER_PLATE = 2;
    static constexpr int QE_DESTROY_GAME_OBJECT = 3;
    static constexpr int QE_MOVE_IN_ZONE = 4;
    static constexpr int QE_OPEN_GAME_OBJECT = 7;
    static constexpr int QE_TRIGGER_ON = 8;
    static constexpr int QE_PICKED_UP_LIFTABLE = 9;

    using IEvent::IEvent;
};

/// An interaction with a world object: the acting object (or null), the object's id or module
/// index, two flags, an int (-1 from world objects) and the object's data id.
class QE_InteractWith : public QuestEvent
{
public:
    QE_InteractWith(int eventId, GameObject* actor, int objectId, bool flagA, bool flagB, int value,
                    int dataId)
        : QuestEvent(eventId),
          m_actor(actor),
          m_objectId(objectId),
          m_flagA(flagA),
          m_flagB(flagB),
          m_value(value),
          m_dataId(dataId)
    {
    }

    /// Not owned.
    GameObject* m_actor;
    int m_objectId;
    bool m_flagA;
    bool m_flagB;
    int m_value;
    int m_dataId;
};

/// A character reached a quest zone: the character, the zone's id, two flags, -1 and the zone.
class QE_MoveInZone : public QuestEvent
{
public:
    QE_MoveInZone(GameObject* character, int zoneId, GameObject* zone)
        : QuestEvent(QE_MOVE_IN_ZONE), m_character(character), m_zoneId(zoneId), m_zone(zone)
    {
    }

    /// Neither is owned.
    GameObject* m_character;
    int m_zoneId;
    bool m_flagA = false;
    bool m_flagB = false;
    int m_value = -1;
    GameObject* m_zone;
};

/// A character picked up a liftable object: the object's module index and its data id.
class QE_PickedUpLiftable : public QuestEvent
{
public:
    QE_PickedUpLiftable(int moduleIndex, int dataId)
        : QuestEvent(QE_PICKED_UP_LIFTABLE), m_moduleIndex(moduleIndex), m_dataId(dataId)
    {
    }

    int m_moduleIndex;
    int m_dataId;
};

/// A kill or a talk: the killer or interactor (not owned), the character's object id and its
/// character row (or template row for the template events).
class QE_CharacterEvent : public QuestEvent
{
public:
    QE_CharacterEvent(int eventId, GameObject* actor, int objectId, int row)
        : QuestEvent(eventId), m_actor(actor), m_objectId(objectId), m_row(row)
    {
    }

    GameObject* m_actor;
    int m_objectId;
    int m_row;
};
