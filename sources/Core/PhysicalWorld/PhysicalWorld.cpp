#include "Core/PhysicalWorld/PhysicalWorld.h"

#include "Core/Application/Application.h"
#include "Game/ObjectsSub/Physical/PhysicalBaseObject.h"
#include "Utils/ProfilingContext.h"
#include "Utils/Singleton.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

namespace
{

constexpr float SECONDS_PER_MS = 0.001f;
const char* const PROFILE_NAME = "PhysicalWorld::update";

/// Both shapes still belong to game objects.
bool BothStillOwned(const box2d::ContactPoint& point)
{
    return box2d::GetObject(point.shape1) != nullptr && box2d::GetObject(point.shape2) != nullptr;
}

bool IsOutside(const b2Vec2& p, float minX, float minY, float maxX, float maxY)
{
    return p.x < minX || p.y < minY || p.x > maxX || p.y > maxY;
}

}  // namespace

PhysicalWorld::PhysicalWorld() = default;

PhysicalWorld::~PhysicalWorld()
{
    clear();
}

void PhysicalWorld::load(float minX, float minY, float maxX, float maxY)
{
    clear();
    m_world = std::make_unique<b2World>(b2Vec2(0.0f, 0.0f));
    m_world->SetAllowSleeping(true);
    m_minX = minX;
    m_minY = minY;
    m_maxX = maxX;
    m_maxY = maxY;
    m_world->SetContactFilter(this);
    m_world->SetContactListener(this);
    m_world->SetDestructionListener(this);
}

void PhysicalWorld::update()
{
    update(Singleton<Application>::s_inst.GetDt());
}

void PhysicalWorld::update(std::uint32_t frameMs)
{
    if (!m_world)
    {
        return;
    }
    const ProfilingScope scope(PROFILE_NAME);
    const std::uint32_t stepMs = frameMs < MAX_STEP_MS ? frameMs : MAX_STEP_MS;
    m_begunThisStep.clear();
    // Game reactions to the events below may destroy bodies; that waits until every list of
    // the world has been walked.
    m_deferDestruction = true;
    m_world->Step(static_cast<float>(stepMs) * SECONDS_PER_MS, STEP_ITERATIONS, STEP_ITERATIONS);
    SynthesisePersist();
    UpdatePinnedContacts();
    EndSuspended();
    FreezeBodiesOutsideBox();
    m_deferDestruction = false;
    DestroyPending();
}

void PhysicalWorld::clear()
{
    m_deferDestruction = false;
    m_pendingDestroy.clear();
    m_begunThisStep.clear();
    m_pinnedBodies.clear();
    m_pinnedCandidates.clear();
    m_pinnedTouching.clear();
    m_suspended.clear();
    m_world.reset();
}

b2Body* PhysicalWorld::createBody(const b2BodyDef* def)
{
    if (def == nullptr || !m_world)
    {
        return nullptr;
    }
    return m_world->CreateBody(def);
}

void PhysicalWorld::destroyBody(b2Body*& body)
{
    if (body != nullptr && m_world)
    {
        if (m_deferDestruction || m_world->IsLocked())
        {
            // Box2D cannot destroy inside its step, nor while the step's lists are walked:
            // detach the body from its object now and destroy it once the step is over.
            box2d::SetObject(body, nullptr);
            for (b2Fixture* shape = body->GetFixtureList(); shape != nullptr;
                 shape = shape->GetNext())
            {
                box2d::SetObject(shape, nullptr);
            }
            m_pendingDestroy.push_back(body);
        }
        else
        {
            m_pendingDestroy.push_back(body);
            DestroyPending();
        }
    }
    body = nullptr;
}

void PhysicalWorld::DestroyPending()
{
    // Destroying a body ends its contacts, and the reactions to that may destroy more bodies:
    // those wait in the list until the current destruction is over.
    m_deferDestruction = true;
    while (!m_pendingDestroy.empty())
    {
        b2Body* body = m_pendingDestroy.back();
        m_pendingDestroy.pop_back();
        m_pinnedBodies.erase(body);
        m_world->DestroyBody(body);
    }
    m_deferDestruction = false;
}

// ---- Box2D callbacks ----

void PhysicalWorld::Violation(b2Body* body)
{
    (void)body;
}

bool PhysicalWorld::ShouldCollide(b2Fixture* shape1, b2Fixture* shape2)
{
    PhysicalBaseObject* object1 = box2d::GetObject(shape1);
    PhysicalBaseObject* object2 = box2d::GetObject(shape2);
    if (object1 == nullptr || object2 == nullptr)
    {
        return b2ContactFilter::ShouldCollide(shape1, shape2);
    }
    const b2Filter& filter1 = shape1->GetFilterData();
    const b2Filter& filter2 = shape2->GetFilterData();
    // Both objects are always asked: their tests may have effects.
    const bool first = object1->onCollisionTest(object2, filter1.groupIndex, filter1.categoryBits,
                                                filter1.maskBits, filter2.groupIndex,
                                                filter2.categoryBits, filter2.maskBits);
    const bool second = object2->onCollisionTest(object1, filter2.groupIndex, filter2.categoryBits,
                                                 filter2.maskBits, filter1.groupIndex,
                                                 filter1.categoryBits, filter1.maskBits);
    return first && second;
}

