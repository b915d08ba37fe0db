// Agents kept on usable floor, directions turned along the floor's border, and obstacles.
#include "Modules/PathFinding/PFObject.h"
#include "Modules/PathFinding/PFWorld.h"
#include "support/NavigationScene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using testing_support::NavigationScene;

class PFWorldAgentsTest : public ::testing::Test
{
protected:
    PFWorldAgentsTest()
    {
        // Ground at 0 from x 0 to 1000, a ledge at 150 and a step at 60 beyond it, and a pool.
        ferrix::scene::ISceneNode* model = m_scene.Model();
        m_scene.AddFloor(model, "floor_ground", {{0, 0, 1000, 200, 0, 200}});
        m_scene.AddFloor(model, "floor_ledge", {{0, 200, 400, 400, 150, 200}});
        m_scene.AddFloor(model, "floor_step", {{400, 200, 800, 400, 60, 200}});
        m_scene.AddFloor(model, "floor_pool", {{0, -200, 400, 0, -20, 200}}, "floortypes=water");
        EXPECT_NE(m_world.LoadRoom(model, 0, "yard"), nullptr);
        m_world.PostLoad();
    }
    void Place(PFObject& agent, const Point3D<float>& at, float size = 10)
    {
        m_world.InitObject(agent, false, at, size, nullptr);
    }

    PFWorld& m_world = Singleton<PFWorld>::s_inst;
    NavigationScene m_scene;
};

TEST_F(PFWorldAgentsTest, MovesOntoFloorsTheAgentMayNotUseAreHeldBack)
{
    struct Case
    {
        const char* what;
        Point3D<float> to;
        bool swimming;
        bool warmUp;
        bool result;
        Point3D<float> after;
    };
    const Case cases[] = {
        {"along the ground", {300, 150, 7}, false, false, true, {300, 150, 0}},
        {"up a step of 60", {500, 250, 0}, false, false, true, {500, 250, 60}},
        {"up a ledge of 150", {300, 250, 0}, false, false, true, {300, 100, 0}},
        {"up the ledge while warming up", {300, 250, 0}, false, true, true, {300, 250, 150}},
        {"into water without swimming", {300, -100, 0}, false, false, true, {300, 100, 0}},
        {"into water swimming", {300, -100, 0}, true, false, true, {300, -100, -20}},
        {"off every floor", {1300, 100, 0}, false, false, false, {300, 100, 0}},
    };
    for (const Case& c : cases)
    {
        PFObject agent;
        agent.SetSwimming(c.swimming);
        Place(agent, {300, 100, 0});
        m_world.SetWarmUp(c.warmUp);
        Point3D<float> position = c.to;
        EXPECT_EQ(m_world.ValidatePosition(position, &agent), c.result) << c.what;
        m_world.SetWarmUp(false);
        EXPECT_EQ(position, c.after) << c.what;
        EXPECT_EQ(agent.m_position, c.after) << c.what;
    }
    Point3D<float> free(500, 300, 900);
    EXPECT_TRUE(m_world.ValidatePosition(free, nullptr));
    EXPECT_EQ(free, Point3D<float>(500, 300, 60)) << "without agent: the first floor's height";
}

TEST_F(PFWorldAgentsTest, ADirectionOffTheFloorSlidesAlongTheBorderAtTheSameSpeed)
{
    // Heading south-east from near the south edge of the ground: water only when allowed; off
    // the floor the direction turns east along the crossed border, or is refused when no floor
    // lies 10 units along it.
    struct Case
    {
        const char* what;
        Point3D<float> at;
        Point3D<float> direction;
        unsigned long allowed;
        bool result;
        Point3D<float> after;
    };
    const Case cases[] = {
        {"onto the ground", {500, 100, 0}, {3, 4, 0}, 0, true, {3, 4, 0}},
        {"onto water, allowed", {300, 5, 0}, {0, -5, 0}, PFFloor::TYPE_WATER, true, {0, -5, 0}},
        {"off the south border", {650, 5, 0}, {3, -4, 0}, 0, true, {5, 0, 0}},
        {"off the east corner", {995, 5, 0}, {3, -4, 0}, 0, false, {3, -4, 0}},
    };
    for (const Case& c : cases)
    {
        Point3D<float> direction = c.direction;
        EXPECT_EQ(m_world.ValidateDirection(direction, c.at, 10, c.allowed), c.result) << c.what;
        EXPECT_NEAR(direction.x, c.after.x, 0.001f) << c.what;
        EXPECT_NEAR(direction.y, c.after.y, 0.001f) << c.what;
    }
}

