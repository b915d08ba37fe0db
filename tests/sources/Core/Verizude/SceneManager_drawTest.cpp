// The game's scene on a real OpenGL ES context (2.0 and 1.1, headless Mesa): what custom list 9
// draws after the depth clear shows over what list 10 drew nearer the camera; the bundle's glow
// material takes the colour effects on ES 2.0 and is drawn as it is on ES 1.1, which has no
// programs to take them.
#include "Core/Verizude/SceneManager.h"
#include "support/GameGLDevice.h"
#include "support/video/SceneFrame.h"

#include "ferrix/collada/CCameraSceneNode.h"
#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CMeshSceneNode.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/IVideoDriver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <utility>

namespace
{

using namespace ferrix;

constexpr int SIZE_PX = 96;
const video::SColor BACKGROUND(255, 0, 64, 0);
/// Two pixels count as the same colour within this distance per channel.
constexpr int SAME = 12;
/// Two pixels count as different colours from this distance on (summed over the channels).
constexpr int DIFFERENT = 60;

struct Pixel
{
    static Pixel Of(video::SColor colour)
    {
        return {static_cast<int>(colour.getRed()), static_cast<int>(colour.getGreen()),
                static_cast<int>(colour.getBlue())};
    }
    int r, g, b;
    int Distance(const Pixel& other) const
    {
        return std::abs(r - other.r) + std::abs(g - other.g) + std::abs(b - other.b);
    }
    bool Near(const Pixel& other) const
    {
        return std::abs(r - other.r) <= SAME && std::abs(g - other.g) <= SAME &&
               std::abs(b - other.b) <= SAME;
    }
};

class SceneManager_drawTest : public ::testing::TestWithParam<int>
{
protected:
    SceneManager_drawTest() : m_gl(SIZE_PX, GetParam())
    {
        manager = m_gl.device != nullptr
                      ? dynamic_cast<SceneManager*>(m_gl.device->getSceneManager())
                      : nullptr;
        driver = manager != nullptr ? manager->getVideoDriver() : nullptr;
    }

    /// The sample scene's crate, its scene added to the scene tree.
    collada::CMeshSceneNode* AddCrate(boost::intrusive_ptr<collada::CRootSceneNode>& scene)
    {
        scene = collada::CColladaDatabase::constructScene(driver, "data/3d/sample_scene.bdae");
        if (scene == nullptr)
        {
            return nullptr;
        }
        manager->getRootSceneNode()->addChild(scene.get());
        return dynamic_cast<collada::CMeshSceneNode*>(
            manager->getSceneNodeFromType(collada::ESNT_COLLADA_MESH, scene.get()));
    }

    /// One frame of custom lists only: the camera, the lamp, near in list 10 and far in list 9
    /// (either may be null).
    boost::intrusive_ptr<video::CImage> DrawCustom(collada::CMeshSceneNode* near,
                                                   collada::CMeshSceneNode* far)
    {
        driver->setClearColor(BACKGROUND);
        driver->clearBuffers(video::ECB_COLOR | video::ECB_DEPTH);
        EXPECT_TRUE(driver->beginScene());
        manager->update(0.0f, false);
        const boost::intrusive_ptr<video::CMaterial> none;
        EXPECT_TRUE(manager->registerNodeForCustomRendering(manager->getActiveCamera(), none,
                                                            nullptr, CUSTOM_RENDER_PASS_CAMERA));
        EXPECT_TRUE(
            manager->registerNodeForCustomRendering(lamp, none, nullptr, CUSTOM_RENDER_PASS_LIGHT));
        // The render data names the mesh's first buffer, as the mesh node's own registration.
        void* firstBuffer = reinterpret_cast<void*>(std::uintptr_t{1});
        for (const auto& [node, pass] :
             {std::pair{near, CUSTOM_RENDER_PASS_10}, std::pair{far, CUSTOM_RENDER_PASS_9}})
        {
            if (node != nullptr)
            {
                EXPECT_TRUE(manager->registerNodeForCustomRendering(
                    node, node->getColladaMesh()->getMaterial(0), firstBuffer, pass));
            }
        }
        manager->renderCustomLists(driver);
        EXPECT_TRUE(driver->endScene());
        return driver->createScreenShot();
    }

    static Pixel At(const video::CImage& image, int x, int y)
    {
        const core::u8* p = image.getData() + static_cast<std::size_t>(y) * image.getPitch() +
                            static_cast<std::size_t>(x) * 3;
        return {p[0], p[1], p[2]};
    }

