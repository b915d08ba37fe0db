// Root scene nodes built by the game's scene factory: the game's classes in the tree, full
// animation steps inside the enlarged view and time-only steps outside it, root motion placed
// by the model, scaled and turned with the node.
#include "Core/Verizude/Nodes/Animators/Animator.h"
#include "Core/Verizude/Nodes/MeshSceneNode.h"
#include "Game/Objects/GameObject.h"
#include "Game/ObjectsSub/Animations/AnimSetController.h"
#include "Game/Scripts/ScriptManager.h"
#include "support/SampleCharacter.h"

#include "ferrix/collada/CMeshSceneNode.h"
#include "ferrix/scene/CSceneManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

TEST(RootSceneNodeTest, TheGameFactoryBuildsTheGameClasses)
{
    GameGLDevice gl(64);
    ASSERT_NE(gl.device, nullptr);
    ferrix::video::IVideoDriver* driver = gl.device->getVideoDriver();
    using ferrix::collada::CColladaDatabase;
    const auto game = CColladaDatabase::constructScene(driver, "data/3d/animated_crate.bdae", true,
                                                       &ColladaFactory::s_factory);
    ASSERT_NE(game, nullptr);
    EXPECT_NE(dynamic_cast<RootSceneNode*>(game.get()), nullptr);
    ASSERT_FALSE(game->getAnimators().empty());
    EXPECT_NE(dynamic_cast<Animator*>(game->getAnimators().front().get()), nullptr);

    const char* scene = "data/3d/sample_scene.bdae";
    const auto meshes =
        CColladaDatabase::constructScene(driver, scene, false, &ColladaFactory::s_factory);
    ASSERT_NE(meshes, nullptr);
    ferrix::scene::ISceneNode* mesh = gl.device->getSceneManager()->getSceneNodeFromType(
        ferrix::collada::ESNT_COLLADA_MESH, meshes.get());
    ASSERT_NE(mesh, nullptr);
    EXPECT_NE(dynamic_cast<MeshSceneNode*>(mesh), nullptr);

    const auto engine = CColladaDatabase::constructScene(driver, scene, false, nullptr);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(dynamic_cast<RootSceneNode*>(engine.get()), nullptr);
}

/// A game object of a 2 x 2 x 2 box that the character's root node shows, seen by an enlarged
/// camera at the origin looking along z with a new camera's lens. The enlarged camera is the
/// process's (a running game copies its own into it): it is given back as it was found.
class RootSceneNodeCullingTest : public ::testing::Test
{
protected:
    /// A camera's place, aim and lens.
    struct View
    {
        ferrix::core::vector3df position, target, up;
        float nearValue, farValue, aspect, fov;
    };

    void SetUp() override
    {
        ASSERT_NE(character.root, nullptr);
        object.SetRelativeAABB({-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f}, false);
        character.root->SetGameObject(&object);
        const ferrix::scene::CCameraSceneNode fresh(-1, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 100.0f},
                                                    false);
        Look(Of(fresh));
        // The first step shows the node and counts as full.
        Step();
    }
    void TearDown() override { Look(m_found); }

    static View Of(const ferrix::scene::ICameraSceneNode& camera)
    {
        return {camera.getPosition(),  camera.getTarget(),   camera.getUpVector(),
                camera.getNearValue(), camera.getFarValue(), camera.getAspectRatio(),
                camera.getFOV()};
    }
    static void Look(const View& view)
    {
        ferrix::scene::CCameraSceneNode& camera = RootSceneNode::s_enlargedCamera;
        camera.setPosition(view.position);
        camera.updateAbsolutePosition(false);
        camera.setTarget(view.target);
        camera.setUpVector(view.up);
        camera.setNearValue(view.nearValue);
        camera.setFarValue(view.farValue);
        camera.setAspectRatio(view.aspect);
        camera.setFOV(view.fov);
        camera.recalculateMatrices();
    }

    /// One animation step; the full and cheap steps it made as "F" or "C".
    std::string Step()
    {
        RootSceneNode::ResetDebugCounters();
        clock += 33;
        character.root->onAnimate(clock);
        return std::string(RootSceneNode::s_dbgAnimatedNodeCount, 'F') +
               std::string(RootSceneNode::s_dbgUpdateTimeNodeCount, 'C');
    }
    std::string Steps(int count)
    {
        std::string steps;
        for (int step = 0; step < count; ++step)
        {
            steps += Step();
        }
        return steps;
    }

    const View m_found = Of(RootSceneNode::s_enlargedCamera);
    SampleCharacter character;
    GameObject object{ObjectBase::GO_OTHER};
    ferrix::core::u32 clock = 0;
};

