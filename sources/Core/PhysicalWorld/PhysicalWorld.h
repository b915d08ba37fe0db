#pragma once

#include "Core/PhysicalWorld/Box2DAdapter.h"

#include <box2d/b2_fixture.h>
#include <box2d/b2_world_callbacks.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

class b2Body;
class b2World;
struct b2BodyDef;

/// The level's single 2D physics world: one Box2D world without gravity, stepped once per level
/// update, whose filter and contact callbacks become calls on the physical objects that own the
/// bodies (user data). A physics position is the world position (x, y) × 0.01. Owned by the
/// application; main thread only.
class PhysicalWorld : public b2ContactFilter, public b2ContactListener, public b2DestructionListener
{
public:
    /// A distance unit of other subsystems, in world units.
    static constexpr float TILE_SIZE = 200.0f;
    /// Solver iterations of one step (velocity and position alike).
    static constexpr int STEP_ITERATIONS = 10;
    /// The longest frame time one step simulates, in milliseconds; longer frames (loading
    /// hitches, a paused debugger) are clamped so that bodies cannot tunnel through walls.
    static constexpr std::uint32_t MAX_STEP_MS = 50;

    PhysicalWorld();
    /// As clear.
    ~PhysicalWorld() override;
    PhysicalWorld(const PhysicalWorld&) = delete;
    PhysicalWorld& operator=(const PhysicalWorld&) = delete;

    /// Replaces the current world (as clear) by an empty one whose box has the corners
    /// (minX, minY) and (maxX, maxY) in physics units, and installs this object as its listener.
    void load(float minX, float minY, float maxX, float maxY);
    /// Steps the world by the application's frame time (see update(frameMs)).
    void update();
    /// Steps the world by frameMs milliseconds, clamped to MAX_STEP_MS; 0 steps with a time step
    /// of 0. Nothing without a world.
    void update(std::uint32_t frameMs);
    /// Destroys the world and every body in it; nothing without a world.
    void clear();
    /// A new body, or null for a null definition or without a world. Owned by the world.
    [[nodiscard]] b2Body* createBody(const b2BodyDef* def);
    /// Destroys a non-null body and sets the caller's pointer to null in every case. A body
    /// destroyed from inside a callback of the step is detached at once (no further events) and
    /// destroyed when the step returns.
    void destroyBody(b2Body*& body);
    bool IsLoaded() const { return m_world != nullptr; }
    /// Pins a body (static: no mass, moved only by the game) or frees it. A pinned body still
    /// meets the sensors of static bodies (zones, plates): those contacts are found after each
    /// step, since Box2D 2.4 makes none between two static bodies. Changing the body's type does
    /// not end the contacts it keeps; the next step ends those that no longer touch.
    void SetPinned(b2Body* body, bool pinned);

    // ---- Box2D callbacks ----

    /// A body left the world box; it has been frozen (taken out of the simulation).
    void Violation(b2Body* body);
    bool ShouldCollide(b2Fixture* shape1, b2Fixture* shape2) override;
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;
    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture* shape) override;

    // ---- Game contact events ----

    /// A new contact: onCollisionBegins on both objects with the facing flags.
    void Add(const box2d::ContactPoint& point);
    /// A contact that was touching before this step and still is.
    void Persist(const box2d::ContactPoint& point);
    /// A contact that stopped touching.
    void Remove(const box2d::ContactPoint& point);
    /// A solved solid contact: onCollisionResults on both objects.
    void Result(const box2d::ContactPoint& point);

private:
    /// The contact-event method of PhysicalBaseObject that one event calls on both objects.
    enum class ContactEvent
    {
        BEGINS,
        PERSISTS,
        ENDS
    };
    void Dispatch(const box2d::ContactPoint& point, ContactEvent event);
    /// Freezes every body outside the world box, as the world box of older Box2D did.
    void FreezeBodiesOutsideBox();
    void SynthesisePersist();
    /// Destroys the waiting bodies, deferring any destroyed meanwhile.
    void DestroyPending();

    // ---- Pinned bodies and static sensors (PhysicalWorld_pinned.cpp) ----

    /// Steps a suspended contact waits to be found again.
    static constexpr int SUSPENDED_STEPS = 2;
    /// Two shapes, the lower address first.
    using ShapePair = std::pair<b2Fixture*, b2Fixture*>;
    /// A pair whose boxes overlap, with the filters its collision test was answered for.
    struct PinnedCandidate
    {
        b2Filter filter1;
        b2Filter filter2;
        bool collide = false;
    };
    static ShapePair MakePair(b2Fixture* a, b2Fixture* b);
    /// Begins, persists and ends the contacts between pinned bodies and static sensors.
    void UpdatePinnedContacts();
    /// Whether a pair of a pinned shape with a static one is a sensor contact Box2D omits.
    bool IsPinnedSensorPair(b2Fixture* pinned, b2Fixture* other) const;
    /// Ends the game contacts of a shape that goes away.
    void ForgetShape(b2Fixture* shape);
    /// Ends the suspended contacts whose last waiting step this was.
    void EndSuspended();

    using CandidateList = std::vector<std::pair<ShapePair, PinnedCandidate>>;
    std::unordered_set<b2Body*> m_pinnedBodies;
    /// Pairs with a pinned side whose boxes overlap, ordered by pair.
    CandidateList m_pinnedCandidates;
    /// The pinned-sensor contacts that touch, ordered.
    std::vector<ShapePair> m_pinnedTouching;
    /// Work lists of UpdatePinnedContacts, kept so that a step allocates nothing once they have
    /// grown: the shapes one query found, the next candidates, the pairs touching now and before.
    std::vector<b2Fixture*> m_overlapScratch;
    CandidateList m_candidateScratch;
    std::vector<ShapePair> m_touchingScratch;
    std::vector<ShapePair> m_touchedScratch;
    /// Touching contacts of a body whose type changed, with the steps they may wait: they go on
    /// without an event when a step finds them again, and end when none did. Box2D makes the
    /// contacts of a re-typed body at the end of a step and reports them in the next.
    std::map<ShapePair, int> m_suspended;
    /// The body whose type is being changed, whose ending contacts are suspended.
    b2Body* m_retyping = nullptr;

    std::unique_ptr<b2World> m_world;
    /// The world box, physics units.
    float m_minX = 0, m_minY = 0, m_maxX = 0, m_maxY = 0;
    /// Contacts that began during the current step: they do not persist in it.
    std::unordered_set<b2Contact*> m_begunThisStep;
    /// Set from the start of a step until its events are delivered.
    bool m_deferDestruction = false;
    /// Bodies whose destruction waits for the end of the step.
    std::vector<b2Body*> m_pendingDestroy;
};
