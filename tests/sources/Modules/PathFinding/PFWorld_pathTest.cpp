// Path searches and walks over floors laid out as in the sample crypt: an L-shaped corridor, two
// rooms joined by a narrow door, and a corridor across water.
#include "Modules/PathFinding/PFObject.h"
#include "Modules/PathFinding/PFWorld.h"
#include "support/NavigationScene.h"

#include "ferrix/debugger/CDebugger.h"
#include "ferrix/os/IRealTimeClock.h"
#include "ferrix/os/Timer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <vector>

namespace
{

using testing_support::FloorRect;
using testing_support::NavigationScene;

/// The L: a corridor along x, 200 wide, turning north at its end.
const std::vector<FloorRect> L_CORRIDOR = {{0, 0, 1000, 200, 0, 200},
                                           {800, 200, 1000, 1000, 0, 200}};

class PFWorldPathTest : public ::testing::Test
{
protected:
    void Place(PFObject& agent, const Point3D<float>& at, float size)
    {
        m_world.InitObject(agent, false, at, size, nullptr);
    }
    /// Steps the agent toward MovePath's point, step units a frame, as a game object does: the
    /// direction through ValidateDirection, the new position through ValidatePosition. The
    /// positions walked, until it stands on its goal (or after 500 frames).
    std::vector<Point3D<float>> Walk(PFObject& agent, float step)
    {
        std::vector<Point3D<float>> walked;
        // Past the last leg the agent heads for the point MovePath gave last: the goal.
        Point3D<float> target = agent.m_position;
        for (int frame = 0; frame < 500; ++frame)
        {
            if (agent.HasPath())
            {
                (void)m_world.MovePath(agent, target);
            }
            Point3D<float> d = target - agent.m_position;
            d.z = 0;
            const float length = d.length();
            if (length < 0.5f)
            {
                break;
            }
            d = d * (std::min(step, length) / length);
            (void)m_world.ValidateDirection(d, agent);
            Point3D<float> next = agent.m_position + d;
            (void)m_world.ValidatePosition(next, &agent);
            walked.push_back(agent.m_position);
        }
        return walked;
    }
    /// Two rooms 40 apart joined by a door 40 wide (its sides 40 long).
    void Crypt()
    {
        ferrix::scene::ISceneNode* hall = m_scene.Model();
        m_scene.AddFloor(hall, "floor_hall", {{0, 0, 400, 400, 0, 200}});
        m_scene.AddFloor(hall, "floor_door", {{400, 200, 440, 400, 0, 40}});
        ASSERT_NE(m_world.LoadRoom(hall, 1, "hall"), nullptr);
        ASSERT_NE(m_scene.Room("throne", {{"floor_throne", {{440, 0, 840, 400, 0, 200}}}}),
                  nullptr);
        m_world.PostLoad();
    }

