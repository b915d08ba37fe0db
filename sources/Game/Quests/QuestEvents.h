#pragma once

#include "Core/EventManager/IEvent.h"

#include <cstdint>

class GameObject;

/// The five values of the network message "CMsgRaisedEvent": what another device needs to
/// raise the same quest event on its level.
struct tMsgRaisedEventData
{
    std::int32_t eventId = -1;
    /// Network id of the acting object, -1 for none.
    std::int32_t object = -1;
    /// The event's first value: a count, template or zone value.
    std::int32_t count = -1;
    /// The raiser's module, copied back into the rebuilt event.
    std::int32_t moduleId = -1;
    /// The subject; for a zone entry the zone's network id (0 without a zone).
    std::int32_t subject = 0;
};

/// An event the world raises on the running level when something that quest objectives count
/// happens. Its id is the number of the objective kind that counts it. Raisers build it on their
/// stack and raise it once; the counting objective marks it (m_counted, m_count) while it is
/// delivered, which is why those two fields are mutable.
class QuestEvent : public IEvent
{
public:
    static constexpr int QE_KILL_ENEMIES = 0;
    static constexpr int QE_CLEAR_ENEMIES = 1;
    static constexpr int QE_TRIGGER_PLATE = 2;
    static constexpr int QE_DESTROY_GAME_OBJECT = 3;
    static constexpr int QE_MOVE_IN_ZONE = 4;
    static constexpr int QE_TALK_TO_NPC = 5;
    /// Automatic objectives hear no event; the id is never raised.
    static constexpr int QE_AUTOMATIC = 6;
    static constexpr int QE_OPEN_GAME_OBJECT = 7;
    static constexpr int QE_TRIGGER_ON = 8;
    static constexpr int QE_PICKED_UP_LIFTABLE = 9;
    static constexpr int QE_KILL_ENEMY_TEMPLATE = 10;
    static constexpr int QE_CLEAR_ENEMY_TEMPLATE = 11;
    static constexpr int QE_GATHER_LOOT = 12;
    /// Ids run from 0 to QE_COUNT - 1.
    static constexpr int QE_COUNT = 13;

    /// object (not owned, may be null) acted; moduleId is the raiser's module (-1 none).
    QuestEvent(int eventId, GameObject* object, int moduleId, int subject)
        : IEvent(eventId), m_object(object), m_moduleId(moduleId), m_subject(subject)
    {
    }

    /// Writes the five network values; the object becomes its network id (-1 for none).
    virtual void FillNetworkMsg(tMsgRaisedEventData& data) const;

    /// The acting object: killer, player, opener, entering character or inventory owner.
    GameObject* m_object;
    std::int32_t m_moduleId;
    /// Set by an objective that counted the event here.
    mutable bool m_counted = false;
    /// Rebuilt from another device's message.
    bool m_fromNetwork = false;
    /// -1 when raised; the counting objective's new count, or the sender's count.
    mutable std::int32_t m_count = -1;
    /// What the event is about: a character or template row, a data id or an item row.
    std::int32_t m_subject;
};

/// An interaction with a world object: the acting object (or null), the raiser's module, the
/// counted and from-network marks, the count (-1) and the object's data id.
class QE_InteractWith : public QuestEvent
{
public:
    QE_InteractWith(int eventId, GameObject* actor, int moduleId, bool counted, bool fromNetwork,
                    int count, int dataId)
        : QuestEvent(eventId, actor, moduleId, dataId)
    {
        m_counted = counted;
        m_fromNetwork = fromNetwork;
        m_count = count;
    }
};

/// A character entered a quest zone; the subject is unused, the zone (not owned) says where.
class QE_MoveInZone : public QuestEvent
{
public:
    QE_MoveInZone(GameObject* character, int moduleId, GameObject* zone)
        : QuestEvent(QE_MOVE_IN_ZONE, character, moduleId, 0), m_zone(zone)
    {
    }

    /// The subject goes out as the zone's network id, 0 without a zone.
    void FillNetworkMsg(tMsgRaisedEventData& data) const override;

    GameObject* m_zone;
};

/// A liftable object was picked up: no acting object, the object's module and data id.
class QE_PickedUpLiftable : public QE_InteractWith
{
public:
    QE_PickedUpLiftable(int moduleIndex, int dataId)
        : QE_InteractWith(QE_PICKED_UP_LIFTABLE, nullptr, moduleIndex, false, false, -1, dataId)
    {
    }
};

/// A kill or a talk: the killer or talker (not owned), the character's module and its character
/// row (template row for the template events).
class QE_CharacterEvent : public QuestEvent
{
public:
    QE_CharacterEvent(int eventId, GameObject* actor, int moduleId, int row)
        : QuestEvent(eventId, actor, moduleId, row)
    {
    }
};

/// Items of a watched row arrived in the owner's inventory.
class QE_GatherLoot : public QuestEvent
{
public:
    QE_GatherLoot(GameObject* owner, int itemRow) : QuestEvent(QE_GATHER_LOOT, owner, -1, itemRow)
    {
    }
};
