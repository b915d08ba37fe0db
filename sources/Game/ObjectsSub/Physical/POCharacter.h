#pragma once

#include "Game/ObjectsSub/Physical/PhysicalObject.h"

/// A character's body: a character in limbus meets nothing, a knocked-back one only level
/// geometry and decor; contacts become the character's AI events.
class POCharacter : public PhysicalObject
{
public:
    /// AI events of contacts that begin, persist and end: facing, then not facing.
    static constexpr int EVENT_COLLISION_BEGIN_FACING = 55;
    static constexpr int EVENT_COLLISION_BEGIN = 56;
    static constexpr int EVENT_COLLISION_PERSIST_FACING = 57;
    static constexpr int EVENT_COLLISION_PERSIST = 58;
    static constexpr int EVENT_COLLISION_END_FACING = 59;
    static constexpr int EVENT_COLLISION_END = 60;

    POCharacter(PhysicalWorld* world, GameObject* owner, const CollisionRule& rule)
        : PhysicalObject(world, owner, rule)
    {
    }

    bool onCollisionTest(PhysicalBaseObject* other, std::int16_t group, std::uint16_t category,
                         std::uint16_t mask, std::int16_t otherGroup, std::uint16_t otherCategory,
                         std::uint16_t otherMask) override;
    void onCollisionBegins(PhysicalBaseObject* other, Point2D<float>& position,
                           bool facing) override;
    void onCollisionPersists(PhysicalBaseObject* other, Point2D<float>& position,
                             bool facing) override;
    void onCollisionEnds(PhysicalBaseObject* other, Point2D<float>& position, bool facing) override;
    using PhysicalObject::onCollisionResults;
    /// A contact result with its position; nothing.
    virtual void onCollisionResults(PhysicalBaseObject* other, Point2D<float>& position,
                                    bool first);

private:
    /// Raises eventId on the owner's character with the other owner as data.
    void Raise(PhysicalBaseObject* other, int eventId);
};

/// The bodies of the kinds of characters; they differ only by their class.
class POPlayer : public POCharacter
{
public:
    POPlayer(PhysicalWorld* world, GameObject* owner)
        : POCharacter(world, owner, CollisionRules::PLAYER)
    {
    }
};
class POMonster : public POCharacter
{
public:
    POMonster(PhysicalWorld* world, GameObject* owner)
        : POCharacter(world, owner, CollisionRules::MONSTER)
    {
    }
};
class POVillager : public POCharacter
{
public:
    POVillager(PhysicalWorld* world, GameObject* owner)
        : POCharacter(world, owner, CollisionRules::VILLAGER)
    {
    }
};
class POFollower : public POCharacter
{
public:
    POFollower(PhysicalWorld* world, GameObject* owner)
        : POCharacter(world, owner, CollisionRules::FOLLOWER)
    {
    }
};
class POFaerie : public POCharacter
{
public:
    POFaerie(PhysicalWorld* world, GameObject* owner)
        : POCharacter(world, owner, CollisionRules::FAERIE)
    {
    }
};
