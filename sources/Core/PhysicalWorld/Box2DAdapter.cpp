#include "Core/PhysicalWorld/Box2DAdapter.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

namespace box2d
{

ContactPoint MakeContactPoint(b2Contact* contact)
{
    ContactPoint point;
    point.shape1 = contact->GetFixtureA();
    point.shape2 = contact->GetFixtureB();
    const int count = contact->GetManifold()->pointCount;
    if (count > 0 && !contact->GetFixtureA()->IsSensor() && !contact->GetFixtureB()->IsSensor())
    {
        b2WorldManifold manifold;
        contact->GetWorldManifold(&manifold);
        b2Vec2 sum(0.0f, 0.0f);
        for (int i = 0; i < count; ++i)
        {
            sum += manifold.points[i];
        }
        point.position = (1.0f / static_cast<float>(count)) * sum;
        return point;
    }
    point.position =
        0.5f * (point.shape1->GetBody()->GetPosition() + point.shape2->GetBody()->GetPosition());
    return point;
}

PhysicalBaseObject* GetObject(b2Body* body)
{
    return reinterpret_cast<PhysicalBaseObject*>(body->GetUserData().pointer);
}

PhysicalBaseObject* GetObject(b2Fixture* shape)
{
    return reinterpret_cast<PhysicalBaseObject*>(shape->GetUserData().pointer);
}

void SetObject(b2Body* body, PhysicalBaseObject* object)
{
    body->GetUserData().pointer = reinterpret_cast<uintptr_t>(object);
}

void SetObject(b2Fixture* shape, PhysicalBaseObject* object)
{
    shape->GetUserData().pointer = reinterpret_cast<uintptr_t>(object);
}

bool HasMass(const b2Body* body)
{
    return body->GetType() == b2_dynamicBody && body->GetMass() > 0.0f;
}

void SetPinned(b2Body* body, bool pinned)
{
    body->SetType(pinned ? b2_staticBody : b2_dynamicBody);
}

}  // namespace box2d
