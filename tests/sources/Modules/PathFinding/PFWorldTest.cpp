// The navigation world built from floor meshes laid out as a scene file lays them out.
#include "Modules/PathFinding/PFWorld.h"

#include "Modules/PathFinding/PFObject.h"
#include "support/NavigationScene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using testing_support::FloorRect;
using testing_support::NavigationScene;

class PFWorldTest : public ::testing::Test
{
protected:
    /// A crypt room of a low floor (0 to 400 in x and y, at height 0), a wall east of it (to
    /// 600, at 300) and a pool from poolX to 800 (at -50), loaded as room index.
    PFRoom* LowWallAndPool(float poolX, int index)
    {
        ferrix::scene::ISceneNode* model = m_scene.Model();
        m_scene.AddFloor(model, "floor_low", {{0, 0, 400, 400, 0, 200}});
        m_scene.AddFloor(model, "floor_wall", {{400, 0, 600, 400, 300, 200}}, "floortypes=wall");
        m_scene.AddFloor(model, "floor_pool", {{poolX, 0, 800, 400, -50, 200}},
                         "x=1\nfloortypes=water hole");
        return m_world.LoadRoom(model, index, "crypt");
    }

    PFWorld& m_world = Singleton<PFWorld>::s_inst;
    NavigationScene m_scene;
};

TEST_F(PFWorldTest, AGridFloorMakesOneNodePerInnerEdgeAndJoinsTheNodesOfEachTriangle)
{
    // 2 x 2 cells: 4 diagonals and 4 inner sides have floor on both sides; the 8 border sides
    // get no node. The 8 triangles hold 2, 2, 1, 3, 3, 1, 2, 2 nodes: 20 edges.
    PFRoom* room = m_scene.Room("hall", {{"floor_hall", {{0, 0, 200, 200, 0, 100}}}});
    ASSERT_NE(room, nullptr);
    ASSERT_EQ(room->m_floors.size(), 1u);
    EXPECT_EQ(room->m_floors[0]->GetNodeCount(), 8u);
    EXPECT_EQ(m_world.GetGraph()->DBG_GetMemUsage(), 8u * 44 + 20u * 24);
    EXPECT_NE(room->m_floors[0]->_GetNodeAt({100, 50, 0}), nullptr) << "an inner side";
    EXPECT_EQ(room->m_floors[0]->_GetNodeAt({50, 0, 0}), nullptr) << "a border side";
    EXPECT_EQ(room->m_box, ferrix::core::aabbox3df(0, 0, -1000, 200, 200, 1000));
    EXPECT_EQ(m_world.GetBox(), room->m_box);
}

TEST_F(PFWorldTest, HeightAndRayQueriesAnswerFromTheFirstFloorUnderThePoint)
{
    ASSERT_NE(LowWallAndPool(600, 3), nullptr);
    struct Case
    {
        Point3D<float> at;
        bool allFloors;
        bool found;
        float height;
        const char* floor;
    };
    const Case cases[] = {
        {{100, 100, 50}, false, true, 0, "floor_low"},
        {{500, 100, 0}, false, false, 0, ""},
        {{500, 100, 0}, true, true, 300, "floor_wall"},
        {{700, 100, 0}, false, true, -50, "floor_pool"},
        {{100, 100, 1500}, false, false, 0, ""},
        {{900, 100, 0}, true, false, 0, ""},
    };
    for (const Case& c : cases)
    {
        float height = 12345;
        PFFloor* floor = nullptr;
        PFRoom* room = nullptr;
        Point3D<float> normal;
        EXPECT_EQ(m_world.GetFloorHeightAt(c.at, &height, &normal, &room, &floor, c.allFloors),
                  c.found)
            << c.at.x << " " << c.allFloors;
        if (c.found && floor != nullptr)
        {
            EXPECT_EQ(height, c.height) << c.at.x;
            EXPECT_EQ(floor->m_name, c.floor);
            EXPECT_EQ(room->m_name, "crypt");
            EXPECT_NE(normal.z, 0.0f) << "the hit triangle's normal";
        }
    }
    const auto& floors = m_world.GetRooms()[0]->m_floors;
    EXPECT_EQ(floors[1]->m_type, PFFloor::TYPE_WALL);
    EXPECT_EQ(floors[1]->m_linkFlags, PFFloor::LINK_WALKABLE | PFFloor::LINK_NO_NODES |
                                          PFFloor::LINK_NO_EDGES | PFFloor::LINK_NO_LINK);
    EXPECT_EQ(floors[1]->GetNodeCount(), 0u) << "a wall floor makes no nodes";
    EXPECT_EQ(floors[2]->m_type, PFFloor::TYPE_WATER | PFFloor::TYPE_HOLE);
    EXPECT_EQ(floors[2]->m_typeText, "water hole");
    Point3D<float> hit;
    EXPECT_TRUE(m_world.GetRooms()[0]->GetCollisionAt({100, 50, 500}, {100, 50, -500}, hit, false));
    EXPECT_EQ(hit, Point3D<float>(100, 50, 0));
    EXPECT_EQ(m_world.GetRoomAt({700, 100, 900}), m_world.GetRooms()[0].get());
    EXPECT_EQ(m_world.GetRoomAt({700, 100, 1400}), nullptr) << "above the wall's 300 + 1000";
}

