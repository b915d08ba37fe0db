#pragma once

#include "Game/ObjectsSub/Physical/PhysicalObject.h"

class Zone;

/// The sensor body of a zone: a static box that passes the physics world's contacts on to its
/// zone with the other body's game object, resolved through its handle so that a removed object
/// is never passed on. Owned by its zone; main thread only.
class POZone : public PhysicalObject
{
public:
    /// A box sized from the zone's absolute box; playersOnly limits it to player characters.
    POZone(PhysicalWorld* world, Zone* zone, bool playersOnly);

    /// The base rule; when it lets the pair touch, the zone's OnCollision hears of the other.
    bool onCollisionTest(PhysicalBaseObject* other, std::int16_t group, std::uint16_t category,
                         std::uint16_t mask, std::int16_t otherGroup, std::uint16_t otherCategory,
                         std::uint16_t otherMask) override;
    void onCollisionBegins(PhysicalBaseObject* other, Point2D<float>& position,
                           bool facing) override;
    void onCollisionPersists(PhysicalBaseObject* other, Point2D<float>& position,
                             bool facing) override;
    void onCollisionEnds(PhysicalBaseObject* other, Point2D<float>& position, bool facing) override;

private:
    /// The other body's game object while it is still registered, else null.
    static GameObject* OtherOwner(PhysicalBaseObject* other);

    Zone* m_zone;
};
