#include "Game/ObjectsSub/Physical/POItem.h"

#include "Core/ObjectManager/ObjectHandle.h"
#include "Game/Items/ItemObject.h"
#include "Game/Objects/Characters/Character.h"

void POItem::onCollisionBegins(PhysicalBaseObject* other, Point2D<float>& position, bool facing)
{
    (void)position;
    (void)facing;
    ItemObject* item = nullptr;
    Character* character = nullptr;
    if (Resolve(other, item, character))
    {
        item->OnCollisionBegins(character);
    }
}

void POItem::onCollisionPersists(PhysicalBaseObject* other, Point2D<float>& position, bool facing)
{
    (void)other;
    (void)position;
    (void)facing;
}

void POItem::onCollisionEnds(PhysicalBaseObject* other, Point2D<float>& position, bool facing)
{
    (void)position;
    (void)facing;
    ItemObject* item = nullptr;
    Character* character = nullptr;
    if (Resolve(other, item, character))
    {
        item->OnCollisionEnds(character);
    }
}

bool POItem::Resolve(PhysicalBaseObject* other, ItemObject*& item, Character*& character) const
{
    GameObject* owner = ObjectHandle(m_owner);
    if (owner == nullptr || owner->GetType() != ObjectBase::GO_ITEM || other == nullptr ||
        other->GetOwner() == nullptr || !owner->IsInteractive(nullptr))
    {
        return false;
    }
    item = static_cast<ItemObject*>(owner);
    character = ObjectHandle(other->GetOwner());
    return character != nullptr;
}
