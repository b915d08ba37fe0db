// One Box2D body and one shape per game object. Box2D 2.4 gives a dynamic body of mass 0 a mass
// of 1, so pinning switches the body to static, through the world, which keeps the body's sensor
// contacts. Body operations on an object without a body (no owner, or no loaded world) do
// nothing rather than reach a null body. Filters are written through SetFilterData, which
// refilters the shape's contacts.
#include "Game/ObjectsSub/Physical/PhysicalObject.h"

#include "Core/PhysicalWorld/Box2DAdapter.h"
#include "Core/PhysicalWorld/PhysicalWorld.h"
#include "Game/Objects/GameObject.h"

#include "ferrix/os/Printer.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>

namespace
{

constexpr float PHYSICS_PER_WORLD = 0.01f;
constexpr float WORLD_PER_PHYSICS = 100.0f;
constexpr float FRICTION = 1.0f;
constexpr float DYNAMIC_DENSITY = 11.24f;
/// Box sides below this (physics units) cannot make a valid polygon.
constexpr float MIN_BOX_SIDE = 0.01f;

}  // namespace

PhysicalObject::PhysicalObject(PhysicalWorld* world, GameObject* owner, const CollisionRule& rule)
    : PhysicalObject(world, owner, rule.isStatic, rule.circle, rule.sensor, rule.bullet, rule.group,
                     rule.category, rule.mask)
{
}

PhysicalObject::PhysicalObject(PhysicalWorld* world, GameObject* owner, bool isStatic, bool circle,
                               bool sensor, bool bullet, std::int16_t group, std::uint16_t category,
                               std::uint16_t mask)
    : m_world(world),
      m_owner(owner),
      m_circle(circle),
      m_savedCategory(category),
      m_savedMask(mask),
      m_savedGroup(group)
{
    if (owner == nullptr || world == nullptr)
    {
        return;
    }
    const ferrix::core::aabbox3d<float>& box = owner->GetAbsoluteAABB();
    const float width = (box.maxEdge.x - box.minEdge.x) * PHYSICS_PER_WORLD;
    const float height = (box.maxEdge.y - box.minEdge.y) * PHYSICS_PER_WORLD;
    m_radius = std::max(width, height) / 2;

    b2BodyDef bodyDef;
    bodyDef.type = isStatic ? b2_staticBody : b2_dynamicBody;
    bodyDef.position.Set(owner->GetPosition().x * PHYSICS_PER_WORLD,
                         owner->GetPosition().y * PHYSICS_PER_WORLD);
    bodyDef.angle = 0.0f;
    bodyDef.linearDamping = 0.0f;
    bodyDef.angularDamping = 0.0f;
    bodyDef.allowSleep = true;
    bodyDef.awake = false;
    bodyDef.fixedRotation = true;
    bodyDef.bullet = bullet;
    bodyDef.userData.pointer = reinterpret_cast<uintptr_t>(static_cast<PhysicalBaseObject*>(this));
    m_body = world->createBody(&bodyDef);
    if (m_body == nullptr)
    {
        ferrix::os::Printer::log("PhysicalObject: no physics world for the body of",
                                 owner->GetName().c_str(), ferrix::ELL_ERROR);
        return;
    }

    b2CircleShape circleShape;
    b2PolygonShape boxShape;
    b2FixtureDef shapeDef;
    if (circle)
    {
        circleShape.m_radius = m_radius;
        shapeDef.shape = &circleShape;
    }
    else if (width >= MIN_BOX_SIDE && height >= MIN_BOX_SIDE)
    {
        boxShape.SetAsBox(width / 2, height / 2);
        shapeDef.shape = &boxShape;
    }
    else
    {
        ferrix::os::Printer::log("PhysicalObject: the footprint is too small for a box shape",
                                 owner->GetName().c_str(), ferrix::ELL_WARNING);
        return;
    }
    shapeDef.friction = FRICTION;
    shapeDef.restitution = 0.0f;
    shapeDef.density = isStatic ? 0.0f : DYNAMIC_DENSITY;
    shapeDef.isSensor = sensor;
    shapeDef.filter.categoryBits = category;
    shapeDef.filter.maskBits = mask;
    shapeDef.filter.groupIndex = group;
    shapeDef.userData.pointer = bodyDef.userData.pointer;
    b2Fixture* shape = m_body->CreateFixture(&shapeDef);
    (sensor ? m_sensorShape : m_solidShape) = shape;
}

PhysicalObject::~PhysicalObject()
{
    if (m_body != nullptr && m_world != nullptr)
    {
        m_world->destroyBody(m_body);
    }
}

// ---- Body ----

float PhysicalObject::getRadius() const
{
    return m_radius * WORLD_PER_PHYSICS;
}

Point2D<float> PhysicalObject::getPosition() const
{
    if (m_body == nullptr)
    {
        return Point2D<float>();
    }
    const b2Vec2& position = m_body->GetPosition();
    return Point2D<float>(position.x * WORLD_PER_PHYSICS, position.y * WORLD_PER_PHYSICS);
}

void PhysicalObject::setPosition(float x, float y)
{
    if (m_body == nullptr)
    {
        return;
    }
    m_body->SetTransform(b2Vec2(x * PHYSICS_PER_WORLD, y * PHYSICS_PER_WORLD), m_body->GetAngle());
}

float PhysicalObject::getAngle() const
{
    return m_body != nullptr ? m_body->GetAngle() : 0.0f;
}