class PFWorldObstaclesTest : public PFWorldAgentsTest
{
protected:
    /// An obstacle agent at (x, y) pushing with strength.
    void Obstacle(PFObject& o, float x, float y, float strength = 20)
    {
        Place(o, {x, y, 0}, 10);
        m_world.InitObstacle(o, true, 10, strength);
    }
    /// The agent walking east toward (900, 100).
    void Walker(PFObject& agent, float x = 500)
    {
        Place(agent, {x, 100, 0}, 10);
        agent.m_goal = {900, 100, 0};
        agent.m_flags |= PFObject::PFO_AVOID_OBSTACLES;
    }
};

TEST_F(PFWorldObstaclesTest, PushesBendTheDirectionAndSeveralTurnItByFiveDegrees)
{
    struct Case
    {
        const char* what;
        std::vector<Point3D<float>> obstacles;
        int pushing;
        float turnDeg;
    };
    const Case cases[] = {
        {"none", {}, 0, 0},
        {"one ahead to the north", {{520, 110, 0}}, 1, -1},
        {"two ahead on both sides", {{520, 110, 0}, {520, 95, 0}}, 2, 5},
        {"one beyond the goal", {{950, 100, 0}}, 0, 0},
        {"one behind", {{480, 100, 0}}, 1, 0},
        {"one on the agent's own spot", {{500, 100, 0}}, 0, 0},
    };
    for (const Case& c : cases)
    {
        std::vector<std::unique_ptr<PFObject>> obstacles;
        for (const Point3D<float>& at : c.obstacles)
        {
            obstacles.push_back(std::make_unique<PFObject>());
            Obstacle(*obstacles.back(), at.x, at.y);
        }
        PFObject agent;
        Walker(agent);
        Point3D<float> force;
        EXPECT_EQ(m_world._CalcObstaclesForce(agent, force, nullptr), c.pushing) << c.what;
        EXPECT_FALSE(std::isnan(force.x) || std::isnan(force.y)) << c.what;
        Point3D<float> shown;
        EXPECT_EQ(m_world.DBG_ObstacleInfo(agent, shown), c.pushing) << c.what;
        EXPECT_EQ(shown, force) << c.what;
        Point3D<float> direction(10, 0, 0);
        m_world.AvoidObstacles(agent, direction);
        const float turnDeg = std::atan2(direction.y, direction.x) * 180.0f / 3.14159265f;
        if (c.turnDeg >= 0)
        {
            EXPECT_NEAR(std::fabs(turnDeg), c.turnDeg, 0.01f) << c.what;
        }
        else
        {
            EXPECT_LT(turnDeg, -1.0f) << c.what << ": bent south, away from the obstacle";
        }
    }
    EXPECT_EQ(m_world.DBG_ObstaclesInfo(), 0u) << "destroyed obstacles leave their lists";
}

TEST_F(PFWorldObstaclesTest, OnlyObstaclesWhoseBodiesCanMeetTheAgentsPush)
{
    // Owners stand for game objects; the filter lets a ghost's body meet nothing.
    static const int solid = 0;
    static const int ghost = 0;
    const PFWorld::BodyFilter filter = [](const void* owner, const void* other)
    { return owner != &ghost && other != &ghost; };
    struct Case
    {
        const char* what;
        const void* agentOwner;
        const void* obstacleOwner;
        PFWorld::BodyFilter filter;
        int pushing;
    };
    const Case cases[] = {
        {"two bodies that collide", &solid, &solid, filter, 1},
        {"an obstacle the agent passes through", &solid, &ghost, filter, 0},
        {"an agent that passes through the obstacle", &ghost, &solid, filter, 0},
        {"an obstacle without owner", &solid, nullptr, filter, 1},
        {"an agent without owner", nullptr, &ghost, filter, 1},
        {"no filter given", &solid, &ghost, nullptr, 1},
    };
    for (const Case& c : cases)
    {
        PFObject o;
        Obstacle(o, 520, 110);
        o.m_owner = c.obstacleOwner;
        PFObject agent;
        m_world.InitObject(agent, false, {500, 100, 0}, 10, c.agentOwner);
        agent.m_goal = {900, 100, 0};
        m_world.SetBodyFilter(c.filter);
        Point3D<float> force;
        EXPECT_EQ(m_world._CalcObstaclesForce(agent, force, nullptr), c.pushing) << c.what;
    }
    // The filter goes with the level: the next one sets its own.
    m_world.SetBodyFilter(filter);
    m_world.Flush();
    ASSERT_NE(m_scene.Room("next", {{"floor_ground", {{0, 0, 1000, 200, 0, 200}}}}), nullptr);
    PFObject o;
    Obstacle(o, 520, 110);
    o.m_owner = &ghost;
    PFObject agent;
    Walker(agent);
    agent.m_owner = &solid;
    Point3D<float> force;
    EXPECT_EQ(m_world._CalcObstaclesForce(agent, force, nullptr), 1);
}

