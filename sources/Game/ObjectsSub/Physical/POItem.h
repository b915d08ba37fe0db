#pragma once

#include "Game/ObjectsSub/Physical/PhysicalObject.h"

class Character;
class ItemObject;

/// An item drop's body: characters that touch it while it can be picked up are told to the item.
class POItem : public PhysicalObject
{
public:
    POItem(PhysicalWorld* world, GameObject* owner)
        : PhysicalObject(world, owner, CollisionRules::ITEM)
    {
    }

    void onCollisionBegins(PhysicalBaseObject* other, Point2D<float>& position,
                           bool facing) override;
    void onCollisionPersists(PhysicalBaseObject* other, Point2D<float>& position,
                             bool facing) override;
    void onCollisionEnds(PhysicalBaseObject* other, Point2D<float>& position, bool facing) override;

private:
    /// The item and the character of other when the contact counts, else false.
    bool Resolve(PhysicalBaseObject* other, ItemObject*& item, Character*& character) const;
};
