// The bundle's sky behind the bundle's sample scene, drawn by the game's scene manager on a real
// OpenGL ES context (2.0 and 1.1, headless Mesa), from the sample bundle folder.
#include "Core/Verizude/Nodes/SkyBoxMeshSceneNode.h"

#include "Core/Verizude/SceneManager.h"
#include "support/GameGLDevice.h"
#include "support/SampleSceneFrame.h"
#include "support/video/SceneFrame.h"

#include "ferrix/collada/CCameraSceneNode.h"
#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/IVideoDriver.h"

#include <gtest/gtest.h>

namespace
{

using namespace ferrix;

constexpr core::s32 SIZE_PX = 128;
/// The clear colour: what shows where nothing is drawn.
const video::SColor BACKGROUND(255, 0, 64, 0);

class SkyBoxMeshSceneNodeTest : public ::testing::TestWithParam<int>
{
protected:
    SkyBoxMeshSceneNodeTest()
        : gl(SIZE_PX, GetParam()),
          driver(gl.device != nullptr ? gl.device->getVideoDriver() : nullptr),
          manager(gl.device != nullptr ? dynamic_cast<SceneManager*>(gl.device->getSceneManager())
                                       : nullptr)
    {
    }

    void ShowSampleScene()
    {
        scene = ::ShowSampleScene(driver, *manager);
        ASSERT_NE(scene, nullptr);
    }

    /// The bundle's sky made into a sky node under the scene root (held by the tree).
    SkyBoxMeshSceneNode* AddSky()
    {
        const boost::intrusive_ptr<collada::CRootSceneNode> sky =
            collada::CColladaDatabase::constructScene(driver, "data/3d/sky.bdae");
        EXPECT_NE(sky, nullptr);
        auto* source = sky != nullptr
                           ? dynamic_cast<collada::CMeshSceneNode*>(manager->getSceneNodeFromType(
                                 collada::ESNT_COLLADA_MESH, sky.get()))
                           : nullptr;
        EXPECT_NE(source, nullptr);
        if (source == nullptr)
        {
            return nullptr;
        }
        auto* node = new SkyBoxMeshSceneNode(source->getColladaMesh(), source);
        manager->getRootSceneNode()->addChild(node);
        node->drop();
        return node;
    }

    boost::intrusive_ptr<video::CImage> Draw()
    {
        return testing_support::drawSceneFrame(*driver, *manager, BACKGROUND);
    }

    GameGLDevice gl;
    video::IVideoDriver* driver;
    SceneManager* manager;
    boost::intrusive_ptr<collada::CRootSceneNode> scene;
};

TEST_P(SkyBoxMeshSceneNodeTest, TheSkyFollowsTheCameraBehindTheScene)
{
    ASSERT_NE(manager, nullptr) << "no game scene manager on a headless context";
    ShowSampleScene();
    boost::intrusive_ptr<video::CImage> shot = Draw();
    ASSERT_NE(shot, nullptr);
    const video::SColor crate = PixelAt(*shot, 66, 67);
    EXPECT_EQ(PixelAt(*shot, 2, SIZE_PX - 3), BACKGROUND) << "no sky yet";

    SkyBoxMeshSceneNode* sky = AddSky();
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->getType(), static_cast<scene::E_SCENE_NODE_TYPE>(1601792883));
    shot = Draw();
    EXPECT_TRUE(IsSkyBlue(PixelAt(*shot, 2, SIZE_PX - 3)));
    EXPECT_TRUE(IsSkyBlue(PixelAt(*shot, SIZE_PX - 3, 2)));
    EXPECT_EQ(PixelAt(*shot, 66, 67), crate) << "the scene covers the sky";

    // The sky stays centred on the camera, at twice its near distance, wherever it goes.
    scene::ICameraSceneNode* camera = manager->getActiveCamera();
    camera->setPosition(camera->getPosition() + core::vector3df(40.0f, 0.0f, 0.0f));
    camera->updateAbsolutePosition(false);
    shot = Draw();
    EXPECT_TRUE(IsSkyBlue(PixelAt(*shot, 2, SIZE_PX - 3)));
    const core::matrix4& world = sky->getAbsoluteTransformation();
    EXPECT_FLOAT_EQ(world[12], camera->getAbsolutePosition().x);
    EXPECT_FLOAT_EQ(world[0], 2.0f * camera->getNearValue());
    EXPECT_FLOAT_EQ(world[10], 2.0f * camera->getNearValue());
}

INSTANTIATE_TEST_SUITE_P(Drivers, SkyBoxMeshSceneNodeTest, ::testing::Values(2, 1),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return info.param == 2 ? "ES2" : "ES1"; });

}  // namespace
