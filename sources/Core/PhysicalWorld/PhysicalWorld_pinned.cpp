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

#include <algorithm>
#include <vector>

namespace
{

bool SameFilter(const b2Filter& a, const b2Filter& b)
{
    return a.categoryBits == b.categoryBits && a.maskBits == b.maskBits &&
           a.groupIndex == b.groupIndex;
}

/// Collects the shapes whose boxes overlap the query box into a list it does not own.
class OverlapQuery : public b2QueryCallback
{
public:
    explicit OverlapQuery(std::vector<b2Fixture*>& found) : m_found(found) { m_found.clear(); }
    bool ReportFixture(b2Fixture* fixture) override
    {
        m_found.push_back(fixture);
        return true;
    }

private:
    std::vector<b2Fixture*>& m_found;
};

/// Orders the entries of a candidate list by their pair.
constexpr auto BY_PAIR = [](const auto& a, const auto& b) { return a.first < b.first; };

/// The candidate of pair in a list ordered by pair, or null.
template <class List, class Pair>
const typename List::value_type::second_type* FindCandidate(const List& list, const Pair& pair)
{
    const auto found = std::lower_bound(list.begin(), list.end(), pair,
                                        [](const auto& entry, const Pair& wanted)
                                        { return entry.first < wanted; });
    return found != list.end() && found->first == pair ? &found->second : nullptr;
}

template <class Pair>
bool Contains(const std::vector<Pair>& ordered, const Pair& pair)
{
    return std::binary_search(ordered.begin(), ordered.end(), pair);
}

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
    std::erase_if(m_pinnedTouching,
                  [this, body](const ShapePair& pair)
                  {
                      const bool involved =
                          pair.first->GetBody() == body || pair.second->GetBody() == body;
                      if (involved)
                      {
                          m_suspended[pair] = SUSPENDED_STEPS;
                      }
                      return involved;
                  });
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
    m_candidateScratch.clear();
    for (b2Body* body : m_pinnedBodies)
    {
        if (!body->IsEnabled())
        {
            continue;
        }
        for (b2Fixture* shape = body->GetFixtureList(); shape != nullptr; shape = shape->GetNext())
        {
            OverlapQuery query(m_overlapScratch);
            m_world->QueryAABB(&query, shape->GetAABB(0));
            for (b2Fixture* other : m_overlapScratch)
            {
                if (IsPinnedSensorPair(shape, other))
                {
                    m_candidateScratch.emplace_back(MakePair(shape, other), PinnedCandidate());
                }
            }
        }
    }
    // Ordered and each pair once (two pinned bodies may find the same pair).
    std::sort(m_candidateScratch.begin(), m_candidateScratch.end(), BY_PAIR);
    m_candidateScratch.erase(
        std::unique(m_candidateScratch.begin(), m_candidateScratch.end(),
                    [](const auto& a, const auto& b) { return a.first == b.first; }),
        m_candidateScratch.end());
    m_touchingScratch.clear();
    for (auto& [pair, candidate] : m_candidateScratch)
    {
        candidate.filter1 = pair.first->GetFilterData();
        candidate.filter2 = pair.second->GetFilterData();
        const PinnedCandidate* known = FindCandidate(m_pinnedCandidates, pair);
        candidate.collide = known != nullptr && SameFilter(known->filter1, candidate.filter1) &&
                                    SameFilter(known->filter2, candidate.filter2)
                                ? known->collide
                                : ShouldCollide(pair.first, pair.second);
        if (candidate.collide && b2TestOverlap(pair.first->GetShape(), 0, pair.second->GetShape(),
                                               0, pair.first->GetBody()->GetTransform(),
                                               pair.second->GetBody()->GetTransform()))
        {
            m_touchingScratch.push_back(pair);
        }
    }
    m_pinnedCandidates.swap(m_candidateScratch);
    // Events may destroy bodies (deferred until the step is over) or re-type them, which edits
    // the kept lists: the walks below go over the work lists, which nothing else touches.
    m_touchedScratch.assign(m_pinnedTouching.begin(), m_pinnedTouching.end());
    m_pinnedTouching.assign(m_touchingScratch.begin(), m_touchingScratch.end());
    for (const ShapePair& pair : m_touchedScratch)
    {
        if (!Contains(m_touchingScratch, pair))
        {
            Remove(PairPoint(pair.first, pair.second));
        }
    }
    for (const ShapePair& pair : m_touchingScratch)
    {
        const bool wasTouching = Contains(m_touchedScratch, pair) || m_suspended.erase(pair) != 0;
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
        std::erase(m_pinnedTouching, pair);
        m_suspended.erase(pair);
        // As Box2D ends the touching contacts of a destroyed body.
        Remove(PairPoint(pair.first, pair.second));
    }
}
