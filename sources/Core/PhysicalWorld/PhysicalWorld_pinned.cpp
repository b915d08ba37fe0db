// Box2D 2.4 makes no contact between two bodies of which neither is dynamic, and a pinned body is
// static. So a pinned character standing in a zone, or a crate put down on a plate, would never
// reach the zone's sensor. After each step the world looks for those pairs itself: every shape of
// a pinned body against the static shapes whose boxes overlap it, at least one a sensor. A pair
// answers the collision test once, like a Box2D pair, and again when either filter changes; its
// contact begins, persists and ends through the same game events as any other.
#include "Core/PhysicalWorld/PhysicalWorld.h"

#include <box2d/b2_body.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_world.h>

#include <vector>

namespace
{

bool SameFilter(const b2Filter& a, const b2Filter& b)
{
    return a.categoryBits == b.categoryBits && a.maskBits == b.maskBits &&
           a.groupIndex == b.groupIndex;
}

/// Collects the shapes whose boxes overlap the query box.
class OverlapQuery : public b2QueryCallback
{
public:
    bool ReportFixture(b2Fixture* fixture) override
    {
        found.push_back(fixture);
        return true;
    }
    std::vector<b2Fixture*> found;
};

/// A sensor-style contact point for a pair: the midpoint of the two bodies.
box2d::ContactPoint PairPoint(b2Fixture* a, b2Fixture* b)
{
    box2d::ContactPoint point;
    point.shape1 = a;
    point.shape2 = b;
    point.position = 0.5f * (a->GetBody()->GetPosition() + b->GetBody()->GetPosition());
    return point;
}

}  // namespace

PhysicalWorld::ShapePair PhysicalWorld::MakePair(b2Fixture* a, b2Fixture* b)
{
    return a < b ? ShapePair(a, b) : ShapePair(b, a);
}

void PhysicalWorld::SetPinned(b2Body* body, bool pinned)
{
    if (body == nullptr)
    {
        return;
    }
    // The contacts the type change destroys are suspended instead of ended (EndContact).
    m_retyping = body;
    for (auto pair = m_pinnedTouching.begin(); pair != m_pinnedTouching.end();)
    {
        if (pair->first->GetBody() == body || pair->second->GetBody() == body)
        {
            m_suspended[*pair] = SUSPENDED_STEPS;
            pair = m_pinnedTouching.erase(pair);
        }
        else
        {
            ++pair;
        }
    }
    std::erase_if(
        m_pinnedCandidates, [body](const auto& entry)
        { return entry.first.first->GetBody() == body || entry.first.second->GetBody() == body; });
    box2d::SetPinned(body, pinned);
    m_retyping = nullptr;
    if (pinned)
    {
        m_pinnedBodies.insert(body);
    }
    else
    {
        m_pinnedBodies.erase(body);
    }
}

bool PhysicalWorld::IsPinnedSensorPair(b2Fixture* pinned, b2Fixture* other) const
{
    const b2Body* otherBody = other->GetBody();
    return otherBody != pinned->GetBody() && otherBody->GetType() == b2_staticBody &&
           otherBody->IsEnabled() && (pinned->IsSensor() || other->IsSensor());
}

void PhysicalWorld::UpdatePinnedContacts()
{
    std::map<ShapePair, PinnedCandidate> candidates;
    std::set<ShapePair> touching;
    for (b2Body* body : m_pinnedBodies)
    {
        if (!body->IsEnabled())
        {
            continue;
        }
        for (b2Fixture* shape = body->GetFixtureList(); shape != nullptr; shape = shape->GetNext())
        {
            OverlapQuery query;
            m_world->QueryAABB(&query, shape->GetAABB(0));
            for (b2Fixture* other : query.found)
            {
                if (!IsPinnedSensorPair(shape, other))
                {
                    continue;
                }
                const ShapePair pair = MakePair(shape, other);
                if (candidates.count(pair) != 0)
                {
                    continue;
                }
                PinnedCandidate candidate{pair.first->GetFilterData(), pair.second->GetFilterData(),
                                          false};
                const auto known = m_pinnedCandidates.find(pair);
                if (known != m_pinnedCandidates.end() &&
                    SameFilter(known->second.filter1, candidate.filter1) &&
                    SameFilter(known->second.filter2, candidate.filter2))
                {
                    candidate.collide = known->second.collide;
                }
                else
                {
                    candidate.collide = ShouldCollide(pair.first, pair.second);
                }
                candidates.emplace(pair, candidate);
                if (candidate.collide &&
                    b2TestOverlap(pair.first->GetShape(), 0, pair.second->GetShape(), 0,
                                  pair.first->GetBody()->GetTransform(),
                                  pair.second->GetBody()->GetTransform()))
                {
                    touching.insert(pair);
                }
            }
        }
    }
    m_pinnedCandidates = std::move(candidates);
    // Events may destroy bodies (deferred until the step is over) but never change these sets.
    const std::set<ShapePair> before = std::move(m_pinnedTouching);
    m_pinnedTouching = touching;
    for (const ShapePair& pair : before)
    {
        if (touching.count(pair) == 0)
        {
            Remove(PairPoint(pair.first, pair.second));
        }
    }
    for (const ShapePair& pair : touching)
    {
        const bool wasTouching = before.count(pair) != 0 || m_suspended.erase(pair) != 0;
        if (wasTouching)
        {
            Persist(PairPoint(pair.first, pair.second));
        }
        else
        {
            Add(PairPoint(pair.first, pair.second));
        }
    }
}

void PhysicalWorld::EndSuspended()
{
    std::vector<ShapePair> ended;
    for (auto entry = m_suspended.begin(); entry != m_suspended.end();)
    {
        if (--entry->second > 0)
        {
            ++entry;
            continue;
        }
        ended.push_back(entry->first);
        entry = m_suspended.erase(entry);
    }
    for (const ShapePair& pair : ended)
    {
        Remove(PairPoint(pair.first, pair.second));
    }
}

void PhysicalWorld::ForgetShape(b2Fixture* shape)
{
    std::erase_if(m_pinnedCandidates, [shape](const auto& entry)
                  { return entry.first.first == shape || entry.first.second == shape; });
    const auto involves = [shape](const ShapePair& pair)
    { return pair.first == shape || pair.second == shape; };
    std::vector<ShapePair> ending;
    for (const ShapePair& pair : m_pinnedTouching)
    {
        if (involves(pair))
        {
            ending.push_back(pair);
        }
    }
    for (const auto& [pair, steps] : m_suspended)
    {
        if (involves(pair))
        {
            ending.push_back(pair);
        }
    }
    for (const ShapePair& pair : ending)
    {
        m_pinnedTouching.erase(pair);
        m_suspended.erase(pair);
        // As Box2D ends the touching contacts of a destroyed body.
        Remove(PairPoint(pair.first, pair.second));
    }
}
