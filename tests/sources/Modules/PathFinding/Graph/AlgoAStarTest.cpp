// The graph search on a navigation world against a plain uniform-cost search written here with
// the graph's public queries, an ordered map for the marks and the standard heap: the same
// expansions in the same order, so the same paths, step limits and failures.
#include "Modules/PathFinding/Graph/AlgoAStar.h"

#include "Modules/PathFinding/PFObject.h"
#include "Modules/PathFinding/PFWorld.h"
#include "Modules/PathFinding/PathTests.h"
#include "support/NavigationScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <map>
#include <vector>

namespace
{

struct PlainResult
{
    bool found = false;
    std::vector<PFGInnerEdge*> path;
};

/// Expands the cheapest open record first, skips records of nodes reached more cheaply since,
/// stops the first time the goal is reached through a usable edge or after limit expansions.
PlainResult PlainSearch(const PFGInnerGraph& graph, PFGInnerNode* start, const PFInnerTest& test,
                        unsigned long limit)
{
    struct Record
    {
        PFGInnerEdge* edge;
        float cost;
        float priority;
    };
    const auto later = [](const Record& a, const Record& b) { return a.priority > b.priority; };
    std::map<unsigned long, std::pair<PFGInnerEdge*, float>> marks;
    marks[start->getID()] = {nullptr, 0.0f};
    std::vector<Record> open;
    PFGInnerNode* current = start;
    float g = 0.0f;
    while (!test(*current) && limit != 0)
    {
        std::vector<PFGInnerEdge*> edges;
        graph.getEdges(current->getID(), edges);
        for (PFGInnerEdge* e : edges)
        {
            PFGInnerNode* to = e->getToNode();
            const bool isGoal = test(*to);
            if (!isGoal && !(test.isValid(*e) && test.isValid(*to)))
            {
                continue;
            }
            const Record record{e, g + e->getWeight(), g + e->getWeight()};
            const auto known = marks.find(to->getID());
            if (known != marks.end() && known->second.second <= record.cost)
            {
                continue;
            }
            marks[to->getID()] = {e, record.cost};
            if (isGoal)
            {
                open.assign(1, record);
                break;
            }
            open.push_back(record);
            std::push_heap(open.begin(), open.end(), later);
        }
        if (--limit == 0)
        {
            break;
        }
        bool popped = false;
        while (!open.empty() && !popped)
        {
            std::pop_heap(open.begin(), open.end(), later);
            const Record next = open.back();
            open.pop_back();
            if (marks[next.edge->getToNode()->getID()].second < next.cost)
            {
                continue;
            }
            current = next.edge->getToNode();
            g = next.cost;
            popped = true;
        }
        if (!popped)
        {
            break;
        }
    }
    PlainResult result;
    result.found = test(*current);
    for (PFGInnerNode* at = current; result.found && at != start;)
    {
        PFGInnerEdge* e = marks[at->getID()].first;
        result.path.insert(result.path.begin(), e);
        at = e->getFromNode();
    }
    return result;
}

class AlgoAStarTest : public ::testing::Test
{
protected:
    /// A hall of 30 x 30 cells joined by a door 40 wide to a room whose far side is water.
    void SetUp() override
    {
        ferrix::scene::ISceneNode* model = m_scene.Model();
        m_scene.AddFloor(model, "floor_hall", {{0, 0, 1500, 1500, 0, 50}});
        m_scene.AddFloor(model, "floor_door", {{1500, 700, 1540, 900, 0, 40}});
        m_scene.AddFloor(model, "floor_room", {{1540, 0, 2340, 1500, 0, 100}});
        m_scene.AddFloor(model, "floor_pool", {{2340, 0, 2740, 1500, 0, 100}}, "floortypes=water");
        ASSERT_NE(m_world.LoadRoom(model, 0, "hall"), nullptr);
        m_world.PostLoad();
        ASSERT_NE(m_world.GetGraph(), nullptr);
    }

    PFWorld& m_world = Singleton<PFWorld>::s_inst;
    testing_support::NavigationScene m_scene;
};

TEST_F(AlgoAStarTest, ThePathsAreThoseOfAPlainUniformCostSearch)
{
    const PFGInnerGraph& graph = *m_world.GetGraph();
    const auto nodes = static_cast<unsigned long>(graph.getNodeCount());
    ASSERT_GT(nodes, 3000u);
    ASSERT_EQ(graph.getMaxNodeId(), nodes) << "ids count up from 1";
    PFObject walker, wide, swimmer;
    m_world.InitObject(walker, false, {100, 100, 0}, 1, nullptr);
    m_world.InitObject(wide, false, {100, 100, 0}, 41, nullptr);
    m_world.InitObject(swimmer, false, {100, 100, 0}, 1, nullptr);
    swimmer.SetSwimming(true);
    const PFObject* const agents[] = {&walker, &wide, &swimmer, nullptr};
    const unsigned long limits[] = {100000, 2000, 300, 25};
    int found = 0, failed = 0;
    sfc::math::graph::SearchMarks<PFGInnerEdge> marks;
    for (unsigned long i = 0; i < 160; ++i)
    {
        PFGInnerNode* start = graph.getNode(1 + i * 389 % nodes);
        PFGInnerNode* goal = graph.getNode(1 + (i * 2713 + 101) % nodes);
        ASSERT_NE(start, nullptr);
        ASSERT_NE(goal, nullptr);
        const PFObject* agent = agents[i % 4];
        const unsigned long limit = limits[i / 4 % 4];
        const PFInnerTest_Anonymous anonymous(goal);
        std::unique_ptr<PFInnerTest_Default> withAgent;
        if (agent != nullptr)
        {
            withAgent = std::make_unique<PFInnerTest_Default>(goal, *agent);
        }
        const PFInnerTest& test = agent != nullptr ? *withAgent : anonymous;
        const PlainResult expected = PlainSearch(graph, start, test, limit);
        sfc::math::graph::AlgoAStar<PFGInnerGraph, CairnIPhoneHeuristic> search(graph, marks);
        std::list<PFGInnerEdge*> path;
        const bool ok = agent != nullptr ? search.findNode(start->getID(), *withAgent, limit, &path)
                                         : search.findNode(start->getID(), anonymous, limit, &path);
        ASSERT_EQ(ok, expected.found) << "search " << i;
        EXPECT_EQ(std::vector<PFGInnerEdge*>(path.begin(), path.end()), expected.path)
            << "search " << i;
        ++(ok ? found : failed);
    }
    EXPECT_GT(found, 40) << "long searches are compared";
    EXPECT_GT(failed, 20) << "blocked and cut-off searches are compared";
}

}  // namespace