TEST_F(PFWorldObstaclesTest, FreeHeightAgentsKeepTheirHeightAndAvoidNothing)
{
    PFObject o;
    Obstacle(o, 520, 110);
    PFObject agent;
    m_world.InitObject(agent, true, {500, 100, 77}, 0.5f, nullptr);
    EXPECT_EQ(agent.m_position, Point3D<float>(500, 100, 77));
    EXPECT_EQ(agent.m_size, 1.0f) << "never below 1";
    agent.m_flags |= PFObject::PFO_AVOID_OBSTACLES;
    agent.m_goal = {900, 100, 0};
    Point3D<float> direction(10, 0, 0);
    m_world.AvoidObstacles(agent, direction);
    EXPECT_EQ(direction, Point3D<float>(10, 0, 0));
}

TEST_F(PFWorldObstaclesTest, ObstaclesFollowTheirFloorAndStrengthZeroUnlistsThem)
{
    PFObject o;
    Obstacle(o, 300, 100);
    EXPECT_EQ(m_world.DBG_ObstaclesInfo(), 1u);
    EXPECT_TRUE(o.m_flags & PFObject::PFO_IS_OBSTACLE);
    Point3D<float> step(500, 250, 0);
    ASSERT_TRUE(m_world.ValidatePosition(step, &o));
    EXPECT_EQ(o.m_floor->m_name, "floor_step");
    PFObject agent;
    Place(agent, {520, 260, 60}, 10);
    agent.m_goal = {700, 300, 60};
    Point3D<float> force;
    EXPECT_EQ(m_world._CalcObstaclesForce(agent, force, nullptr), 1) << "listed on its new floor";
    m_world.InitObstacle(o, true, 10, 0);
    EXPECT_EQ(m_world.DBG_ObstaclesInfo(), 0u);
    EXPECT_FALSE(o.m_flags & PFObject::PFO_IS_OBSTACLE);
    EXPECT_EQ(o.m_obstacleRadius, 0.0f);
}

TEST_F(PFWorldObstaclesTest, ADeadEndMarksTheFloorUnderTheAgent)
{
    PFObject door;
    Place(door, {500, 300, 0});
    m_world.FlagFloorAsDeadEnd(door, true);
    EXPECT_EQ(door.m_floor->m_linkFlags & PFFloor::LINK_DEAD_END, PFFloor::LINK_DEAD_END);
    m_world.FlagFloorAsDeadEnd(door, false);
    EXPECT_EQ(door.m_floor->m_linkFlags & PFFloor::LINK_DEAD_END, 0u);
    PFObject nowhere;
    m_world.FlagFloorAsDeadEnd(nowhere, true);
    EXPECT_EQ(nowhere.m_floor, nullptr);
}

TEST_F(PFWorldObstaclesTest, AgentsOutlivingTheWorldForgetItsFloorsAndPaths)
{
    PFObject agent;
    Place(agent, {100, 100, 0});
    m_world.InitObstacle(agent, true, 10, 5);
    ASSERT_TRUE(m_world.FindPath(agent, {900, 150, 0}, 1000));
    m_world.Flush();
    Point3D<float> target;
    EXPECT_FALSE(m_world.MovePath(agent, target));
    EXPECT_EQ(agent.m_floor, nullptr);
    EXPECT_FALSE(agent.HasPath());
}

}  // namespace
