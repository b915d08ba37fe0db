// Decors loading the path-finding rooms of their models: the floor meshes give the room and
// its box, the decor's "is_solid" its solid bit; animated decors and floorless models give none.
#include "Game/Objects/Decor.h"

#include "Game/Helpers/VisualObject.h"
#include "Modules/PathFinding/PFWorld.h"
#include "support/PhysicsWorld.h"

#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/IMeshSceneNode.h"
#include "ferrix/scene/geometryCreator.h"
#include "video/CNullDriver.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

class DecorTest : public PhysicsWorld
{
protected:
    ~DecorTest() override
    {
        m_manager.Flush();
        Singleton<PFWorld>::s_inst.ClearRooms();
    }
    /// A decor of gameType whose model holds a 200-unit cube named meshName at (x, 0, 0).
    template <class T>
    T* Build(const char* gameType, const char* name, const char* meshName, float x,
             bool solid = true)
    {
        ferrix::scene::ISceneNode* model = m_scene->addEmptySceneNode();
        ferrix::scene::IMeshSceneNode* mesh = m_scene->addMeshSceneNode(
            ferrix::scene::createCubeMesh(0, m_driver.get(), 200.0f), model);
        mesh->setName(meshName);
        mesh->setPosition({x, 0, 0});
        T* decor = Make<T>(gameType, name);
        decor->SetVisualObject(std::make_unique<VisualObject>(decor, model));
        decor->SetProperty("is_solid", solid ? "1" : "0");
        decor->InitPost();
        return decor;
    }

    boost::intrusive_ptr<ferrix::video::IVideoDriver> m_driver =
        ferrix::video::createNullDriver(nullptr, {64, 64});
    boost::intrusive_ptr<ferrix::scene::CSceneManager> m_scene{
        new ferrix::scene::CSceneManager(m_driver.get(), nullptr, nullptr, nullptr, nullptr),
        false};
};

TEST_F(DecorTest, FloorMeshesGiveTheModelsRoomsAndTheWorldItsBox)
{
    PFWorld& world = Singleton<PFWorld>::s_inst;
    Build<Decor>("Decor", "hall", "hall_floor", 0);
    Build<Decor>("Decor", "porch", "porch_floor", 1000, false);
    Build<AnimatedDecor>("AnimatedDecor", "banner", "banner_floor", 3000);
    Build<Decor>("Decor", "statue", "statue", 5000);

    const PFRoom* hall = world.GetRoomAt({0, 0, 0});
    ASSERT_NE(hall, nullptr);
    EXPECT_EQ(hall->m_name, "hall");
    EXPECT_EQ(hall->m_flags & PFRoom::FLAG_BLOCKED, PFRoom::FLAG_BLOCKED) << "solid by default";
    EXPECT_EQ(hall->m_box, ferrix::core::aabbox3d<float>(-100, -100, -1100, 100, 100, 1100));
    float height = 0.0f;
    EXPECT_NE(world.GetFloorHeightAt({50, 50, 0}, height), nullptr) << "solid keeps its floor";
    EXPECT_EQ(height, 100.0f);

    const PFRoom* porch = world.GetRoomAt({1000, 0, 0});
    ASSERT_NE(porch, nullptr);
    EXPECT_EQ(porch->m_flags & PFRoom::FLAG_BLOCKED, 0u);
    EXPECT_EQ(world.GetRoomAt({3000, 0, 0}), nullptr) << "animated decors load no room";
    EXPECT_EQ(world.GetRoomAt({5000, 0, 0}), nullptr) << "no floor mesh, no room";
    EXPECT_EQ(world.GetBox(), ferrix::core::aabbox3d<float>(-100, -100, -1100, 1100, 100, 1100));
}

}  // namespace
