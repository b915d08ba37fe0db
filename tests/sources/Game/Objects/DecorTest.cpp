// Decors loading the path-finding rooms of their models: the floor meshes give the room and
// its box, the decor's "is_solid" its solid bit; animated decors and floorless models give none.
// A decor on the sample bundle's scene takes its body from the scene's hidden collision box.
#include "Game/Objects/Decor.h"

#include "Game/Helpers/VisualObject.h"
#include "GameTestPaths.h"
#include "Modules/PathFinding/PFWorld.h"
#include "Utils/Random.h"
#include "support/BundleModels.h"
#include "support/CharacterRows.h"
#include "support/PhysicsWorld.h"
#include "support/SampleBundle.h"

#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CResFileManager.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/IMeshSceneNode.h"
#include "ferrix/scene/geometryCreator.h"
#include "video/CNullDriver.h"

#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

class DecorTest : public PhysicsWorld
{
protected:
    // The decors build the navigation world of their own.
    DecorTest() { Singleton<PFWorld>::s_inst.Flush(); }
    ~DecorTest() override
    {
        m_manager.Flush();
        Singleton<PFWorld>::s_inst.Flush();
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
    const SampleArrays m_arrays;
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
    EXPECT_TRUE(world.GetFloorHeightAt({50, 50, 0}, &height, nullptr, nullptr, nullptr, false))
        << "solid keeps its floor";
    EXPECT_EQ(height, 100.0f);

    const PFRoom* porch = world.GetRoomAt({1000, 0, 0});
    ASSERT_NE(porch, nullptr);
    EXPECT_EQ(porch->m_flags & PFRoom::FLAG_BLOCKED, 0u);
    EXPECT_EQ(world.GetRoomAt({3000, 0, 0}), nullptr) << "animated decors load no room";
    EXPECT_EQ(world.GetRoomAt({5000, 0, 0}), nullptr) << "no floor mesh, no room";
    EXPECT_EQ(world.GetBox(), ferrix::core::aabbox3d<float>(-100, -100, -1100, 1100, 100, 1100));
}

TEST_F(DecorTest, TheSampleScenesCollisionBoxShapesAHiddenSolidBody)
{
    // The scene's "pillar_colbox_" node holds the crate's unit cube at scale 0.8; the model's
    // root takes the decor's scale of 100, so the body is an 80-unit square that stops a walking
    // hero.
    const std::string path = std::string(SAMPLE_BUNDLE_DIR) + "/data/3d/sample_scene.bdae";
    boost::intrusive_ptr<ferrix::collada::CResFileManager> files{
        new ferrix::collada::CResFileManager(nullptr), false};
    boost::intrusive_ptr<ferrix::collada::CRootSceneNode> model =
        ferrix::collada::CColladaDatabase::constructScene(m_driver.get(), path.c_str(), false);
    ASSERT_TRUE(model);
    auto* pillar = Make<Decor>("Decor", "pillar");
    pillar->SetProperty("scale", "100,100,100");
    pillar->SetVisualObject(std::make_unique<VisualObject>(pillar, model));
    pillar->InitPost();

    ASSERT_TRUE(pillar->GetVisualObject()->HasCollisionBox());
    ferrix::scene::ISceneNode* colbox =
        pillar->GetVisualObject()->GetSpecificNode("pillar_colbox_");
    ASSERT_NE(colbox, nullptr);
    ASSERT_EQ(colbox->getChildren().size(), 1u);
    EXPECT_FALSE(colbox->getChildren().front().isVisible()) << "the collision box is not drawn";
    EXPECT_TRUE(pillar->GetVisualObject()->GetSpecificNode("pillar_top")->isVisible());
    EXPECT_EQ(pillar->GetRelativeAABB(), ferrix::core::aabbox3df(-40, -40, -40, 40, 40, 40));
    PhysicalObject* body = pillar->GetPhysicalObject();
    ASSERT_NE(body, nullptr);
    const auto* square = static_cast<const b2PolygonShape*>(body->getShape()->GetShape());
    EXPECT_FLOAT_EQ(square->m_vertices[2].x, 0.4f);
    EXPECT_FLOAT_EQ(square->m_vertices[2].y, 0.4f);

    auto* hero = Place<EventCharacter>("hero", -300, 0, 100, 100);
    SetAIRow(*hero, SampleAI::PLAYER);
    hero->InitPhysicalObject();
    hero->GetPhysicalObject()->unpin();
    hero->GetPhysicalObject()->setLinearVelocity(10, 0);
    Steps(60);
    EXPECT_NEAR(hero->GetPhysicalObject()->getPosition().x, -90.0f, 2.0f)
        << "the hero stops against the box";
    ASSERT_FALSE(hero->m_events.empty());
    EXPECT_EQ(hero->m_events.front().other, pillar);
}

class AnimatedDecorTest : public PhysicsWorld, protected BundleModels
{
protected:
    /// An animated decor with the bundle's chest model (clips "spawn", "idle", "activate",
    /// "idleactive"), initialised.
    AnimatedDecor* Build(const char* name, const char* startAnim)
    {
        auto* decor = Make<AnimatedDecor>("AnimatedDecor", name);
        decor->SetProperty("dae", "data/3d/objects/chest.bdae");
        decor->SetProperty("facultative", "0");
        decor->SetProperty("startanim", startAnim);
        decor->InitPost();
        return decor;
    }
};

TEST_F(AnimatedDecorTest, ItPlaysItsStartClipElseClipZeroLooping)
{
    UseModels();
    struct Case
    {
        const char* startAnim;
        const char* playing;
    };
    int index = 0;
    for (const Case& c : {Case{"activate", "activate loop"}, Case{"", "idle loop"},
                          Case{"no_such_clip", "spawn loop"}})
    {
        AnimatedDecor* decor = Build(("decor" + std::to_string(index++)).c_str(), c.startAnim);
        ASSERT_NE(decor->GetVisualObject(), nullptr);
        EXPECT_EQ(Playing(decor), c.playing) << c.startAnim;
    }
}

TEST_F(AnimatedDecorTest, RandomAllDrawsClipAfterClipButNeverTheLast)
{
    UseModels();
    Random::s_seed = 5;
    const std::uint32_t drawsBefore = Random::s_debugRandomCounters[0];
    AnimatedDecor* decor = Build("random", "RandomAll");
    // The spawn roll takes the first draw of the sequence, the clip the second.
    std::uint32_t seed = 5;
    for (int draw = 0; draw < 2; ++draw)
    {
        seed = (seed * 59051u + 177149u) % 14348907u;
    }
    const char* const drawable[] = {"spawn", "idle", "activate"};
    EXPECT_EQ(Playing(decor), drawable[seed % 3]) << "among all clips but the last, once";
    for (int frame = 0; frame < 24; ++frame)
    {
        Animate(250);
        EXPECT_NE(Playing(decor).substr(0, 10), "idleactive");
        EXPECT_EQ(Playing(decor).find("loop"), std::string::npos);
    }
    EXPECT_GE(Random::s_debugRandomCounters[0] - drawsBefore, 5u) << "a new draw at each end";
}

}  // namespace
