#pragma once

#include "Game/ObjectsSub/Physical/PhysicalObject.h"

/// The sensor body of a projectile or laser. It never takes part in contact solving: its filter
/// test always refuses a contact. Hits are found directly instead, once per update of the
/// projectile, by testing the shapes the body overlaps, so a hit never depends on how often the
/// physics world asks the filter.
class POProjectile : public PhysicalObject
{
public:
    POProjectile(PhysicalWorld* world, GameObject* owner)
        : PhysicalObject(world, owner, CollisionRules::PROJECTILE)
    {
    }

    /// Always false: no contact is made for a projectile body.
    bool onCollisionTest(PhysicalBaseObject* other, std::int16_t group, std::uint16_t category,
                         std::uint16_t mask, std::int16_t otherGroup, std::uint16_t otherCategory,
                         std::uint16_t otherMask) override;
    /// Contacts never begin for this body; kept for a contact made by another world's rule.
    void onCollisionBegins(PhysicalBaseObject* other, Point2D<float>& position,
                           bool facing) override;
    void onCollisionPersists(PhysicalBaseObject* other, Point2D<float>& position,
                             bool facing) override
    {
        onCollisionBegins(other, position, facing);
    }
    /// Offers the owner (a projectile or laser) every object whose shape overlaps this body and
    /// that the base filter rule lets it meet, with the body's position as the point.
    void FindHits();
};
