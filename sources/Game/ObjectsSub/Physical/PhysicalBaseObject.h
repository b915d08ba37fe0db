#pragma once

#include "Utils/Point2D.h"

#include <cstdint>

class GameObject;

/// What the physics world calls on the owner of a body: the pair filter test and the contact
/// events. Positions are physics units. Called from inside the world's step and its body and
/// filter changes; main thread only.
class PhysicalBaseObject
{
public:
    virtual ~PhysicalBaseObject() = default;

    /// Whether this object may touch other; given both shapes' filters (own first).
    virtual bool onCollisionTest(PhysicalBaseObject* other, std::int16_t group,
                                 std::uint16_t category, std::uint16_t mask,
                                 std::int16_t otherGroup, std::uint16_t otherCategory,
                                 std::uint16_t otherMask) = 0;
    /// A contact began, still touches, or ended; facing is set when it lies in front of this
    /// object (or, for a body without mass, when the other has none either).
    virtual void onCollisionBegins(PhysicalBaseObject* other, Point2D<float>& position,
                                   bool facing) = 0;
    virtual void onCollisionPersists(PhysicalBaseObject* other, Point2D<float>& position,
                                     bool facing) = 0;
    virtual void onCollisionEnds(PhysicalBaseObject* other, Point2D<float>& position,
                                 bool facing) = 0;
    /// A solid contact was solved; first is set for the first object of the contact.
    virtual void onCollisionResults(PhysicalBaseObject* other, bool first) = 0;
    /// The owner's facing vector on the ground plane, (0, 0) without an owner.
    virtual void getLookAt(Point2D<float>& lookAt) const = 0;
    virtual void Update() = 0;
    virtual void Draw() = 0;
    /// The game object the body belongs to, or null; not owned.
    virtual GameObject* GetOwner() const = 0;
};
