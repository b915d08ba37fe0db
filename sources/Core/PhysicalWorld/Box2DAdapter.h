#pragma once

#include <box2d/b2_math.h>

class PhysicalBaseObject;
class b2Body;
class b2Contact;
class b2Fixture;

/// The one place where the game's physics code meets the Box2D 2.4 interface it was designed
/// without: contact points, object user data, pinning and sleeping in the terms the physical
/// objects use. Main thread only.
namespace box2d
{

/// A contact between two shapes and where it lies (physics units, world space).
struct ContactPoint
{
    b2Fixture* shape1 = nullptr;
    b2Fixture* shape2 = nullptr;
    b2Vec2 position;
};

/// The contact's shapes and its position: the mean of its manifold points, or, for a sensor or a
/// contact that just separated (no points), the midpoint of the two bodies.
ContactPoint MakeContactPoint(b2Contact* contact);

/// The physical object a body or shape belongs to, or null; not owned.
PhysicalBaseObject* GetObject(b2Body* body);
PhysicalBaseObject* GetObject(b2Fixture* shape);
/// Records the owner of a body or shape; null detaches it from the game.
void SetObject(b2Body* body, PhysicalBaseObject* object);
void SetObject(b2Fixture* shape, PhysicalBaseObject* object);

/// Whether the body moves under contacts: dynamic with a positive mass. Static and pinned
/// bodies answer false.
bool HasMass(const b2Body* body);
/// Pins a dynamic body (static: it has no mass and is moved only by the game) or frees it again
/// (dynamic, its mass taken from its shapes). Box2D 2.4 would give a dynamic body of mass 0 a
/// mass of 1, so pinning switches the body type instead.
void SetPinned(b2Body* body, bool pinned);

}  // namespace box2d
