// The static batch of the running sample dungeon on a real OpenGL ES 2.0 context: its decor
// draws in a few batch draws (the driver's own draw counter), the decor gave up its visual
// objects while the barrel keeps its own, and segments hide with their object and with their
// room; "nobatch" parts stay out of a batch and keep their object's visual. Benchmarks the
// compile and the draw calls per frame with and without the batch.
#include "Core/ObjectManager/ObjectManager.h"
#include "Data/Collada/BatchNodeCompiler.h"
#include "Game/Helpers/VisualObject.h"
#include "Game/Level/Level.h"
#include "Game/Objects/Characters/Character.h"
#include "Game/Objects/GameObject.h"
#include "Game/Objects/Module.h"
#include "Game/Objects/Zones/RoomZone.h"
#include "support/LevelGame.h"

#include "ferrix/os/Timer.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/video/IVideoDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>

namespace
{

class BatchNodeCompilerDungeonTest : public LevelGame
{
protected:
    static GameObject* Named(const char* name)
    {
        return dynamic_cast<GameObject*>(
            App().m_objectManager->GetObjectByName(name, -1, false).GetObject());
    }
    static batch::BatchNodeCompiler& Compiler() { return *GSLevel::s_level->m_batchCompiler; }
    static batch::GOBatchSceneNode& Node() { return *Compiler().GetBatchNode(); }
    static const batch::GOBatchMesh& Mesh()
    {
        return static_cast<const batch::GOBatchMesh&>(*Node().getBatchMesh());
    }
    /// The segment ids that came from object.
    static std::set<ferrix::core::u32> SegmentsOf(const GameObject* object)
    {
        std::set<ferrix::core::u32> ids;
        for (ferrix::core::u32 id = 0; id < Mesh().getSegmentCount(); ++id)
        {
            if (Mesh().getSegmentValue(id) == object)
            {
                ids.insert(id);
            }
        }
        return ids;
    }
    /// The segments of object listed visible by a visibility pass with culling off.
    static std::size_t ListedOf(const GameObject* object)
    {
        // A segment is listed once a tick: each pass is a tick of its own, as a frame's is.
        ferrix::os::Timer::tick();
        ferrix::scene::CSceneManager& scene = *App().m_device->getSceneManager();
        const bool culling = scene.isCullingEnabled();
        scene.setCullingEnabled(false);
        Node().updateSegmentVisibility();
        scene.setCullingEnabled(culling);
        return Listed(object);
    }
    /// The segments of object the node lists visible now.
    static std::size_t Listed(const GameObject* object)
    {
        std::size_t listed = 0;
        for (ferrix::core::u32 b = 0; b < Mesh().getBatchCount(); ++b)
        {
            for (ferrix::core::u32 i = 0; i < Node().getVisibleCount(b); ++i)
            {
                listed += Mesh().getSegmentValue(Node().getVisibleSegment(b, i)->Id) == object;
            }
        }
        return listed;
    }
    /// The most draw calls of a frame over four frames, after four frames in which a change of
    /// visibility reaches the render lists (the scene registers fully every fourth frame).
    ferrix::core::u32 DrawCalls()
    {
        ferrix::core::u32 most = 0;
        for (int i = 0; i < 4; ++i)
        {
            Frame();
        }
        for (int i = 0; i < 4; ++i)
        {
            Frame();
            most = std::max(most, App().m_device->getVideoDriver()->getDrawCallCount());
        }
        return most;
    }
};

TEST_F(BatchNodeCompilerDungeonTest, TheDecorDrawsInAFewBatchDrawsAndGaveUpItsVisuals)
{
    ASSERT_TRUE(StartToFirstMenu());
    // The loading frames, the one that compiles the batch (step 24) timed.
    App().LoadLevel("dungeon_crypt.mlx", 0, 0, false, true, 0, false, 0, 0);
    double compileMs = 0.0;
    for (int frame = 0; frame < 100 && (GSLevel::s_level == nullptr ||
                                        GSLevel::s_level->m_loadStep != Level::LOAD_STEP_DONE);
         ++frame)
    {
        const bool compiling = GSLevel::s_level != nullptr && GSLevel::s_level->m_loadStep == 24;
        const double ms = Frame();
        compileMs += compiling ? ms : 0.0;
    }
    ASSERT_NE(GSLevel::s_level, nullptr);
    ASSERT_EQ(GSLevel::s_level->m_loadStep, Level::LOAD_STEP_DONE);
    std::printf("batch compile of the sample dungeon (its loading frame): %.2f ms\n", compileMs);
    ASSERT_NE(GSLevel::s_level->m_batchCompiler, nullptr);
    ASSERT_TRUE(Compiler().IsCompiled());
    EXPECT_TRUE(Compiler().GetObjects().empty()) << "the list is emptied";
    EXPECT_TRUE(Compiler().GetNodeMap().empty());
    EXPECT_EQ(Node().getParent(), App().m_device->getSceneManager()->getRootSceneNode());

    for (const char* decor : {"crate_stairs_1", "crate_stairs_2", "crate_stairs_3",
                              "crate_stairs_4", "crate_hall", "pillar_left"})
    {
        const GameObject* object = Named(decor);
        ASSERT_NE(object, nullptr) << decor;
        EXPECT_EQ(object->GetVisualObject(), nullptr) << decor << " gave up its visual";
        EXPECT_TRUE(object->m_batched) << decor;
        EXPECT_FALSE(SegmentsOf(object).empty()) << decor;
    }
    const GameObject* barrel = Named("barrel_stairs");
    ASSERT_NE(barrel, nullptr);
    EXPECT_NE(barrel->GetVisualObject(), nullptr) << "a container keeps its visual";
    EXPECT_TRUE(barrel->m_batched);
    EXPECT_EQ(Named("skeleton_01")->m_batched, false) << "characters are not batched";

    // The segments are many, the batches few (one a material: the decor's three and the
    // ground's stone, water and wall): one draw per batch in view.
    const ferrix::core::u32 segments = Mesh().getSegmentCount();
    const ferrix::core::u32 batches = Mesh().getBatchCount();
    EXPECT_GE(segments, 7u);
    EXPECT_LE(batches, 6u);
    const ferrix::core::u32 withBatch = DrawCalls();
    Node().setVisible(false);
    const ferrix::core::u32 withoutBatch = DrawCalls();
    Node().setVisible(true);
    EXPECT_GT(withBatch, withoutBatch) << "the batch draws";
    EXPECT_LE(withBatch - withoutBatch, batches) << "the batch costs one draw a batch at most";
    std::printf(
        "static batch of the sample dungeon: %u segments in %u batches; draw calls per "
        "frame %u with the batch, %u without it, %u if each segment drew alone\n",
        segments, batches, withBatch, withoutBatch, withoutBatch + segments);
}

TEST_F(BatchNodeCompilerDungeonTest, SegmentsHideWithTheirObjectAndTheirRoom)
{
    ASSERT_TRUE(StartToFirstMenu());
    ASSERT_TRUE(StartLevel("dungeon_crypt.mlx"));
    Frame();
    GameObject* barrel = Named("barrel_stairs");
    ASSERT_NE(barrel, nullptr);
    const std::size_t barrelSegments = SegmentsOf(barrel).size();
    ASSERT_GT(barrelSegments, 0u);
    // Outside every room: with zoning off only its own visibility counts.
    barrel->DisableZoning();
    EXPECT_EQ(ListedOf(barrel), barrelSegments);
    // A broken barrel is hidden: its batched geometry goes with it.
    barrel->SetVisible(false);
    EXPECT_EQ(ListedOf(barrel), 0u);
    barrel->SetVisible(true);
    EXPECT_EQ(ListedOf(barrel), barrelSegments);

    // The hall's crate, zonable, joins the hall's room: its segments hide while the room is out
    // of view (the room tells its objects so), whatever the camera sees.
    GameObject* crate = Named("crate_hall");
    auto* hall = dynamic_cast<Module*>(Named("module_hall"));
    ASSERT_NE(crate, nullptr);
    ASSERT_NE(hall, nullptr);
    RoomZone* room = hall->GetRoomZone();
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(crate->IsZonable());
    crate->SetRoomZone(room);
    room->AddObject(crate);
    crate->ZoneEntered();
    const std::size_t crateSegments = SegmentsOf(crate).size();
    EXPECT_EQ(ListedOf(crate), crateSegments);
    crate->ZoneExited();
    EXPECT_EQ(ListedOf(crate), 0u);
    crate->ZoneEntered();
    EXPECT_EQ(ListedOf(crate), crateSegments);
    // Zoning off, the room does not matter.
    crate->DisableZoning();
    crate->ZoneExited();
    EXPECT_EQ(ListedOf(crate), crateSegments);
}

TEST_F(BatchNodeCompilerDungeonTest, EveryFrameListsTheSegmentsOfTheObjectsShownNow)
{
    ASSERT_TRUE(StartToFirstMenu());
    ASSERT_TRUE(StartLevel("dungeon_crypt.mlx"));
    GameObject* crate = Named("crate_stairs_1");
    ASSERT_NE(crate, nullptr);
    ASSERT_EQ(crate->GetVisualObject(), nullptr) << "nothing forces a registration for it";
    const std::size_t segments = SegmentsOf(crate).size();
    ASSERT_GT(segments, 0u);
    ferrix::scene::CSceneManager& scene = *App().m_device->getSceneManager();
    scene.setCullingEnabled(false);
    // The scene registers fully every fourth frame; the frames between follow the object too.
    for (int frame = 0; frame < 8; ++frame)
    {
        const bool shown = frame % 2 == 1;
        crate->SetVisible(shown);
        Frame();
        EXPECT_EQ(Listed(crate), shown ? segments : 0u) << "frame " << frame;
    }
    scene.setCullingEnabled(true);
}

TEST_F(BatchNodeCompilerDungeonTest, NoBatchPartsStayOutAndKeepTheirObjectsVisual)
{
    ASSERT_TRUE(StartToFirstMenu());
    ASSERT_TRUE(StartLevel("dungeon_crypt.mlx"));
    // A new decor whose model has a part marked "nobatch", compiled by a compiler of its own.
    auto* decor = static_cast<GameObject*>(
        App().m_objectManager->Spawn("Decor", "rock_decor", true, false).GetObject());
    ASSERT_NE(decor, nullptr);
    decor->SetVisualObject("data/3d/sample_scene.bdae", nullptr, true);
    ASSERT_NE(decor->GetVisualObject(), nullptr);
    ferrix::scene::ISceneNode* node = decor->GetVisualObject()->GetSceneNode();
    ASSERT_NE(node, nullptr);
    ASSERT_FALSE(node->getChildren().empty());
    ferrix::scene::ISceneNode& rock = node->getChildren().front();
    rock.setName("rock_nobatch");

    batch::BatchNodeCompiler compiler;
    compiler.AddObject(decor);
    compiler._MapMeshNode(decor, node);
    compiler.Compile(false);
    EXPECT_NE(decor->GetVisualObject(), nullptr) << "kept for its nobatch part";
    EXPECT_TRUE(rock.isVisible()) << "shown again as its own node";
    const auto& mesh =
        static_cast<const batch::GOBatchMesh&>(*compiler.GetBatchNode()->getBatchMesh());
    for (ferrix::core::u32 id = 0; id < mesh.getSegmentCount(); ++id)
    {
        EXPECT_EQ(mesh.getSegmentValue(id), decor);
    }
    EXPECT_EQ(compiler.IsCompiled(), mesh.getSegmentCount() > 0);

    // A compile with nothing listed changes nothing.
    const bool compiled = compiler.IsCompiled();
    compiler.Compile(false);
    EXPECT_EQ(compiler.IsCompiled(), compiled);
    EXPECT_TRUE(compiler.GetObjects().empty());
}

}  // namespace
