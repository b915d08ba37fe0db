#include "Game/Objects/GameObject.h"
#include "Game/ObjectsSub/Physical/PhysicalObject.h"
#include "support/PhysicsWorld.h"

#include <box2d/b2_body.h>
#include <gtest/gtest.h>

#include <cmath>

namespace
{

/// A movable object whose turning speed and physics policy the test sets.
class Walker : public GameObject
{
public:
    Walker() : GameObject(GO_OTHER) {}
    float GetRotationSpeed() const override { return m_rotationSpeed; }
    bool IsUpdatingPositionFromPhysics() const override { return m_fromPhysics; }
    float m_rotationSpeed = -1.0f;
    bool m_fromPhysics = true;
};

class GameObjectMovementTest : public PhysicsWorld
{
protected:
    GameObjectMovementTest() { Singleton<Application>::s_inst.m_dt = 16; }
    ~GameObjectMovementTest() override { Singleton<Application>::s_inst.m_dt = 0; }
    Walker* MakeWalker(const char* name = "walker") { return Place<Walker>(name, 0, 0, 100, 100); }
};

TEST_F(GameObjectMovementTest, ADestinationWithin80UnitsOnTheGroundIsReached)
{
    Walker* walker = MakeWalker();
    struct Case
    {
        Point3D<float> destination;
        bool reached;
    };
    for (const Case& c : {Case{{79, 0, 500}, true}, Case{{0, -79.9f, 0}, true},
                          Case{{80, 0, 0}, false}, Case{{57, 57, 0}, false}})
    {
        walker->SetDestination(c.destination);
        EXPECT_EQ(walker->IsAtDestination(), c.reached)
            << c.destination.x << "," << c.destination.y << "," << c.destination.z;
    }
}

TEST_F(GameObjectMovementTest, PathToKeepsAPathWhoseGoalIsNearTheNewPoint)
{
    Walker* walker = MakeWalker();
    walker->PathTo({1000, 0, 0});
    ASSERT_TRUE(walker->m_pfObject.HasPath());
    EXPECT_EQ(walker->m_pfObject.m_lastSearchLimit, PFObject::DEFAULT_PATH_LIMIT);
    walker->PathTo({1150, 0, 0});
    EXPECT_EQ(walker->m_pfObject.GetGoal(), Point3D<float>(1000, 0, 0)) << "150 units: kept";
    walker->PathTo({1250, 0, 0});
    EXPECT_EQ(walker->m_pfObject.GetGoal(), Point3D<float>(1250, 0, 0)) << "250 units: new";

    GameObject* statue = Place("statue", 0, 0, 100, 100);
    ASSERT_TRUE(statue->IsStatic());
    statue->PathTo({500, 0, 0});
    EXPECT_FALSE(statue->m_pfObject.HasPath());
}

TEST_F(GameObjectMovementTest, HeadingsAndLookingSetTheTargetYaw)
{
    Walker* walker = MakeWalker();
    walker->SetRotation({0, 0, 1.0f});
    walker->SetHeadingDirection({0.005f, 0.005f, 0}, true);
    EXPECT_FALSE(walker->IsHeadingValid());
    EXPECT_FLOAT_EQ(walker->GetTargetYaw(), 1.0f);

    walker->SetHeadingDirection({3, 4, 0}, true);
    EXPECT_TRUE(walker->IsHeadingValid());
    EXPECT_EQ(walker->GetHeading(), Point3D<float>(0.6f, 0.8f, 0));
    EXPECT_NEAR(walker->GetTargetYaw(), 3.14159265f - std::atan(0.75f), 1e-5f);

    walker->LookAt(walker->GetPosition());
    EXPECT_NEAR(walker->GetTargetYaw(), 2.498f, 1e-3f) << "its own position changes nothing";

    // Each yaw faces its ground vector (sin θ, −cos θ).
    struct Case
    {
        Point3D<float> point;
        float yaw;
    };
    for (const Case& c :
         {Case{{0, -10, 0}, 0.0f}, Case{{10, 0, 0}, 1.5707964f}, Case{{-10, 0, 0}, 4.712389f},
          Case{{10, 10, 0}, 2.3561945f}, Case{{-10, 10, 0}, -2.3561945f}})
    {
        walker->LookAt(c.point);
        EXPECT_NEAR(walker->GetTargetYaw(), c.yaw, 1e-5f) << c.point.x << "," << c.point.y;
        walker->UpdateRotation();
        Point3D<float> look;
        walker->GetLookAtVec(look);
        EXPECT_GT(look.dot(c.point), 0.0f);
    }
}

TEST_F(GameObjectMovementTest, TurningTakesTheShortWayAtTheRotationSpeed)
{
    Walker* walker = MakeWalker();
    walker->m_rotationSpeed = 0.5f;  // 2π radians per second
    Singleton<Application>::s_inst.m_dt = 100;
    walker->SetRotation({0, 0, 0});
    walker->LookAt(Point3D<float>(-10, 0, 0));  // 3π/2 up, or π/2 down
    walker->UpdateRotation();
    EXPECT_NEAR(walker->GetRotation().z, -0.6283185f, 1e-5f);
    EXPECT_EQ(walker->GetTurnDirection(), 0);
    walker->UpdateRotation();
    walker->UpdateRotation();
    EXPECT_NEAR(walker->GetRotation().z, 4.712389f, 1e-5f) << "the last step lands on the target";

    walker->m_rotationSpeed = -1.0f;
    walker->LookAt(Point3D<float>(0, -10, 0));
    walker->UpdateRotation();
    EXPECT_FLOAT_EQ(walker->GetRotation().z, 0.0f) << "negative speed turns at once";
}

TEST_F(GameObjectMovementTest, AWalkerDrivenByItsBodyStopsWithin80UnitsOfItsDestination)
{
    Walker* walker = MakeWalker();
    walker->SetPhysicalObject(
        std::make_unique<PhysicalObject>(&m_world, walker, CollisionRules::MONSTER), false);
    walker->SetDestination({600, 0, 0});
    int updates = 0;
    bool walked = false;
    do
    {
        walker->Update();
        walked = walked || (walker->m_pfObject.m_flags & PFObject::PFO_AVOID_OBSTACLES) != 0;
        m_world.update();
        ++updates;
    } while (walker->IsMoving() && updates < 200);
    EXPECT_TRUE(walked);
    EXPECT_FALSE(walker->IsMoving());
    EXPECT_FALSE(walker->IsHeadingValid());
    EXPECT_EQ(walker->m_pfObject.m_flags & PFObject::PFO_AVOID_OBSTACLES, 0u);
    // 400 units per second: some 520 units at 6.4 per 16 ms update.
    EXPECT_NEAR(updates, 82, 2);
    EXPECT_LT(600 - walker->GetPosition().x, 80.0f);
    EXPECT_GT(600 - walker->GetPosition().x, 70.0f);
    EXPECT_EQ(walker->GetDestination(), walker->GetPosition());
    EXPECT_FALSE(walker->GetPhysicalObject()->isAwake()) << "the body sleeps where it stopped";
    EXPECT_FLOAT_EQ(walker->GetPhysicalObject()->getPosition().x, walker->GetPosition().x);
}

TEST_F(GameObjectMovementTest, StopLeavesTheBodyOfAnObjectNotMovedByPhysics)
{
    Walker* walker = MakeWalker();
    walker->SetPhysicalObject(
        std::make_unique<PhysicalObject>(&m_world, walker, CollisionRules::MONSTER), false);
    walker->m_fromPhysics = false;
    PhysicalObject* body = walker->GetPhysicalObject();
    body->setLinearVelocity(3, 0);
    walker->Stop();
    EXPECT_TRUE(body->isAwake());
    EXPECT_FLOAT_EQ(body->getBody()->GetLinearVelocity().x, 3.0f);
    walker->m_fromPhysics = true;
    walker->Stop();
    EXPECT_FALSE(body->isAwake());
    EXPECT_FLOAT_EQ(body->getBody()->GetLinearVelocity().x, 0.0f);
}

}  // namespace
