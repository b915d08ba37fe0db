#pragma once

#include "Game/ObjectsSub/Physical/CollisionRules.h"
#include "Game/ObjectsSub/Physical/PhysicalBaseObject.h"

#include <cstdint>

class PhysicalWorld;
class b2Body;
class b2Fixture;

/// One game object's body in the physics world: one Box2D body with one circle or box shape
/// sized from the owner's bounding box, static or dynamic, solid or sensor, with a collision
/// filter it can pin, move, disable and restore. Positions and radii it takes and gives are
/// world units; velocities physics units per second. Owned by its game object; main thread only.
class PhysicalObject : public PhysicalBaseObject
{
public:
    /// Builds the body from the owner's absolute box and position; without an owner (or a
    /// loaded world) there is no body and the body operations do nothing.
    PhysicalObject(PhysicalWorld* world, GameObject* owner, bool isStatic, bool circle, bool sensor,
                   bool bullet, std::int16_t group, std::uint16_t category, std::uint16_t mask);
    /// The same from a row of the collision rules (its pin flag is the creator's to apply).
    PhysicalObject(PhysicalWorld* world, GameObject* owner, const CollisionRule& rule);
    /// Destroys the body.
    ~PhysicalObject() override;
    PhysicalObject(const PhysicalObject&) = delete;
    PhysicalObject& operator=(const PhysicalObject&) = delete;

    // ---- Body ----

    /// Half the larger side of the footprint, world units.
    float getRadius() const;
    /// Whether the shape is a circle (else a box).
    bool isCircle() const { return m_circle; }
    Point2D<float> getPosition() const;
    /// Moves the body to (x, y) world units, keeping its angle.
    void setPosition(float x, float y);
    float getAngle() const;
    /// Takes the body's mass away (it is moved only by the game) / gives it back and wakes it.
    void pin();
    void unpin();
    bool isPinned() const { return m_pinned; }
    /// Physics units per second; (0, 0) does not wake a sleeping body.
    void setLinearVelocity(float vx, float vy);
    void setAngularVelocity(float w);
    void wakeUp();
    /// Sets linear and angular velocity to 0 and puts the body to sleep at once.
    void sleepNow();
    bool isAwake() const;
    /// The Box2D body, or null without one; owned by the world.
    b2Body* getBody() const { return m_body; }
    /// The solid or the sensor shape, whichever exists, or null; owned by the body.
    b2Fixture* getShape() const;

    // ---- Filter ----

    /// Writes the values into the solid shape (and the sensor shape with alsoSensor); the
    /// construction-time filter is kept for resetFilter and enableFilter.
    void setFilter(std::int16_t group, std::uint16_t category, std::uint16_t mask, bool alsoSensor);
    void resetFilter();
    /// Zeroes every shape's filter until enableFilter restores the construction-time one.
    void disableFilter();
    void enableFilter();
    bool isFilterDisabled() const { return m_filterDisabled; }
    /// This object's filter test against other with both shapes' current filters; false for a
    /// null other, a disabled filter on either side, or a missing shape.
    bool canCollide(PhysicalObject* other);

    // ---- Physics world callbacks ----

    /// The base rule: invisible owners meet nothing; equal non-zero groups collide exactly when
    /// positive; otherwise each mask must name the other's category.
    bool onCollisionTest(PhysicalBaseObject* other, std::int16_t group, std::uint16_t category,
                         std::uint16_t mask, std::int16_t otherGroup, std::uint16_t otherCategory,
                         std::uint16_t otherMask) override;
    void onCollisionBegins(PhysicalBaseObject* other, Point2D<float>& position,
                           bool facing) override;
    void onCollisionPersists(PhysicalBaseObject* other, Point2D<float>& position,
                             bool facing) override;
    void onCollisionEnds(PhysicalBaseObject* other, Point2D<float>& position, bool facing) override;
    void onCollisionResults(PhysicalBaseObject* other, bool first) override;
    void getLookAt(Point2D<float>& lookAt) const override;
    void Update() override {}
    void Draw() override {}
    GameObject* GetOwner() const override { return m_owner; }

protected:
    /// Writes the filter into shape; null does nothing.
    static void WriteFilter(b2Fixture* shape, std::int16_t group, std::uint16_t category,
                            std::uint16_t mask);

    PhysicalWorld* m_world;
    GameObject* m_owner;
    /// Physics units.
    float m_radius = 0.0f;
    bool m_circle;
    b2Body* m_body = nullptr;
    b2Fixture* m_solidShape = nullptr;
    b2Fixture* m_sensorShape = nullptr;
    std::uint16_t m_savedCategory;
    std::uint16_t m_savedMask;
    std::int16_t m_savedGroup;
    bool m_filterDisabled = false;
    bool m_pinned = false;
};
