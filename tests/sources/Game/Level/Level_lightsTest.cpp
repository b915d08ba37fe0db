// The sample levels' sky and fog through the whole game on a real OpenGL ES 2.0 context: the
// hub's configuration names a sky scene and a fog, which come with the hub; the outskirts after
// it name neither, and neither shows.
#include "Core/Verizude/Nodes/SkyBoxMeshSceneNode.h"
#include "Core/Verizude/SceneManager.h"
#include "support/LevelGame.h"

#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/video/CGlobalMaterialParameterManager.h"
#include "ferrix/video/IVideoDriver.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{

class LevelLightsTest : public LevelGame
{
protected:
    static std::pair<float, float> FogStartEnd(SceneManager& scene)
    {
        ferrix::video::CGlobalMaterialParameterManager* globals =
            scene.getVideoDriver()->getGlobalMaterialParameterManager();
        ferrix::core::vector2df value;
        EXPECT_TRUE(globals->getParameter(globals->getId("FogStartEnd0"), 0, value));
        return {value.x, value.y};
    }
};

TEST_F(LevelLightsTest, TheHubsSkyAndFogComeWithItAndLeaveWithIt)
{
    ASSERT_TRUE(StartToFirstMenu());
    auto* scene = dynamic_cast<SceneManager*>(App().m_device->getSceneManager());
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetSkyBox(), nullptr);

    ASSERT_TRUE(StartLevel("hub_village.mlx"));
    Frame();
    SkyBoxMeshSceneNode* sky = scene->GetSkyBox();
    ASSERT_NE(sky, nullptr) << "the hub names data/3d/sky.bdae";
    EXPECT_EQ(sky->getParent(), scene->getRootSceneNode());
    // The sky drawn last followed the level camera.
    const ferrix::scene::ICameraSceneNode* camera = scene->getActiveCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(sky->getAbsoluteTransformation().getTranslation(), camera->getAbsolutePosition());
    EXPECT_TRUE(scene->GetLightSetManager().m_fogEnabled);
    EXPECT_EQ(FogStartEnd(*scene), std::make_pair(3000.0f, 9000.0f));

    ASSERT_TRUE(StartLevel("cragfall_outskirts.xml"));
    Frame();
    const SkyBoxMeshSceneNode* left = scene->GetSkyBox();
    EXPECT_TRUE(left == nullptr || !left->isVisible()) << "the outskirts name no sky";
    EXPECT_FALSE(scene->GetLightSetManager().m_fogEnabled) << "its fog end is 0";
}

}  // namespace
