// The bundle's sky behind the bundle's sample scene, drawn by the game's scene manager on a real
// OpenGL ES context (2.0 and 1.1, headless Mesa), from the sample bundle folder.
#include "Core/Verizude/Nodes/SkyBoxMeshSceneNode.h"

#include "Core/Verizude/IrrFactory.h"
#include "Core/Verizude/SceneManager.h"
#include "support/video/SceneFrame.h"

#include "ferrix/IDevice.h"
#include "ferrix/SCreationParameters.h"
#include "ferrix/collada/CCameraSceneNode.h"
#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/IVideoDriver.h"
#include "platform/HeadlessGLContext.h"

#include <gtest/gtest.h>

#include <memory>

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
        : m_previousFactory(CIrrFactory::s_instance),
          m_context(platform::HeadlessGLContext::create(GetParam(), SIZE_PX, SIZE_PX))
    {
        // The device is the game's: its scene manager and file system come from its factory.
        CIrrFactory::s_instance = &IrrFactory::s_factory;
        SCreationParameters params;
        params.WindowSize = core::dimension2d<core::s32>(SIZE_PX, SIZE_PX);
        device = m_context ? createDeviceEx(params) : nullptr;
        driver = device != nullptr ? device->getVideoDriver() : nullptr;
        manager =
            device != nullptr ? dynamic_cast<SceneManager*>(device->getSceneManager()) : nullptr;
    }
    ~SkyBoxMeshSceneNodeTest() override
    {
        scene = nullptr;
        device = nullptr;
        CIrrFactory::s_instance = m_previousFactory;
    }

    /// The sample scene under its own camera, lit by its lamp as a level light.
    void ShowSampleScene()
    {
        scene = collada::CColladaDatabase::constructScene(driver, "data/3d/sample_scene.bdae");
        ASSERT_NE(scene, nullptr);
        ASSERT_EQ(scene->getCameras().size(), 1u);
        manager->getRootSceneNode()->addChild(scene.get());
        manager->setActiveCamera(scene->getCameras().front());
        scene::ISceneNode::NodeArray lights;
        manager->getSceneNodesFromType(scene::ESNT_LIGHT, lights);
        manager->GetLightSetManager().m_levelLights.assign(lights.begin(), lights.end());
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

    static video::SColor At(const video::CImage& image, core::s32 x, core::s32 y)
    {
        const core::u8* p = image.getData() + static_cast<std::size_t>(y) * image.getPitch() +
                            static_cast<std::size_t>(x) * 3;
        return video::SColor(255, p[0], p[1], p[2]);
    }
    static bool IsSkyBlue(video::SColor c)
    {
        return c.getBlue() > 220 && c.getGreen() > 120 && c.getGreen() < 190 && c.getRed() < 90;
    }

    boost::intrusive_ptr<IDevice> device;
    video::IVideoDriver* driver = nullptr;
    SceneManager* manager = nullptr;
    boost::intrusive_ptr<collada::CRootSceneNode> scene;

private:
    CIrrFactory* m_previousFactory;
    std::unique_ptr<platform::HeadlessGLContext> m_context;
};

TEST_P(SkyBoxMeshSceneNodeTest, TheSkyFollowsTheCameraBehindTheScene)
{
    ASSERT_NE(manager, nullptr) << "no game scene manager on a headless context";
    ShowSampleScene();
    boost::intrusive_ptr<video::CImage> shot = Draw();
    ASSERT_NE(shot, nullptr);
    const video::SColor crate = At(*shot, 66, 67);
    EXPECT_EQ(At(*shot, 2, SIZE_PX - 3), BACKGROUND) << "no sky yet";

    SkyBoxMeshSceneNode* sky = AddSky();
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->getType(), static_cast<scene::E_SCENE_NODE_TYPE>(1601792883));
    shot = Draw();
    EXPECT_TRUE(IsSkyBlue(At(*shot, 2, SIZE_PX - 3)));
    EXPECT_TRUE(IsSkyBlue(At(*shot, SIZE_PX - 3, 2)));
    EXPECT_EQ(At(*shot, 66, 67), crate) << "the scene covers the sky";

    // The sky stays centred on the camera, at twice its near distance, wherever it goes.
    scene::ICameraSceneNode* camera = manager->getActiveCamera();
    camera->setPosition(camera->getPosition() + core::vector3df(40.0f, 0.0f, 0.0f));
    camera->updateAbsolutePosition(false);
    shot = Draw();
    EXPECT_TRUE(IsSkyBlue(At(*shot, 2, SIZE_PX - 3)));
    const core::matrix4& world = sky->getAbsoluteTransformation();
    EXPECT_FLOAT_EQ(world[12], camera->getAbsolutePosition().x);
    EXPECT_FLOAT_EQ(world[0], 2.0f * camera->getNearValue());
    EXPECT_FLOAT_EQ(world[10], 2.0f * camera->getNearValue());
}

INSTANTIATE_TEST_SUITE_P(Drivers, SkyBoxMeshSceneNodeTest, ::testing::Values(2, 1),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return info.param == 2 ? "ES2" : "ES1"; });

}  // namespace
