#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/scene/IMetaTriangleSelector.h"
#include "ferrix/scene/ISceneCollisionManager.h"
#include "ferrix/scene/ITriangleSelector.h"
#include "scene/SceneTestSupport.h"
#include "scene/TriangleMeshSupport.h"
#include "support/video/RecordingDriver.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using ferrix::core::line3df;
using ferrix::core::position2di;
using ferrix::core::triangle3df;
using ferrix::core::vector3df;
using ferrix::scene::CSceneManager;
using ferrix::scene::ICameraSceneNode;
using ferrix::scene::ISceneCollisionManager;
using ferrix::scene::ITriangleSelector;
using testing_support::makeTriangleMesh;
using testing_support::RecordingDriver;
using testing_support::TestNode;

constexpr float COLLISION_EPS = 1e-3f;

/// A scene manager over a 480 x 320 null driver.
class CSceneCollisionManagerTest : public ::testing::Test
{
protected:
    CSceneCollisionManagerTest()
        : driver(new RecordingDriver(log, nullptr, ferrix::video::EDT_NULL, {480, 320})),
          smgr(new CSceneManager(driver, nullptr, nullptr, nullptr, nullptr)),
          collision(smgr->getSceneCollisionManager())
    {
    }
    ~CSceneCollisionManagerTest() override
    {
        smgr->drop();
        driver->drop();
    }

    /// An active camera at position looking at lookat, its matrices up to date.
    ICameraSceneNode* addCamera(const vector3df& position, const vector3df& lookat)
    {
        ICameraSceneNode* camera = smgr->addCameraSceneNode(nullptr, position, lookat);
        smgr->setActiveCamera(camera);
        camera->updateAbsolutePosition(false);
        (void)camera->onRegisterSceneNode();
        return camera;
    }

    /// A child of parent (null: the root) with the given id and a unit box at position.
    TestNode* addNode(ferrix::scene::ISceneNode* parent, ferrix::core::s32 id,
                      const vector3df& position)
    {
        const auto node = ferrix::adopt(new TestNode(id, position));
        (parent != nullptr ? parent : smgr->getRootSceneNode())->addChild(node.get());
        node->updateAbsolutePosition(false);
        return node.get();
    }

    boost::intrusive_ptr<ITriangleSelector> selectorOf(const std::vector<triangle3df>& triangles)
    {
        return ferrix::scene::createTriangleSelector(makeTriangleMesh(driver, triangles), nullptr,
                                                     false);
    }

    RecordingDriver::CallLog log;
    RecordingDriver* driver;
    CSceneManager* smgr;
    ISceneCollisionManager* collision;
};

void expectPointNear(const vector3df& a, const vector3df& b, float tolerance = COLLISION_EPS)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(CSceneCollisionManagerTest, ScreenRaysAndPositions)
{
    // Without a camera: the zero segment, (-1000, -1000) and nothing picked.
    EXPECT_EQ(collision->getRayFromScreenCoordinates({240, 160}, nullptr), line3df());
    EXPECT_EQ(collision->getScreenCoordinatesFrom3DPosition({0, 0, 5}, nullptr),
              position2di(-1000, -1000));
    addNode(nullptr, 1, {0, 0, 0});
    EXPECT_EQ(collision->getSceneNodeFromScreenCoordinatesBB({240, 160}, 0, false), nullptr);

    ICameraSceneNode* camera = addCamera({0, 0, 0}, {0, 0, 1});
    const line3df centre = collision->getRayFromScreenCoordinates({240, 160}, nullptr);
    expectPointNear(centre.start, {0, 0, 0});
    expectPointNear(centre.end, {0, 0, 3000}, 0.5f);
    EXPECT_EQ(collision->getScreenCoordinatesFrom3DPosition({0, 0, 50}, nullptr),
              position2di(240, 160));
    EXPECT_EQ(collision->getScreenCoordinatesFrom3DPosition({0, 0, -50}, camera),
              position2di(-10000, -10000));
    // The perspective ray always starts at the camera, and a point on a pixel's ray shows at
    // that pixel.
    for (const position2di pixel : {position2di(0, 0), position2di(400, 30), position2di(7, 300)})
    {
        const line3df ray = collision->getRayFromScreenCoordinates(pixel, nullptr);
        expectPointNear(ray.start, {0, 0, 0});
        const position2di back = collision->getScreenCoordinatesFrom3DPosition(
            ray.start + ray.getVector() * 0.1f, camera);
        EXPECT_NEAR(back.x, pixel.x, 1);
        EXPECT_NEAR(back.y, pixel.y, 1);
    }

    // An orthographic camera moves the start with the screen point.
    ferrix::core::matrix4 ortho;
    ortho[0] = 0.1f;
    ortho[5] = 0.1f;
    ortho[10] = 0.001f;
    camera->setProjectionMatrix(ortho, true);
    (void)camera->onRegisterSceneNode();
    const line3df a = collision->getRayFromScreenCoordinates({0, 160}, nullptr);
    const line3df b = collision->getRayFromScreenCoordinates({480, 160}, nullptr);
    EXPECT_NEAR(b.start.x - a.start.x, b.end.x - a.end.x, 0.01f);
    EXPECT_GT(std::fabs(b.start.x - a.start.x), 1.0f);
}