TEST_F(RootSceneNodeCullingTest, OutsideTheViewOneMoreFullStepThenTimeOnly)
{
    object.SetPosition({0.0f, 0.0f, 50.0f}, false);
    EXPECT_EQ(Steps(3), "FFF") << "inside the view";
    object.SetPosition({0.0f, 0.0f, -50.0f}, false);
    EXPECT_EQ(Steps(4), "FCCC") << "behind the camera";
    // Just outside the camera's own field of view, inside the enlarged one.
    object.SetPosition({43.0f, 0.0f, 50.0f}, false);
    EXPECT_EQ(Steps(2), "FF");
    object.SetPosition({200.0f, 0.0f, 50.0f}, false);
    EXPECT_EQ(Steps(3), "FCC") << "far to the side";

    ScriptManager::s_inst.SetCutScene(true);
    EXPECT_EQ(Steps(2), "FF") << "a cut scene animates everything";
    ScriptManager::s_inst.SetCutScene(false);
    EXPECT_EQ(Steps(2), "FC");

    character.root->setAnimateOnlyWhenVisible(false);
    EXPECT_EQ(Steps(2), "FF") << "a node animated even when hidden is always animated fully";
}

TEST_F(RootSceneNodeCullingTest, AShowRequestWaitsForTheNextStepWhichIsFull)
{
    object.SetPosition({0.0f, 0.0f, -50.0f}, false);
    EXPECT_EQ(Steps(3), "FCC");
    character.root->setVisible(false);
    EXPECT_FALSE(character.root->isVisible());
    character.root->setVisible(true);
    EXPECT_FALSE(character.root->isVisible()) << "shown at the next step only";
    EXPECT_EQ(Step(), "F");
    EXPECT_TRUE(character.root->isVisible());
}

TEST_F(RootSceneNodeCullingTest, RootMotionIsPlacedScaledAndTurnedWithTheModel)
{
    object.SetPosition({0.0f, 0.0f, 50.0f}, false);
    RootSceneNode& root = *character.root;
    character.StandUpright(10.0f);
    AnimSetController controller(&root, SampleCharacter::SET);
    root.setScale({2.0f, 2.0f, 2.0f});
    // A quarter turn about z: y becomes x.
    root.setRotation(ferrix::core::quaternion(0.0f, 0.0f, 0.70710678f, 0.70710678f));
    const float height = root.getPosition().z;
    ASSERT_TRUE(controller.PlayClip(static_cast<unsigned>(character.walk), false, 0, 0));
    Steps(40);
    EXPECT_NEAR(std::abs(root.getPosition().x), 50.0f, 0.1f)
        << "the stride of 2.5 forward, ten times by the model, doubled by the node";
    EXPECT_NEAR(root.getPosition().y, 0.0f, 1e-2f);
    EXPECT_EQ(root.getPosition().z, height) << "root motion stays on the ground";
    EXPECT_NE(root.GetDisplacementHolder()->getPosition(), ferrix::core::vector3df(0, 0, 0));

    root.NewAnim(false);
    EXPECT_EQ(root.GetDisplacementHolder()->getPosition(), ferrix::core::vector3df(0, 0, 0))
        << "a clip without root motion draws the model where the clip puts it";
}

}  // namespace