    PFWorld& m_world = Singleton<PFWorld>::s_inst;
    NavigationScene m_scene;
};

TEST_F(PFWorldPathTest, AnAgentWalksTheLShapedCorridorAroundTheCorner)
{
    ASSERT_NE(m_scene.Room("corridor", {{"floor_corridor", L_CORRIDOR}}), nullptr);
    m_world.PostLoad();
    PFObject agent;
    Place(agent, {50, 100, 40}, 50);
    EXPECT_EQ(agent.m_position, Point3D<float>(50, 100, 0)) << "placed on the floor";
    ASSERT_TRUE(m_world.FindPath(agent, {900, 950, 0}, PFObject::DEFAULT_PATH_LIMIT));
    EXPECT_GT(agent.m_path.size(), 2u);
    const std::vector<Point3D<float>> walked = Walk(agent, 20);
    ASSERT_FALSE(walked.empty());
    EXPECT_LT((walked.back() - Point3D<float>(900, 950, 0)).length(), 1.0f);
    for (const Point3D<float>& p : walked)
    {
        ASSERT_TRUE(p.y <= 200 || p.x >= 800) << "cut the corner at " << p.x << "," << p.y;
    }
    EXPECT_FALSE(agent.HasPath());
}

TEST_F(PFWorldPathTest, StartAndGoalInOneTriangleGiveOneStraightLeg)
{
    ASSERT_NE(m_scene.Room("corridor", {{"floor_corridor", L_CORRIDOR}}), nullptr);
    PFObject agent;
    Place(agent, {20, 10, 0}, 1);
    ASSERT_TRUE(m_world.FindPath(agent, {150, 50, 0}, 0));
    ASSERT_EQ(agent.m_path.size(), 1u);
    EXPECT_EQ(agent.m_path.front()->GetSource(), Point3D<float>(20, 10, 0));
    m_world.DropPath(agent);
    EXPECT_FALSE(agent.HasPath());
    EXPECT_EQ(agent.path_smoothIdx, 0u);
    EXPECT_EQ(agent.GetGoal(), agent.m_position);
    // The agent stands on the leg's source: the leg is walked at once, and the point to head
    // for is the goal.
    ASSERT_TRUE(m_world.FindPath(agent, {150, 50, 0}, 0));
    Point3D<float> target;
    EXPECT_FALSE(m_world.MovePath(agent, target));
    EXPECT_EQ(target, Point3D<float>(150, 50, 0));
    EXPECT_FALSE(agent.HasPath());
}

TEST_F(PFWorldPathTest, EverySearchIsTimedInItsOwnProfilingScope)
{
    ASSERT_NE(m_scene.Room("corridor", {{"floor_corridor", L_CORRIDOR}}), nullptr);
    ferrix::debugger::CDebugger debugger;
    debugger.init(nullptr);
    PFObject agent;
    Place(agent, {50, 100, 0}, 1);
    const unsigned before = debugger.getEventCount(ferrix::debugger::EEK_SCOPE);
    EXPECT_TRUE(m_world.FindPath(agent, {900, 950, 0}, 500));
    EXPECT_FALSE(m_world.FindPath(agent, {5000, 5000, 0}, 500)) << "off the floor";
    EXPECT_EQ(debugger.getEventCount(ferrix::debugger::EEK_SCOPE) - before, 2u);
    EXPECT_EQ(debugger.getEventDepth(), 0u) << "closed on every return";
}

TEST_F(PFWorldPathTest, SearchesOnOneWorldDoNotSeeEachOthersMarks)
{
    ASSERT_NE(m_scene.Room("corridor", {{"floor_corridor", L_CORRIDOR}}), nullptr);
    m_world.PostLoad();
    PFObject agent;
    Place(agent, {50, 100, 0}, 1);
    // The first leg is made afresh by each search; the graph's edges after it are compared.
    const auto graphEdges = [&agent]()
    { return std::vector<PFGInnerEdge*>(std::next(agent.m_path.begin()), agent.m_path.end()); };
    ASSERT_TRUE(m_world.FindPath(agent, {900, 950, 0}, PFObject::DEFAULT_PATH_LIMIT));
    ASSERT_GT(agent.m_path.size(), 2u);
    const std::vector<PFGInnerEdge*> first = graphEdges();
    PFObject other;
    Place(other, {900, 950, 0}, 1);
    ASSERT_TRUE(m_world.FindPath(other, {50, 100, 0}, PFObject::DEFAULT_PATH_LIMIT));
    for (int again = 0; again < 3; ++again)
    {
        ASSERT_TRUE(m_world.FindPath(agent, {900, 950, 0}, PFObject::DEFAULT_PATH_LIMIT)) << again;
        EXPECT_EQ(graphEdges(), first) << again;
    }
}

TEST_F(PFWorldPathTest, TheStepLimitBoundsTheSearchAndFailuresAreCached)
{
    ASSERT_NE(m_scene.Room("corridor", {{"floor_corridor", L_CORRIDOR}}), nullptr);
    m_world.PostLoad();
    PFObject agent;
    Place(agent, {50, 100, 0}, 1);
    struct Case
    {
        unsigned long limit;
        bool found;
        std::size_t cached;
    };
    const Case cases[] = {{0, false, 1}, {0, false, 1}, {3, false, 2}, {500, true, 2}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(m_world.FindPath(agent, {900, 950, 0}, c.limit), c.found) << c.limit;
        EXPECT_EQ(agent.HasPath(), c.found) << c.limit;
        EXPECT_EQ(agent.GetGoal(), Point3D<float>(900, 950, 0));
        EXPECT_EQ(m_world.GetFailCacheSize(), c.cached) << c.limit;
    }
    // The eleventh failure is cached as the others; the twelfth first empties the cache.
    for (unsigned long limit = 4; m_world.GetFailCacheSize() < 11; ++limit)
    {
        ASSERT_FALSE(m_world.FindPath(agent, {900, 950, 0}, limit));
    }
    EXPECT_FALSE(m_world.FindPath(agent, {900, 950, 0}, 1));
    EXPECT_EQ(m_world.GetFailCacheSize(), 1u);
    m_world.Flush();
    EXPECT_EQ(m_world.GetFailCacheSize(), 0u) << "the cache goes with the graph it points into";
}

TEST_F(PFWorldPathTest, OnlyAgentsNarrowerThanTheDoorPassIt)
{
    Crypt();
    struct Case
    {
        float size;
        bool found;
    };
    for (const Case& c : {Case{30, true}, Case{40, true}, Case{41, false}, Case{100, false}})
    {
        PFObject agent;
        Place(agent, {100, 300, 0}, c.size);
        EXPECT_EQ(m_world.FindPath(agent, {700, 300, 0}, 1000), c.found) << c.size;
        if (c.found)
        {
            Walk(agent, 15);
            EXPECT_LT((agent.m_position - Point3D<float>(700, 300, 0)).length(), 1.0f) << c.size;
        }
    }
}

TEST_F(PFWorldPathTest, WaterIsCrossedOnlyBySwimmersButMayHoldTheGoal)
{
    ferrix::scene::ISceneNode* model = m_scene.Model();
    m_scene.AddFloor(model, "floor_west", {{0, 0, 400, 200, 0, 200}});
    m_scene.AddFloor(model, "floor_pool", {{400, 0, 600, 200, 0, 200}}, "floortypes=water");
    m_scene.AddFloor(model, "floor_east", {{600, 0, 1000, 200, 0, 200}});
    ASSERT_NE(m_world.LoadRoom(model, 0, "bank"), nullptr);
    m_world.PostLoad();
    struct Case
    {
        // The goal at 520 has its nearest node amid the water; the one at 410 on its shore,
        // which is accepted as the goal whatever its floor.
        bool swimming;
        Point3D<float> goal;
        bool found;
    };
    const Case cases[] = {{true, {900, 100, 0}, true},
                          {false, {900, 100, 0}, false},
                          {false, {520, 150, 0}, false},
                          {false, {410, 120, 0}, true}};
    for (const Case& c : cases)
    {
        PFObject agent;
        agent.SetSwimming(c.swimming);
        Place(agent, {50, 100, 0}, 1);
        EXPECT_EQ(m_world.FindPath(agent, c.goal, 1000), c.found) << c.swimming << c.goal.x;
    }
}

TEST_F(PFWorldPathTest, ALegHeadsForWhereTheStraightLineCrossesTheNextEdge)
{
    ASSERT_NE(m_scene.Room("corridor", {{"floor_corridor", {{0, 0, 1000, 200, 0, 200}}}}), nullptr);
    PFObject agent;
    Place(agent, {50, 100, 0}, 20);
    const Point3D<float> goal(950, 170, 0);
    ASSERT_TRUE(m_world.FindPath(agent, goal, 1000));
    const PFGInnerEdge* leg = agent.m_path.front();
    const Point3D<float> a = leg->GetSource(), b = leg->GetDestination();
    // On the line from the source to the goal: the cross product of the two ground vectors is 0.
    const float cross = (b.x - a.x) * (goal.y - a.y) - (b.y - a.y) * (goal.x - a.x);
    EXPECT_NEAR(cross, 0.0f, 1.0f) << b.x << "," << b.y;
    EXPECT_EQ(agent.m_waypointVec, Point3D<float>(b.x - a.x, b.y - a.y, 0));
    EXPECT_EQ(agent.path_smoothIdx, 1u);
}

/// A clock that moves on by a set step at every reading, so each search lasts one step.
class SteppingClock : public ferrix::os::IRealTimeClock
{
public:
    ferrix::core::u64 getMicroSeconds() const override { return m_now += m_step; }
    ferrix::core::u64 m_step = 0;

private:
    mutable ferrix::core::u64 m_now = 0;
};

TEST_F(PFWorldPathTest, TheSearchStatisticsAverageTheLastSearchesUntilTheWorldIsFlushed)
{
    ASSERT_NE(m_scene.Room("corridor", {{"floor_corridor", L_CORRIDOR}}), nullptr);
    m_world.PostLoad();
    SteppingClock clock;
    ferrix::os::Timer::setRealTimeClock(&clock);
    PFObject agent;
    Place(agent, {50, 100, 0}, 50);
    // Each case: searches of one duration (microseconds), then the mean of the kept ones.
    const struct
    {
        int searches;
        ferrix::core::u64 step;
        std::uint32_t mean;
    } cases[] = {
        {0, 0, 0},
        {1, 300, 300},
        {1, 900, 600},
        {static_cast<int>(PFWorld::SEARCH_STATS), 100, 100},
    };
    for (const auto& c : cases)
    {
        clock.m_step = c.step;
        for (int i = 0; i < c.searches; ++i)
        {
            ASSERT_TRUE(m_world.FindPath(agent, {900, 950, 0}, PFObject::DEFAULT_PATH_LIMIT));
        }
        EXPECT_EQ(m_world.DBG_SearchInfo(), c.mean) << c.searches << " of " << c.step;
    }
    m_world.Flush();
    EXPECT_EQ(m_world.DBG_SearchInfo(), 0u);
    ferrix::os::Timer::setRealTimeClock(nullptr);
}

}  // namespace