void PhysicalObject::pin()
{
    if (!m_pinned && m_body != nullptr)
    {
        m_pinned = true;
        m_world->SetPinned(m_body, true);
    }
}

void PhysicalObject::unpin()
{
    if (m_pinned && m_body != nullptr)
    {
        m_pinned = false;
        m_world->SetPinned(m_body, false);
        m_body->SetAwake(true);
    }
}

void PhysicalObject::setLinearVelocity(float vx, float vy)
{
    if (m_body == nullptr)
    {
        return;
    }
    if (vx != 0.0f || vy != 0.0f)
    {
        m_body->SetAwake(true);
    }
    m_body->SetLinearVelocity(b2Vec2(vx, vy));
}

void PhysicalObject::setAngularVelocity(float w)
{
    if (m_body == nullptr)
    {
        return;
    }
    m_body->SetAwake(true);
    m_body->SetAngularVelocity(w);
}

void PhysicalObject::wakeUp()
{
    if (m_body != nullptr)
    {
        m_body->SetAwake(true);
    }
}

void PhysicalObject::sleepNow()
{
    if (m_body == nullptr)
    {
        return;
    }
    m_body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    m_body->SetAngularVelocity(0.0f);
    // Box2D zeroes the sleep time, velocities, force and torque of a body it puts to sleep.
    m_body->SetAwake(false);
}

bool PhysicalObject::isAwake() const
{
    return m_body != nullptr && m_body->IsAwake();
}

b2Fixture* PhysicalObject::getShape() const
{
    return m_solidShape != nullptr ? m_solidShape : m_sensorShape;
}

// ---- Filter ----

void PhysicalObject::WriteFilter(b2Fixture* shape, std::int16_t group, std::uint16_t category,
                                 std::uint16_t mask)
{
    if (shape == nullptr)
    {
        return;
    }
    b2Filter filter;
    filter.groupIndex = group;
    filter.categoryBits = category;
    filter.maskBits = mask;
    // Box2D refilters the shape's contacts itself.
    shape->SetFilterData(filter);
}

void PhysicalObject::setFilter(std::int16_t group, std::uint16_t category, std::uint16_t mask,
                               bool alsoSensor)
{
    WriteFilter(m_solidShape, group, category, mask);
    if (alsoSensor)
    {
        WriteFilter(m_sensorShape, group, category, mask);
    }
    m_filterDisabled = false;
}

void PhysicalObject::resetFilter()
{
    WriteFilter(m_solidShape, m_savedGroup, m_savedCategory, m_savedMask);
    WriteFilter(m_sensorShape, m_savedGroup, m_savedCategory, m_savedMask);
    m_filterDisabled = false;
}

void PhysicalObject::disableFilter()
{
    if (!m_filterDisabled)
    {
        WriteFilter(m_solidShape, 0, 0, 0);
        WriteFilter(m_sensorShape, 0, 0, 0);
        m_filterDisabled = true;
    }
}

void PhysicalObject::enableFilter()
{
    if (m_filterDisabled)
    {
        resetFilter();
    }
}

bool PhysicalObject::canCollide(PhysicalObject* other)
{
    if (other == nullptr || m_filterDisabled || other->m_filterDisabled)
    {
        return false;
    }
    const b2Fixture* own = getShape();
    const b2Fixture* theirs = other->getShape();
    if (own == nullptr || theirs == nullptr)
    {
        return false;
    }
    const b2Filter& a = own->GetFilterData();
    const b2Filter& b = theirs->GetFilterData();
    return onCollisionTest(other, a.groupIndex, a.categoryBits, a.maskBits, b.groupIndex,
                           b.categoryBits, b.maskBits);
}

// ---- Physics world callbacks ----

bool PhysicalObject::onCollisionTest(PhysicalBaseObject* other, std::int16_t group,
                                     std::uint16_t category, std::uint16_t mask,
                                     std::int16_t otherGroup, std::uint16_t otherCategory,
                                     std::uint16_t otherMask)
{
    const GameObject* otherOwner = other != nullptr ? other->GetOwner() : nullptr;
    if ((m_owner != nullptr && !m_owner->IsVisible()) ||
        (otherOwner != nullptr && !otherOwner->IsVisible()))
    {
        return false;
    }
    if (group == otherGroup && group != 0)
    {
        return group > 0;
    }
    return (otherCategory & mask) != 0 && (otherMask & category) != 0;
}

void PhysicalObject::onCollisionBegins(PhysicalBaseObject* other, Point2D<float>& position,
                                       bool facing)
{
    (void)other;
    (void)position;
    (void)facing;
}

void PhysicalObject::onCollisionPersists(PhysicalBaseObject* other, Point2D<float>& position,
                                         bool facing)
{
    (void)other;
    (void)position;
    (void)facing;
}

void PhysicalObject::onCollisionEnds(PhysicalBaseObject* other, Point2D<float>& position,
                                     bool facing)
{
    (void)other;
    (void)position;
    (void)facing;
}

void PhysicalObject::onCollisionResults(PhysicalBaseObject* other, bool first)
{
    (void)other;
    (void)first;
}

void PhysicalObject::getLookAt(Point2D<float>& lookAt) const
{
    if (m_owner == nullptr)
    {
        lookAt = Point2D<float>(0.0f, 0.0f);
        return;
    }
    Point3D<float> facing;
    m_owner->GetLookAtVec(facing);
    lookAt = Point2D<float>(facing.x, facing.y);
}
