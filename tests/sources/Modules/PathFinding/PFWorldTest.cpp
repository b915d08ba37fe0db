#include "Modules/PathFinding/PFWorld.h"

#include "Modules/PathFinding/PFObject.h"
#include "support/NavigationScene.h"

#include <gtest/gtest.h>

namespace
{

using testing_support::FloorRect;
using testing_support::NavigationScene;

class PFWorldTest : public ::testing::Test
{
protected:
    PFWorld& m_world = Singleton<PFWorld>::s_inst;
    NavigationScene m_scene;
};

TEST_F(PFWorldTest, AGridFloorMakesOneNodePerInnerEdge)
{
    PFRoom* room = m_scene.Room("hall", {{"floor_hall", {{0, 0, 200, 200, 0, 100}}}});
    ASSERT_NE(room, nullptr);
    ASSERT_EQ(room->m_floors.size(), 1u);
    EXPECT_EQ(room->m_floors[0]->GetNodeCount(), 8u);
    EXPECT_EQ(m_world.GetGraph()->DBG_GetMemUsage(), 8u * 44 + 20u * 24);
    float height = -1;
    EXPECT_TRUE(m_world.GetFloorHeightAt({50, 50, 30}, &height, nullptr, nullptr, nullptr, false));
    EXPECT_EQ(height, 0.0f);
}

}  // namespace