TEST_F(PFWorldPathTest, TheSearchKeepsItsPathsAcrossAGridOfEqualCells)
{
    // Many ways across a grid cost the same; which one the search takes is fixed by the order it
    // reads each node's edges in (ascending destination id) and by the open heap. Each case: the
    // goal from (30, 30), then the nodes the path's graph edges lead to.
    ASSERT_NE(m_scene.Room("grid", {{"floor_grid", {{0, 0, 600, 600, 0, 100}}}}), nullptr);
    m_world.PostLoad();
    struct Case
    {
        Point3D<float> goal;
        std::vector<Point3D<float>> nodes;
    };
    const Case cases[] = {
        {{570, 570, 0},
         {{150, 100, 0},
          {200, 150, 0},
          {250, 200, 0},
          {300, 250, 0},
          {350, 300, 0},
          {400, 350, 0},
          {450, 400, 0},
          {500, 450, 0},
          {550, 500, 0}}},
        {{570, 30, 0},
         {{150, 50, 0},
          {200, 50, 0},
          {250, 50, 0},
          {300, 50, 0},
          {350, 50, 0},
          {400, 50, 0},
          {450, 50, 0},
          {500, 50, 0},
          {550, 50, 0}}},
        {{330, 510, 0},
         {{50, 150, 0},
          {50, 200, 0},
          {100, 250, 0},
          {150, 300, 0},
          {200, 350, 0},
          {250, 400, 0},
          {300, 450, 0},
          {350, 500, 0}}},
    };
    for (const Case& c : cases)
    {
        PFObject agent;
        Place(agent, {30, 30, 0}, 1);
        ASSERT_TRUE(m_world.FindPath(agent, c.goal, 1000));
        std::vector<Point3D<float>> nodes;
        for (auto it = std::next(agent.m_path.begin()); it != agent.m_path.end(); ++it)
        {
            nodes.push_back((*it)->GetDestination());
        }
        EXPECT_EQ(nodes, c.nodes) << c.goal.x << "," << c.goal.y;
    }
}
