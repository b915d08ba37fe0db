#include "Core/PhysicalWorld/PhysicalWorld.h"

#include "Core/PhysicalWorld/Box2DAdapter.h"
#include "support/PhysicsWorld.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace
{

using Log = std::vector<std::string>;
namespace Rules = CollisionRules;

class PhysicalWorldTest : public PhysicsWorld
{
protected:
    /// A body of rule for a new 100 by 100 object at (x, 0) facing yaw; not owned.
    RecordingBody* Body(const char* name, float x, const CollisionRule& rule, float yaw = 0)
    {
        GameObject* owner = Place(name, x, 0, 100, 100);
        owner->SetRotation({0, 0, yaw});
        owner->UpdateRotation();
        return Attach(owner, rule);
    }
    int Count(const std::string& entry) const
    {
        return static_cast<int>(std::count(m_log.begin(), m_log.end(), entry));
    }
};

TEST_F(PhysicalWorldTest, LoadReplacesTheWorldAndClearAndNullArgumentsAreHarmless)
{
    PhysicalWorld world;
    b2BodyDef def;
    EXPECT_EQ(world.createBody(&def), nullptr) << "no world yet";
    world.clear();
    world.update(16);
    world.load(0, 0, 1, 1);
    world.load(-10, -10, 10, 10);
    EXPECT_TRUE(world.IsLoaded());
    EXPECT_EQ(world.createBody(nullptr), nullptr);
    b2Body* body = world.createBody(&def);
    ASSERT_NE(body, nullptr);
    world.destroyBody(body);
    EXPECT_EQ(body, nullptr);
    world.destroyBody(body);
    EXPECT_EQ(body, nullptr);
    world.clear();
    EXPECT_FALSE(world.IsLoaded());
}

TEST_F(PhysicalWorldTest, FacingFlagsFollowMassAndTheFirstObjectsLook)
{
    // The contact lies at x = 50, between a body at 0 and one at 100. Yaw π/2 faces +x.
    struct Case
    {
        const char* name;
        CollisionRule first;
        float firstYaw;
        bool pinFirst;
        CollisionRule second;
        bool pinSecond;
        const char* firstEntry;
        const char* secondEntry;
    };
    const float facingPlusX = 1.5707964f;
    const float facingMinusX = -1.5707964f;
    for (const Case& c : {
             Case{"facing", Rules::MONSTER, facingPlusX, false, Rules::MONSTER, false,
                  "a begins b 1", "b begins a 0"},
             Case{"turned away", Rules::MONSTER, facingMinusX, false, Rules::MONSTER, false,
                  "a begins b 0", "b begins a 1"},
             Case{"static first", Rules::DECOR, facingPlusX, false, Rules::MONSTER, false,
                  "a begins b 0", "b begins a 1"},
             Case{"pinned first, dynamic second", Rules::MONSTER, facingPlusX, true, Rules::MONSTER,
                  false, "a begins b 0", "b begins a 1"},
             Case{"both without mass", Rules::MONSTER, facingMinusX, true, Rules::DECOR, false,
                  "a begins b 1", "b begins a 0"},
         })
    {
        RecordingBody* a = Body("a", 0, c.first, c.firstYaw);
        RecordingBody* b = Body("b", 100, c.second);
        (c.pinFirst ? a->pin() : a->unpin());
        (c.pinSecond ? b->pin() : b->unpin());
        m_log.clear();
        m_world.Add({a->getShape(), b->getShape(), b2Vec2(0.5f, 0.0f)});
        EXPECT_EQ(m_log, (Log{c.firstEntry, c.secondEntry})) << c.name;
        m_manager.Flush();
    }
}

TEST_F(PhysicalWorldTest, ContactsBeginPersistAndEndOverSteps)
{
    // A player walks into a zone's sensor: no solving pushes them apart.
    GameObject* zone = Place("zone", 0, 0, 200, 200);
    Attach(zone, Rules::ZONE);
    GameObject* hero = Place("hero", 50, 0, 100, 100);
    RecordingBody* body = Attach(hero, Rules::PLAYER);
    body->unpin();
    Steps(3);
    EXPECT_EQ(Count("zone begins hero 0"), 1);
    EXPECT_EQ(Count("hero begins zone 1"), 1);
    EXPECT_EQ(Count("zone persists hero 0"), 2) << "steps 2 and 3";
    EXPECT_EQ(Count("zone results hero 1"), 0) << "sensors are not solved";
    m_log.clear();
    body->setPosition(-1000, 0);
    body->wakeUp();
    Steps(1);
    EXPECT_EQ(m_log, (Log{"zone ends hero 0", "hero ends zone 1"}));
}

TEST_F(PhysicalWorldTest, AShapeWithoutAnOwnerRaisesNothingAndUsesTheDefaultFilter)
{
    RecordingBody* game = Body("game", 0, Rules::MONSTER);
    game->unpin();
    game->wakeUp();
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(0.3f, 0.0f);
    b2Body* raw = m_world.createBody(&def);
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    b2FixtureDef shapeDef;
    shapeDef.shape = &circle;
    shapeDef.density = 1.0f;
    b2Fixture* shape = raw->CreateFixture(&shapeDef);
    Steps(2);
    EXPECT_TRUE(m_log.empty());
    // Box2D's own rule: a zero mask meets nothing.
    EXPECT_TRUE(m_world.ShouldCollide(shape, game->getShape()));
    b2Filter none;
    none.maskBits = 0;
    shape->SetFilterData(none);
    EXPECT_FALSE(m_world.ShouldCollide(shape, game->getShape()));
    m_world.destroyBody(raw);
}

TEST_F(PhysicalWorldTest, AProjectileHitIsReportedWhenItReachesItsTarget)
{
    // A projectile flies at 20 units per second toward a pinned monster 3 units away.
    GameObject* monster = Place("monster", 300, 0, 100, 100);
    Attach(monster, Rules::MONSTER);
    GameObject* arrow = Place("arrow", 0, 0, 20, 20);
    RecordingBody* flying = Attach(arrow, Rules::PROJECTILE);
    flying->setLinearVelocity(20, 0);
    int stepsToHit = 0;
    while (m_log.empty() && stepsToHit < 20)
    {
        Steps(1);
        ++stepsToHit;
    }
    // 2.4 units to cover at 0.32 per 16 ms step: after 8 steps it overlaps, and the 9th step's
    // collision pass reports it.
    EXPECT_EQ(stepsToHit, 9);
    EXPECT_EQ(m_log, (Log{"monster begins arrow 0", "arrow begins monster 1"}));
}

TEST_F(PhysicalWorldTest, LongFramesAreClampedAndAZeroFrameDoesNotMove)
{
    RecordingBody* ball = Body("ball", 0, Rules::ITEM);
    ball->setLinearVelocity(1, 0);
    m_world.update(0);
    EXPECT_FLOAT_EQ(ball->getPosition().x, 0.0f);
    m_world.update(2000);
    EXPECT_NEAR(ball->getPosition().x, 100.0f * PhysicalWorld::MAX_STEP_MS / 1000, 0.01f);
}

TEST_F(PhysicalWorldTest, BodiesLeavingTheWorldBoxAreFrozen)
{
    m_world.load(-1, -1, 1, 1);
    RecordingBody* ball = Body("ball", 50, Rules::ITEM);
    ball->setLinearVelocity(10, 0);
    Steps(5);
    EXPECT_FALSE(ball->getBody()->IsEnabled());
    const float frozenAt = ball->getPosition().x;
    Steps(5);
    EXPECT_FLOAT_EQ(ball->getPosition().x, frozenAt);
}

/// Deletes its owner's body when a contact begins, as a game reaction may.
class SelfRemovingBody : public RecordingBody
{
public:
    using RecordingBody::RecordingBody;
    void onCollisionBegins(PhysicalBaseObject* other, Point2D<float>& position,
                           bool facing) override
    {
        RecordingBody::onCollisionBegins(other, position, facing);
        GetOwner()->SetPhysicalObject(nullptr, false);
    }
};

TEST_F(PhysicalWorldTest, ABodyDeletedFromInsideItsContactEventIsDestroyedAfterTheStep)
{
    GameObject* wall = Place("wall", 60, 0, 100, 100);
    Attach(wall, Rules::DECOR);
    GameObject* crate = Place("crate", 0, 0, 100, 100);
    crate->SetPhysicalObject(
        std::make_unique<SelfRemovingBody>(&m_world, crate, Rules::MONSTER, m_log), false);
    crate->GetPhysicalObject()->setLinearVelocity(1, 0);
    Steps(3);
    EXPECT_EQ(crate->GetPhysicalObject(), nullptr);
    // The wall hears of the contact only when the crate's body still exists at its turn.
    ASSERT_FALSE(m_log.empty());
    EXPECT_EQ(Count("crate begins wall 1") + Count("crate begins wall 0"), 1);
    EXPECT_EQ(Count("wall ends crate 0") + Count("wall ends crate 1"), 0);
}

}  // namespace
