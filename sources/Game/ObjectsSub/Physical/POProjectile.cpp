#include "Game/ObjectsSub/Physical/POProjectile.h"

#include "Core/PhysicalWorld/Box2DAdapter.h"
#include "Game/Objects/Projectiles/Projectile.h"

#include <box2d/b2_body.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>
#include <box2d/b2_world_callbacks.h>

namespace
{

/// The projectile that owns a body, or null when the owner is no projectile.
Projectile* ProjectileOf(const PhysicalObject& body)
{
    GameObject* owner = body.GetOwner();
    if (owner == nullptr || (owner->GetType() != ObjectBase::GO_PROJECTILE &&
                             owner->GetType() != ObjectBase::GO_LASER_PROJECTILE))
    {
        return nullptr;
    }
    return static_cast<Projectile*>(owner);
}

/// Gathers the shapes whose boxes overlap a query box, for testing after the query (the world
/// must not be changed from inside it). A fixed capacity keeps the search free of allocation.
class Overlaps : public b2QueryCallback
{
public:
    static constexpr int CAPACITY = 32;

    explicit Overlaps(const b2Fixture* own) : m_own(own) {}
    bool ReportFixture(b2Fixture* fixture) override
    {
        if (fixture->GetBody() != m_own->GetBody())
        {
            m_found[m_count++] = fixture;
        }
        return m_count < CAPACITY;
    }
    int Count() const { return m_count; }
    b2Fixture* At(int index) const { return m_found[index]; }

private:
    const b2Fixture* m_own;
    b2Fixture* m_found[CAPACITY] = {};
    int m_count = 0;
};

}  // namespace

bool POProjectile::onCollisionTest(PhysicalBaseObject* other, std::int16_t group,
                                   std::uint16_t category, std::uint16_t mask,
                                   std::int16_t otherGroup, std::uint16_t otherCategory,
                                   std::uint16_t otherMask)
{
    (void)other;
    (void)group;
    (void)category;
    (void)mask;
    (void)otherGroup;
    (void)otherCategory;
    (void)otherMask;
    return false;
}

void POProjectile::onCollisionBegins(PhysicalBaseObject* other, Point2D<float>& position,
                                     bool facing)
{
    (void)facing;
    Projectile* projectile = ProjectileOf(*this);
    if (projectile != nullptr && projectile->GetType() == ObjectBase::GO_PROJECTILE &&
        other != nullptr)
    {
        (void)projectile->OnCollision(other->GetOwner(), position);
    }
}

void POProjectile::FindHits()
{
    Projectile* projectile = ProjectileOf(*this);
    b2Fixture* own = getShape();
    if (projectile == nullptr || own == nullptr || !m_body->IsEnabled())
    {
        return;
    }
    Overlaps overlaps(own);
    m_body->GetWorld()->QueryAABB(&overlaps, own->GetAABB(0));
    const b2Transform& ownTransform = m_body->GetTransform();
    for (int i = 0; i < overlaps.Count(); ++i)
    {
        b2Fixture* shape = overlaps.At(i);
        PhysicalBaseObject* other = box2d::GetObject(shape);
        if (other == nullptr || !shape->GetBody()->IsEnabled() ||
            !b2TestOverlap(own->GetShape(), 0, shape->GetShape(), 0, ownTransform,
                           shape->GetBody()->GetTransform()))
        {
            continue;
        }
        const b2Filter& mine = own->GetFilterData();
        const b2Filter& theirs = shape->GetFilterData();
        if (!PhysicalObject::onCollisionTest(other, mine.groupIndex, mine.categoryBits,
                                             mine.maskBits, theirs.groupIndex, theirs.categoryBits,
                                             theirs.maskBits) ||
            other->GetOwner() == nullptr)
        {
            continue;
        }
        (void)projectile->OnCollision(other->GetOwner(), getPosition());
    }
}