TEST_F(CSceneCollisionManagerTest, ScreenRaysFollowTheCameraBeforeItIsFirstDrawn)
{
    // Added to the scene and made active, never registered: the centre ray already runs from
    // the camera through its target, not from a frustum around the origin.
    ICameraSceneNode* camera = smgr->addCameraSceneNode(nullptr, {100, 50, 0}, {100, 50, 100});
    smgr->setActiveCamera(camera);
    line3df centre = collision->getRayFromScreenCoordinates({240, 160}, nullptr);
    expectPointNear(centre.start, {100, 50, 0});
    expectPointNear(centre.end, {100, 50, 3000}, 0.5f);

    // Moved and turned in the same frame: updateMatrices brings the rays along at once.
    camera->setPosition({-20, 0, 0});
    camera->setTarget({-20, 100, 0});
    camera->updateAbsolutePosition(false);
    camera->updateMatrices();
    centre = collision->getRayFromScreenCoordinates({240, 160}, nullptr);
    expectPointNear(centre.start, {-20, 0, 0});
    expectPointNear(centre.end, {-20, 3000, 0}, 0.5f);
    EXPECT_EQ(collision->getScreenCoordinatesFrom3DPosition({-20, 500, 0}, nullptr),
              position2di(240, 160));
}

TEST_F(CSceneCollisionManagerTest, PickingRules)
{
    const line3df ray(0, 0, -10, 0, 0, 100);
    // A visible child of a hidden node is never picked.
    TestNode* hidden = addNode(nullptr, 1, {0, 0, 5});
    addNode(hidden, 2, {0, 0, 1});
    hidden->setVisible(false);
    EXPECT_EQ(collision->getSceneNodeFromRayBB(ray, 0, false, nullptr), nullptr);

    // Of two boxes on the ray, the one whose farthest corner is nearer wins; a node rejected
    // by the mask or as a debug object still lets its children be picked.
    TestNode* near = addNode(nullptr, 4, {0, 0, 10});
    TestNode* far = addNode(nullptr, 8, {0, 0, 20});
    TestNode* farChild = addNode(far, 16, {0, 0, 5});
    EXPECT_EQ(collision->getSceneNodeFromRayBB(ray, 0, false, nullptr), near);
    EXPECT_EQ(collision->getSceneNodeFromRayBB(ray, 8, false, nullptr), far);
    EXPECT_EQ(collision->getSceneNodeFromRayBB(ray, 16, false, nullptr), farChild);
    near->setIsDebugObject(true);
    EXPECT_EQ(collision->getSceneNodeFromRayBB(ray, 0, true, nullptr), far);
    EXPECT_EQ(collision->getSceneNodeFromRayBB(ray, 0, false, nullptr), near);
    // The root passed in is never returned, and a ray beside every box picks nothing.
    EXPECT_EQ(collision->getSceneNodeFromRayBB(ray, 8, false, far), nullptr);
    EXPECT_EQ(collision->getSceneNodeFromRayBB(line3df(5, 5, -10, 5, 5, 100), 0, false, nullptr),
              nullptr);

    // Screen and camera picking take the same rule along the camera's line of sight.
    ICameraSceneNode* camera = addCamera({0, 0, -10}, {0, 0, 0});
    EXPECT_EQ(collision->getSceneNodeFromScreenCoordinatesBB({240, 160}, 0, false), near);
    EXPECT_EQ(collision->getSceneNodeFromCameraBB(camera, 8, false), far);
    EXPECT_EQ(collision->getSceneNodeFromCameraBB(nullptr, 0, false), nullptr);
}

