#pragma once

#include "Game/ObjectsSub/Physical/PhysicalObject.h"

/// The body of a collision box of the level geometry.
class POColmap : public PhysicalObject
{
public:
    POColmap(PhysicalWorld* world, GameObject* owner)
        : PhysicalObject(world, owner, CollisionRules::COLMAP)
    {
    }
};

/// The body of solid decor, containers, trigger objects, doors, static characters and, pinned,
/// liftable objects. A contact that begins means nothing to decor.
class PODecor : public PhysicalObject
{
public:
    PODecor(PhysicalWorld* world, GameObject* owner, const CollisionRule& rule)
        : PhysicalObject(world, owner, rule)
    {
    }
    void onCollisionBegins(PhysicalBaseObject* other, Point2D<float>& position,
                           bool facing) override
    {
        (void)other;
        (void)position;
        (void)facing;
    }
};
