#include "Game/ObjectsSub/Physical/POCharacter.h"

#include "Core/ObjectManager/ObjectHandle.h"
#include "Game/Objects/Characters/Character.h"

namespace
{

/// The categories a knocked-back character still meets: level geometry and decor.
constexpr std::uint16_t KNOCKBACK_CATEGORIES =
    CollisionRules::CAT_COLMAP | CollisionRules::CAT_DECOR;

}  // namespace

bool POCharacter::onCollisionTest(PhysicalBaseObject* other, std::int16_t group,
                                  std::uint16_t category, std::uint16_t mask,
                                  std::int16_t otherGroup, std::uint16_t otherCategory,
                                  std::uint16_t otherMask)
{
    const Character* character = ObjectHandle(m_owner);
    if (character != nullptr)
    {
        if (character->GetStateMachine().SM_IsInLimbus())
        {
            return false;
        }
        if (character->GetStateMachine().SM_IsKnockedBack() &&
            (otherCategory & KNOCKBACK_CATEGORIES) == 0)
        {
            return false;
        }
    }
    return PhysicalObject::onCollisionTest(other, group, category, mask, otherGroup, otherCategory,
                                           otherMask);
}

void POCharacter::onCollisionBegins(PhysicalBaseObject* other, Point2D<float>& position,
                                    bool facing)
{
    (void)position;
    Raise(other, facing ? EVENT_COLLISION_BEGIN_FACING : EVENT_COLLISION_BEGIN);
}

void POCharacter::onCollisionPersists(PhysicalBaseObject* other, Point2D<float>& position,
                                      bool facing)
{
    (void)position;
    Raise(other, facing ? EVENT_COLLISION_PERSIST_FACING : EVENT_COLLISION_PERSIST);
}

void POCharacter::onCollisionEnds(PhysicalBaseObject* other, Point2D<float>& position, bool facing)
{
    (void)position;
    Raise(other, facing ? EVENT_COLLISION_END_FACING : EVENT_COLLISION_END);
}

void POCharacter::onCollisionResults(PhysicalBaseObject* other, Point2D<float>& position,
                                     bool first)
{
    (void)other;
    (void)position;
    (void)first;
}

void POCharacter::Raise(PhysicalBaseObject* other, int eventId)
{
    GameObject* otherOwner = other != nullptr ? other->GetOwner() : nullptr;
    if (m_owner == nullptr || otherOwner == nullptr)
    {
        return;
    }
    if (Character* character = ObjectHandle(m_owner))
    {
        character->RaiseEvent(eventId, otherOwner);
    }
}