    SceneManager* manager = nullptr;
    video::IVideoDriver* driver = nullptr;
    scene::ISceneNode* lamp = nullptr;

private:
    GameGLDevice m_gl;
};

TEST_P(SceneManager_drawTest, ListNineDrawsOverListTenAfterTheDepthClear)
{
    ASSERT_NE(manager, nullptr) << "no game scene manager on a headless context";
    boost::intrusive_ptr<collada::CRootSceneNode> nearScene;
    boost::intrusive_ptr<collada::CRootSceneNode> farScene;
    collada::CMeshSceneNode* nearCrate = AddCrate(nearScene);
    collada::CMeshSceneNode* farCrate = AddCrate(farScene);
    ASSERT_NE(nearCrate, nullptr);
    ASSERT_NE(farCrate, nullptr);
    ASSERT_EQ(farScene->getCameras().size(), 1u);
    manager->setActiveCamera(farScene->getCameras().front());
    lamp = manager->getSceneNodeFromType(scene::ESNT_LIGHT, farScene.get());
    ASSERT_NE(lamp, nullptr);
    manager->getRootSceneNode()->updateAbsolutePosition(true);
    // The near copy goes halfway to the camera: the same crate, in front and larger.
    const core::vector3df toCamera =
        manager->getActiveCamera()->getAbsolutePosition() - farCrate->getAbsolutePosition();
    nearScene->setPosition(nearScene->getPosition() + toCamera * 0.5f);

    const boost::intrusive_ptr<video::CImage> nearOnly = DrawCustom(nearCrate, nullptr);
    const boost::intrusive_ptr<video::CImage> farOnly = DrawCustom(nullptr, farCrate);
    const boost::intrusive_ptr<video::CImage> both = DrawCustom(nearCrate, farCrate);
    ASSERT_NE(nearOnly, nullptr);
    ASSERT_NE(farOnly, nullptr);
    ASSERT_NE(both, nullptr);

    const Pixel background = Pixel::Of(BACKGROUND);
    int overlapping = 0;
    int farShown = 0;
    int nearAlone = 0;
    int nearKept = 0;
    for (int y = 0; y < SIZE_PX; ++y)
    {
        for (int x = 0; x < SIZE_PX; ++x)
        {
            const Pixel n = At(*nearOnly, x, y);
            const Pixel f = At(*farOnly, x, y);
            const Pixel b = At(*both, x, y);
            if (n.Near(background))
            {
                continue;
            }
            if (f.Near(background))
            {
                // Where only the near crate draws, it draws as alone.
                ++nearAlone;
                nearKept += b.Near(n);
            }
            else if (n.Distance(f) >= DIFFERENT)
            {
                ++overlapping;
                farShown += b.Near(f);
            }
        }
    }
    ASSERT_GT(overlapping, 20) << "the far crate lies behind the near one";
    EXPECT_EQ(farShown, overlapping) << "without the clear the near crate would hide it";
    EXPECT_GT(nearAlone, 0);
    EXPECT_EQ(nearKept, nearAlone);
}

TEST_P(SceneManager_drawTest, TheChestsGlowMaterialIsTintedOnProgrammableDriversOnly)
{
    ASSERT_NE(manager, nullptr) << "no game scene manager on a headless context";
    boost::intrusive_ptr<collada::CRootSceneNode> sample;
    collada::CMeshSceneNode* crate = AddCrate(sample);
    ASSERT_NE(crate, nullptr);
    manager->setActiveCamera(sample->getCameras().front());
    scene::ISceneNode::NodeArray lights;
    manager->getSceneNodesFromType(scene::ESNT_LIGHT, lights);
    manager->GetLightSetManager().m_levelLights.assign(lights.begin(), lights.end());
    manager->getRootSceneNode()->updateAbsolutePosition(true);
    // The chest stands where the crate stood, still (its clips would scale it).
    const boost::intrusive_ptr<scene::ISceneNode> chest =
        manager->LoadScene("data/3d/objects/chest.bdae", nullptr, true, false);
    ASSERT_NE(chest, nullptr);
    chest->removeAnimators();
    chest->setPosition(crate->getAbsolutePosition());
    crate->setVisible(false);
    const boost::intrusive_ptr<video::CMaterial> glow =
        SceneManager::GetMaterial(chest.get(), "CE_Glow", true);
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->getName(), "CE_Glow_chest");
    EXPECT_EQ(glow->getRenderer()->getName(), "HV_ColorEffects");

    const boost::intrusive_ptr<video::CImage> plain =
        testing_support::drawSceneFrame(*driver, *manager, BACKGROUND);
    SceneManager::SetMaterialEffects(glow.get(), core::vector3df(1.0f, 0.0f, 0.0f), -1.0f, -1.0f);
    const boost::intrusive_ptr<video::CImage> tinted =
        testing_support::drawSceneFrame(*driver, *manager, BACKGROUND);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(tinted, nullptr);

    const Pixel background = Pixel::Of(BACKGROUND);
    int chestPixels = 0;
    int asExpected = 0;
    for (int y = 0; y < SIZE_PX; ++y)
    {
        for (int x = 0; x < SIZE_PX; ++x)
        {
            const Pixel before = At(*plain, x, y);
            const Pixel after = At(*tinted, x, y);
            if (before.Near(background) || before.g < 2 * SAME)
            {
                continue;
            }
            ++chestPixels;
            const Pixel red{before.r, 0, 0};
            asExpected += GetParam() == 2 ? after.Near(red) : after.Near(before);
        }
    }
    ASSERT_GT(chestPixels, 50) << "the lit chest shows";
    EXPECT_EQ(asExpected, chestPixels)
        << (GetParam() == 2 ? "only red is left of the colour" : "ES 1.1 draws it unchanged");
}

INSTANTIATE_TEST_SUITE_P(Drivers, SceneManager_drawTest, ::testing::Values(2, 1),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return info.param == 2 ? "ES2" : "ES1"; });

}  // namespace
