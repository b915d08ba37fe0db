#include "Game/Helpers/VisualObject.h"
#include "Game/Objects/GameObject.h"
#include "Game/ObjectsSub/Anchors/AnchorBase.h"
#include "Game/ObjectsSub/Physical/PhysicalObject.h"
#include "Modules/PathFinding/PFWorld.h"
#include "Utils/Point2D.h"
#include "support/PhysicsWorld.h"

#include "ferrix/scene/CEmptySceneNode.h"

#include <box2d/b2_body.h>
#include <gtest/gtest.h>

namespace
{

/// A movable object (not static).
class Mover : public GameObject
{
public:
    Mover() : GameObject(GO_OTHER) {}
};

/// A mover whose position is never validated (as a walking character's), held on the floors or
/// not.
class UncheckedMover : public Mover
{
public:
    int IsValidatingFloorPosition() const override { return 2; }
    bool IsHeldOnFloors() const override { return m_held; }
    bool m_held = true;
};

class GameObjectSubObjectsTest : public PhysicsWorld
{
protected:
    Mover* MakeMover(const char* name = "mover") { return Place<Mover>(name, 0, 0, 100, 100); }
    /// Gives owner a visual around an empty node; the node, not owned.
    ferrix::scene::ISceneNode* GiveVisual(GameObject* owner)
    {
        boost::intrusive_ptr<ferrix::scene::ISceneNode> node(new ferrix::scene::CEmptySceneNode(-1),
                                                             false);
        owner->SetVisualObject(std::make_unique<VisualObject>(owner, node));
        return node.get();
    }
    PhysicalObject* GiveBody(GameObject* owner)
    {
        owner->SetPhysicalObject(
            std::make_unique<PhysicalObject>(&m_world, owner, CollisionRules::MONSTER), false);
        return owner->GetPhysicalObject();
    }
};

TEST_F(GameObjectSubObjectsTest, AVisualThatCannotLoadLeavesTheCurrentOne)
{
    Mover* mover = MakeMover();
    ferrix::scene::ISceneNode* node = GiveVisual(mover);
    EXPECT_FALSE(mover->PlayVisualClip("open", false)) << "a visual without clips plays none";
    // No scene manager runs here, so no file produces a node.
    mover->SetVisualObject("barrel.dae", nullptr, false);
    ASSERT_NE(mover->GetVisualObject(), nullptr);
    EXPECT_EQ(mover->GetVisualObject()->GetSceneNode(), node);
    mover->SetVisualObject("barrel.dae", nullptr, true);
    EXPECT_EQ(mover->GetVisualObject()->GetSceneNode(), node);
    mover->SetVisualObject(nullptr, nullptr, true);
    EXPECT_EQ(mover->GetVisualObject(), nullptr) << "no file: no visual";
}

TEST_F(GameObjectSubObjectsTest, TheBodyMovesTheObjectOnlyBeyondOneUnit)
{
    Mover* mover = MakeMover();
    PhysicalObject* body = GiveBody(mover);
    struct Case
    {
        float offset;
        float objectX;
    };
    for (const Case& c : {Case{0.5f, 0.0f}, Case{5.0f, 5.0f}})
    {
        mover->SetPosition({0, 0, 0}, true);
        body->setPosition(c.offset, c.offset);
        body->wakeUp();
        mover->UpdateSubObjects();
        EXPECT_FLOAT_EQ(mover->GetPosition().x, c.objectX) << c.offset;
        EXPECT_FLOAT_EQ(body->getPosition().x, c.objectX) << "the body follows the object";
    }
}

TEST_F(GameObjectSubObjectsTest, AStepFromAFloorOntoNoneIsTakenBackFromAnObjectHeldOnFloors)
{
    // One floor from 0 to 400 in x and y in place of the open floor.
    Singleton<PFWorld>::s_inst.Flush();
    (void)m_openFloor.Room("hall", {{"hall_floor", {{0, 0, 400, 400, 0, 100}}}});
    Singleton<PFWorld>::s_inst.PostLoad();
    auto* mover = Place<UncheckedMover>("mover", 0, 0, 10, 10);
    PhysicalObject* body = GiveBody(mover);
    struct Case
    {
        const char* what;
        bool held;
        Point2D<float> from;
        Point2D<float> to;
        Point2D<float> end;
    };
    const Case cases[] = {
        {"straight off the floor: taken back", true, {350, 200}, {450, 200}, {350, 200}},
        {"off the east edge, slanting: slides north", true, {350, 200}, {450, 260}, {350, 260}},
        {"off the north edge, slanting: slides east", true, {200, 350}, {260, 450}, {260, 350}},
        {"off at the corner: taken back", true, {350, 350}, {450, 450}, {350, 350}},
        {"along the floor", true, {350, 200}, {390, 240}, {390, 240}},
        {"beside the floors, onto none: it may walk back",
         true,
         {500, 200},
         {550, 200},
         {550, 200}},
        {"from beside the floors onto one", true, {450, 200}, {350, 200}, {350, 200}},
        {"not held (an online copy): off the floor", false, {350, 200}, {450, 200}, {450, 200}},
    };
    for (const Case& c : cases)
    {
        mover->m_held = c.held;
        mover->SetPosition({c.from.x, c.from.y, 0}, true);
        body->setPosition(c.to.x, c.to.y);
        body->wakeUp();
        mover->Update();
        EXPECT_FLOAT_EQ(mover->GetPosition().x, c.end.x) << c.what;
        EXPECT_FLOAT_EQ(mover->GetPosition().y, c.end.y) << c.what;
        EXPECT_FLOAT_EQ(body->getPosition().x, c.end.x) << c.what << ": the body follows";
        EXPECT_FLOAT_EQ(body->getPosition().y, c.end.y) << c.what << ": the body follows";
    }
}

TEST_F(GameObjectSubObjectsTest, TheBodyIsDrivenTowardADestinationBeyond20Units)
{
    Mover* mover = MakeMover();
    PhysicalObject* body = GiveBody(mover);
    struct Case
    {
        float distance;
        float velocityY;
    };
    for (const Case& c : {Case{15, 0.0f}, Case{25, 4.0f}})
    {
        mover->SetPosition({0, 0, 0}, false);
        mover->SetDestination({0, c.distance, 0});
        body->setLinearVelocity(0, 1);
        mover->UpdateSubObjects();
        EXPECT_FLOAT_EQ(body->getBody()->GetLinearVelocity().y, c.velocityY) << c.distance;
        EXPECT_FLOAT_EQ(body->getPosition().y, 0.0f) << c.distance;
    }
}

TEST_F(GameObjectSubObjectsTest, PositionRotationAndScaleReachTheVisualAndTheAnchor)
{
    Mover* mover = MakeMover();
    ferrix::scene::ISceneNode* node = GiveVisual(mover);
    mover->SetCameraAnchorObject(std::make_unique<AnchorBase>(mover, AnchorBase::AnchorType));
    mover->SetPosition({10, 20, 30}, true);
    EXPECT_EQ(mover->GetCameraAnchorPosition(), Point3D<float>(10, 20, 30));
    EXPECT_EQ(Point3D<float>(node->getPosition()), Point3D<float>(10, 20, 30));
    mover->SetScale({2, 2, 2});
    mover->UpdateSubObjects();
    EXPECT_EQ(Point3D<float>(node->getScale()), Point3D<float>(2, 2, 2));

    mover->SetCameraAnchorObject(nullptr);
    EXPECT_EQ(mover->GetCameraAnchorPosition(), Point3D<float>(10, 20, 0))
        << "the update put the object on the floor";
}

TEST_F(GameObjectSubObjectsTest, DisablingCollisionsSwitchesTheFilterAndTheObstacle)
{
    Mover* mover = MakeMover();
    PhysicalObject* body = GiveBody(mover);
    mover->DisableCollisions();
    EXPECT_TRUE(body->isFilterDisabled());
    mover->EnableCollisions();
    EXPECT_FALSE(body->isFilterDisabled());
}

}  // namespace