TEST_F(CSceneCollisionManagerTest, CollisionPointIsTheNearestHitInsideTheRay)
{
    const triangle3df nearWall({-5, -5, 5}, {5, -5, 5}, {0, 5, 5});
    const triangle3df farWall({-5, -5, 8}, {5, -5, 8}, {0, 5, 8});
    const auto selector = selectorOf({farWall, nearWall});
    vector3df hit(7, 7, 7);
    triangle3df triangle;
    ASSERT_TRUE(
        collision->getCollisionPoint(line3df(0, 0, 0, 0, 0, 20), selector.get(), hit, triangle));
    expectPointNear(hit, {0, 0, 5});
    EXPECT_EQ(triangle, nearWall);
    // A ray ending exactly on the triangle does not hit it; outputs stay untouched.
    hit = vector3df(7, 7, 7);
    EXPECT_FALSE(
        collision->getCollisionPoint(line3df(0, 0, 0, 0, 0, 5), selector.get(), hit, triangle));
    EXPECT_EQ(hit, vector3df(7, 7, 7));
    EXPECT_FALSE(collision->getCollisionPoint(line3df(0, 0, 0, 0, 0, 20), nullptr, hit, triangle));

    // Walls far larger than the ray: every corner of the near one lies farther from the start
    // than the far hit, yet the near hit wins.
    const triangle3df bigNear({-50, -50, 5}, {50, -50, 5}, {0, 50, 5});
    const triangle3df bigFar({-50, -50, 8}, {50, -50, 8}, {0, 50, 8});
    ASSERT_TRUE(collision->getCollisionPoint(line3df(0, 0, 0, 0, 0, 20),
                                             selectorOf({bigFar, bigNear}).get(), hit, triangle));
    expectPointNear(hit, {0, 0, 5});
    EXPECT_EQ(triangle, bigNear);
}

TEST_F(CSceneCollisionManagerTest, MetaSelectorAnswersForEveryPart)
{
    // A zone of two parts: the far wall in the first, the near wall in the second.
    const triangle3df nearWall({-50, -50, 5}, {50, -50, 5}, {0, 50, 5});
    const triangle3df farWall({-50, -50, 8}, {50, -50, 8}, {0, 50, 8});
    const auto zone = ferrix::scene::createMetaTriangleSelector();
    ASSERT_TRUE(zone->addTriangleSelector(selectorOf({farWall})));
    ASSERT_TRUE(zone->addTriangleSelector(selectorOf({nearWall})));
    vector3df hit;
    triangle3df triangle;
    ASSERT_TRUE(
        collision->getCollisionPoint(line3df(0, 0, 0, 0, 0, 20), zone.get(), hit, triangle));
    expectPointNear(hit, {0, 0, 5});
    EXPECT_EQ(triangle, nearWall);

    bool falling = true;
    const vector3df stop = collision->getCollisionResultPosition(
        zone.get(), {0, 0, 0}, {1, 1, 1}, {0, 0, 10}, triangle, falling, 0.01f, {0, 0, 0});
    expectPointNear(stop, {0, 0, 3.99f});
    EXPECT_EQ(triangle, nearWall);
}

TEST_F(CSceneCollisionManagerTest, EllipsoidStopsAtAWallAndFallsWithoutGround)
{
    // A wall in the plane Z = 5 facing the origin (normal toward -Z).
    const triangle3df wall({-50, -50, 5}, {50, -50, 5}, {0, 50, 5});
    ASSERT_LT(wall.getNormal().z, 0.0f);
    const auto selector = selectorOf({wall});
    const vector3df one(1, 1, 1);
    const vector3df noGravity(0, 0, 0);
    triangle3df touched;
    bool falling = true;
    const vector3df stop = collision->getCollisionResultPosition(
        selector.get(), {0, 0, 0}, one, {0, 0, 10}, touched, falling, 0.01f, noGravity);
    expectPointNear(stop, {0, 0, 3.99f});
    EXPECT_EQ(touched, wall);
    EXPECT_FALSE(falling);

    // Moving away from the wall's back passes through it.
    triangle3df untouched(one, one, one);
    const vector3df through = collision->getCollisionResultPosition(
        selector.get(), {0, 0, 10}, one, {0, 0, -10}, untouched, falling, 0.01f, noGravity);
    expectPointNear(through, {0, 0, 0});
    EXPECT_EQ(untouched, triangle3df(one, one, one));

    // Nothing below: a fall of the whole gravity step.
    const vector3df fell = collision->getCollisionResultPosition(
        selector.get(), {0, 0, -20}, one, {0, 0, 0}, untouched, falling, 0.01f, {0, -10, 0});
    expectPointNear(fell, {0, -10, -20});
    EXPECT_TRUE(falling);

    // A zero radius component or no selector: the position back, outputs untouched.
    falling = true;
    EXPECT_EQ(
        collision->getCollisionResultPosition(selector.get(), {1, 2, 3}, {1, 0, 1}, {0, 0, 10},
                                              untouched, falling, 0.01f, noGravity),
        vector3df(1, 2, 3));
    EXPECT_EQ(collision->getCollisionResultPosition(nullptr, {1, 2, 3}, one, {0, 0, 10}, untouched,
                                                    falling, 0.01f, noGravity),
              vector3df(1, 2, 3));
    EXPECT_TRUE(falling);
    EXPECT_EQ(untouched, triangle3df(one, one, one));
}