TEST_F(PFWorldTest, APointBesideTheFloorsFindsTheNearestFloorTheAgentMayWalkJustInsideIt)
{
    Point3D<float> out;
    EXPECT_FALSE(m_world.GetNearestFloorPoint({0, 0, 0}, PFObject(), out)) << "no floors";
    ASSERT_NE(LowWallAndPool(620, 0), nullptr);
    PFObject walker;
    PFObject swimmer;
    swimmer.m_abilities = PFObject::ABILITY_SWIMMING | PFObject::ABILITY_FLYING;
    struct Case
    {
        const char* what;
        Point3D<float> at;
        const PFObject& agent;
        float x;
        float y;
        float z;
        /// How far the point found may lie from (x, y): the way inside its triangle.
        float inside;
    };
    const Case cases[] = {
        {"on the floor: the point itself", {100, 300, 70}, walker, 100, 300, 0, 0},
        {"west of it: its west edge", {-300, 100, 0}, walker, 0, 100, 0, 20},
        {"south-west: its corner", {-50, -50, 0}, walker, 0, 0, 0, 20},
        {"on the wall: the walkable edge", {450, 300, 0}, walker, 400, 300, 0, 20},
        {"by the pool, which it may not walk", {610, 100, 0}, walker, 400, 100, 0, 20},
        {"by the pool, for a swimmer", {610, 100, 0}, swimmer, 620, 100, -50, 20},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(m_world.GetNearestFloorPoint(c.at, c.agent, out)) << c.what;
        EXPECT_LE(std::hypot(out.x - c.x, out.y - c.y), c.inside + 0.01f) << c.what;
        EXPECT_FLOAT_EQ(out.z, c.z) << c.what;
        PFFloor* floor = nullptr;
        EXPECT_TRUE(m_world.GetFloorHeightAt(out, nullptr, nullptr, nullptr, &floor, false) &&
                    c.agent.CanPathOn(floor))
            << c.what << ": " << out.x << " " << out.y << " lies on a floor it may walk";
        if (c.inside > 0.0f)
        {
            EXPECT_GE(std::hypot(out.x - c.x, out.y - c.y), 1.0f) << c.what << ": not on the edge";
        }
    }
}

TEST_F(PFWorldTest, AModelWithoutFloorsGivesNoRoomAndLeavesTheWorldAlone)
{
    ASSERT_NE(m_scene.Room("hall", {{"floor_hall", {{0, 0, 200, 200, 0, 200}}}}), nullptr);
    const ferrix::core::aabbox3df box = m_world.GetBox();
    EXPECT_EQ(m_scene.Room("statue", {{"statue", {{900, 900, 1000, 1000, 0, 100}}}}), nullptr);
    EXPECT_EQ(m_world.GetRooms().size(), 1u);
    EXPECT_EQ(m_world.GetBox(), box);
}

TEST_F(PFWorldTest, ExitMarkersAreRecordedWithTheirDirectionAndLeaveTheScene)
{
    ferrix::scene::ISceneNode* model = m_scene.Model();
    m_scene.AddFloor(model, "floor", {{0, 0, 200, 200, 0, 200}});
    const struct
    {
        const char* name;
        PFWorld::ExitDirection direction;
    } markers[] = {{"gate_exit_", PFWorld::EXIT_NORTH},
                   {"gate_exit_south_west", PFWorld::EXIT_SOUTH},
                   {"gate_exit_west", PFWorld::EXIT_WEST},
                   {"gate_exit_east", PFWorld::EXIT_EAST}};
    for (const auto& marker : markers)
    {
        m_scene.AddFloor(model, marker.name, {{1000, 1000, 1010, 1010, 0, 10}});
    }
    const std::size_t children = model->getChildren().size();
    ASSERT_NE(m_world.LoadRoom(model, 0, "yard"), nullptr);
    ASSERT_EQ(m_world.GetExits().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(m_world.GetExits()[i].first, markers[i].direction) << markers[i].name;
    }
    EXPECT_EQ(model->getChildren().size(), children - 4);
}

TEST_F(PFWorldTest, PostLoadJoinsTouchingFloorsOfOneRoomAndRoomsUpTo50Apart)
{
    ferrix::scene::ISceneNode* hall = m_scene.Model();
    m_scene.AddFloor(hall, "floor_hall", {{0, 0, 400, 400, 0, 200}});
    // A door 40 wide whose sides are 40 long, touching the hall.
    m_scene.AddFloor(hall, "floor_door", {{400, 200, 440, 400, 0, 40}});
    ASSERT_NE(m_world.LoadRoom(hall, 1, "hall"), nullptr);
    ASSERT_NE(m_scene.Room("throne", {{"floor_throne", {{440, 0, 840, 400, 0, 200}}}}), nullptr);
    const auto& floors = m_world.GetRooms()[0]->m_floors;
    const std::size_t before = m_world.GetGraph()->DBG_GetMemUsage();
    EXPECT_TRUE(floors[0]->m_linked.empty());

    m_world.PostLoad();
    EXPECT_EQ(m_world.GetState(), PFWorld::RS_LOADED);
    PFFloor* throne = m_world.GetRooms()[1]->m_floors[0].get();
    EXPECT_EQ(floors[0]->m_linked, std::set<PFFloor*>{floors[1].get()});
    EXPECT_EQ(floors[1]->m_linked, (std::set<PFFloor*>{floors[0].get(), throne}));
    const std::size_t linked = m_world.GetGraph()->DBG_GetMemUsage();
    EXPECT_GT(linked, before);
    m_world.PostLoad();
    EXPECT_EQ(m_world.GetGraph()->DBG_GetMemUsage(), linked) << "linked once";
    EXPECT_EQ(m_scene.Room("late", {{"floor_late", {{0, 0, 10, 10, 0, 10}}}}), nullptr)
        << "no rooms once loaded";
}

}  // namespace
