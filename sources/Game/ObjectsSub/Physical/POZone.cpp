#include "Game/ObjectsSub/Physical/POZone.h"

#include "Core/ObjectManager/ObjectHandle.h"
#include "Game/Objects/GameObject.h"
#include "Game/Objects/Zones/Zone.h"

POZone::POZone(PhysicalWorld* world, Zone* zone, bool playersOnly)
    : PhysicalObject(world, zone,
                     playersOnly ? CollisionRules::ZONE_PLAYER_ONLY : CollisionRules::ZONE),
      m_zone(zone)
{
}

GameObject* POZone::OtherOwner(PhysicalBaseObject* other)
{
    GameObject* owner = other != nullptr ? other->GetOwner() : nullptr;
    return owner != nullptr ? static_cast<GameObject*>(owner->GetHandle()) : nullptr;
}

bool POZone::onCollisionTest(PhysicalBaseObject* other, std::int16_t group, std::uint16_t category,
                             std::uint16_t mask, std::int16_t otherGroup,
                             std::uint16_t otherCategory, std::uint16_t otherMask)
{
    const bool collide = PhysicalObject::onCollisionTest(other, group, category, mask, otherGroup,
                                                         otherCategory, otherMask);
    GameObject* owner = OtherOwner(other);
    if (collide && m_zone != nullptr && owner != nullptr)
    {
        m_zone->OnCollision(owner);
    }
    return collide;
}

void POZone::onCollisionBegins(PhysicalBaseObject* other, Point2D<float>&, bool)
{
    if (GameObject* owner = OtherOwner(other); owner != nullptr && m_zone != nullptr)
    {
        m_zone->OnCollisionBegins(owner);
    }
}

void POZone::onCollisionPersists(PhysicalBaseObject* other, Point2D<float>&, bool)
{
    if (GameObject* owner = OtherOwner(other); owner != nullptr && m_zone != nullptr)
    {
        m_zone->OnCollisionPersists(owner);
    }
}

void POZone::onCollisionEnds(PhysicalBaseObject* other, Point2D<float>&, bool)
{
    if (GameObject* owner = OtherOwner(other); owner != nullptr && m_zone != nullptr)
    {
        m_zone->OnCollisionEnds(owner);
    }
}