TEST_F(CSceneCollisionManagerTest, EllipsoidSlidesAlongAWallAndStandsOnTheFloor)
{
    // A floor at Y = 0 facing up, and a diagonal push into a wall at Z = 5 while standing on
    // it: the push into the wall is removed, the movement along it stays.
    const triangle3df floor({-100, 0, -100}, {300, 0, -100}, {-100, 0, 300});
    const triangle3df wall({-50, -50, 5}, {50, -50, 5}, {0, 50, 5});
    ASSERT_GT(floor.getNormal().y, 0.0f);
    const auto selector = selectorOf({floor, wall});
    triangle3df touched;
    bool falling = true;
    const vector3df end = collision->getCollisionResultPosition(
        selector.get(), {0, 1.5f, 3.5f}, {1, 1, 1}, {6, 0, 6}, touched, falling, 0.01f, {0, -1, 0});
    EXPECT_FALSE(falling);
    EXPECT_EQ(touched, floor);
    EXPECT_NEAR(end.z, 3.99f, 0.02f);
    EXPECT_GT(end.x, 4.0f);
    EXPECT_NEAR(end.y, 1.01f, 0.02f);
}

TEST_F(CSceneCollisionManagerTest, EllipsoidSlidesOnThePlaneTangentAtTheContact)
{
    // A unit sphere pushed 4 along +Z meets an edge at Z = 3 lying 0.6 beside its path, first
    // at centre Z = 2.2 (0.6² + 0.8² = 1), where the contact normal is (−0.6, −0.8) in the
    // edge's cross-section, not the triangle's. Stopping 0.01 short and projecting the
    // destination (0, 0, 4) onto the plane tangent there leaves (−0.8688, 0.6516) still to go
    // from Z = 2.19: the end is 0.8688 to the side at Z = 2.8416.
    const triangle3df stepTop({-50, -0.6f, 3}, {50, -0.6f, 3}, {-50, -0.6f, 100});
    const triangle3df riserA({-50, -5, 3}, {50, -0.6f, 3}, {-50, -0.6f, 3});
    const triangle3df riserB({-50, -5, 3}, {50, -5, 3}, {50, -0.6f, 3});
    const triangle3df wallEndA({0.6f, -50, 3}, {50, 50, 3}, {0.6f, 50, 3});
    const triangle3df wallEndB({0.6f, -50, 3}, {50, -50, 3}, {50, 50, 3});
    ASSERT_GT(stepTop.getNormal().y, 0.0f);
    for (const triangle3df* facing : {&riserA, &riserB, &wallEndA, &wallEndB})
    {
        ASSERT_LT(facing->getNormal().z, 0.0f);
    }
    const struct
    {
        const char* name;
        std::vector<triangle3df> triangles;
        vector3df expected;
    } cases[] = {
        // A step 0.4 high: the sphere climbs over its edge.
        {"step", {riserA, riserB, stepTop}, {0, 0.8688f, 2.8416f}},
        // The end of a wall: the sphere slides round it.
        {"wall end", {wallEndA, wallEndB}, {-0.8688f, 0, 2.8416f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        triangle3df touched;
        bool falling = true;
        const vector3df end = collision->getCollisionResultPosition(
            selectorOf(c.triangles).get(), {0, 0, 0}, {1, 1, 1}, {0, 0, 4}, touched, falling, 0.01f,
            {0, 0, 0});
        expectPointNear(end, c.expected);
    }
}

TEST_F(CSceneCollisionManagerTest, EllipsoidSlidesIntoACornerOfThreeWalls)
{
    // Pushed by (6, 8, 10) toward walls at X, Y and Z = 5: the Z wall stops Z first, the Y
    // wall then stops Y, and a third slide runs along X into the last wall. Each coordinate
    // ends one radius and the sliding value short of its wall.
    const triangle3df wallZ({-50, -50, 5}, {50, -50, 5}, {0, 50, 5});
    const triangle3df wallY({-50, 5, -50}, {0, 5, 50}, {50, 5, -50});
    const triangle3df wallX({5, -50, -50}, {5, 50, 0}, {5, -50, 50});
    ASSERT_LT(wallZ.getNormal().z, 0.0f);
    ASSERT_LT(wallY.getNormal().y, 0.0f);
    ASSERT_LT(wallX.getNormal().x, 0.0f);
    triangle3df touched;
    bool falling = true;
    const vector3df end = collision->getCollisionResultPosition(
        selectorOf({wallZ, wallY, wallX}).get(), {0, 0, 0}, {1, 1, 1}, {6, 8, 10}, touched, falling,
        0.01f, {0, 0, 0});
    expectPointNear(end, {3.99f, 3.99f, 3.99f}, 0.01f);
    EXPECT_EQ(touched, wallX);
}

}  // namespace