void PhysicalWorld::BeginContact(b2Contact* contact)
{
    if (m_suspended.erase(MakePair(contact->GetFixtureA(), contact->GetFixtureB())) != 0)
    {
        // A contact of a re-typed body that touches again: it goes on, and persists this step.
        return;
    }
    m_begunThisStep.insert(contact);
    Add(box2d::MakeContactPoint(contact));
}

void PhysicalWorld::EndContact(b2Contact* contact)
{
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    if (m_retyping != nullptr && (a->GetBody() == m_retyping || b->GetBody() == m_retyping))
    {
        m_suspended[MakePair(a, b)] = SUSPENDED_STEPS;
        return;
    }
    Remove(box2d::MakeContactPoint(contact));
}

void PhysicalWorld::PostSolve(b2Contact* contact, const b2ContactImpulse* impulse)
{
    (void)impulse;
    Result(box2d::MakeContactPoint(contact));
}

void PhysicalWorld::SayGoodbye(b2Joint* joint)
{
    (void)joint;
}

void PhysicalWorld::SayGoodbye(b2Fixture* shape)
{
    ForgetShape(shape);
}

// ---- Game contact events ----

void PhysicalWorld::Add(const box2d::ContactPoint& point)
{
    Dispatch(point, ContactEvent::BEGINS);
}

void PhysicalWorld::Persist(const box2d::ContactPoint& point)
{
    Dispatch(point, ContactEvent::PERSISTS);
}

void PhysicalWorld::Remove(const box2d::ContactPoint& point)
{
    Dispatch(point, ContactEvent::ENDS);
}

void PhysicalWorld::Result(const box2d::ContactPoint& point)
{
    PhysicalBaseObject* object1 = box2d::GetObject(point.shape1);
    PhysicalBaseObject* object2 = box2d::GetObject(point.shape2);
    if (object1 == nullptr || object2 == nullptr)
    {
        return;
    }
    object1->onCollisionResults(object2, true);
    if (BothStillOwned(point))
    {
        object2->onCollisionResults(object1, false);
    }
}

void PhysicalWorld::Dispatch(const box2d::ContactPoint& point, ContactEvent event)
{
    PhysicalBaseObject* object1 = box2d::GetObject(point.shape1);
    PhysicalBaseObject* object2 = box2d::GetObject(point.shape2);
    if (object1 == nullptr || object2 == nullptr)
    {
        return;
    }
    const b2Body* body1 = point.shape1->GetBody();
    bool facing = false;
    if (box2d::HasMass(body1))
    {
        Point2D<float> lookAt;
        object1->getLookAt(lookAt);
        const b2Vec2 offset = point.position - body1->GetPosition();
        facing = offset.x * lookAt.x + offset.y * lookAt.y > 0.0f;
    }
    else
    {
        facing = !box2d::HasMass(point.shape2->GetBody());
    }
    Point2D<float> position(point.position.x, point.position.y);
    switch (event)
    {
        case ContactEvent::BEGINS:
            object1->onCollisionBegins(object2, position, facing);
            break;
        case ContactEvent::PERSISTS:
            object1->onCollisionPersists(object2, position, facing);
            break;
        case ContactEvent::ENDS:
            object1->onCollisionEnds(object2, position, facing);
            break;
    }
    // The first reaction may have deleted either object (its body waits, detached).
    if (!BothStillOwned(point))
    {
        return;
    }
    switch (event)
    {
        case ContactEvent::BEGINS:
            object2->onCollisionBegins(object1, position, !facing);
            break;
        case ContactEvent::PERSISTS:
            object2->onCollisionPersists(object1, position, !facing);
            break;
        case ContactEvent::ENDS:
            object2->onCollisionEnds(object1, position, !facing);
            break;
    }
}

void PhysicalWorld::SynthesisePersist()
{
    // Box2D 2.4 reports no persisting contacts (PreSolve skips sensors): every contact that was
    // touching before this step and still touches persists.
    for (b2Contact* contact = m_world->GetContactList(); contact != nullptr;
         contact = contact->GetNext())
    {
        if (contact->IsTouching() && contact->IsEnabled() &&
            m_begunThisStep.find(contact) == m_begunThisStep.end())
        {
            Persist(box2d::MakeContactPoint(contact));
        }
    }
    m_begunThisStep.clear();
}

void PhysicalWorld::FreezeBodiesOutsideBox()
{
    for (b2Body* body = m_world->GetBodyList(); body != nullptr; body = body->GetNext())
    {
        if (body->GetType() != b2_staticBody && body->IsEnabled() &&
            IsOutside(body->GetPosition(), m_minX, m_minY, m_maxX, m_maxY))
        {
            body->SetEnabled(false);
            Violation(body);
        }
    }
}
