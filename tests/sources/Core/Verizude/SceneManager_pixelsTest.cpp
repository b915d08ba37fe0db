// The game's scene manager on a real OpenGL ES context (headless Mesa), from the sample bundle's
// folder, read back pixel by pixel: the sky's box drawn from custom list 10 stays behind the
// sample scene's crate, drawn from list 9 (after the depth buffer is cleared) it covers it, on
// ES 2.0 and ES 1.1; the chest's colour-effect material tints and greys the chest on ES 2.0; the
// scene's fog covers the far end of the crypt's ground and leaves its near end, on both.
#include "Core/Verizude/SceneManager.h"
#include "support/GameGLDevice.h"
#include "support/SampleSceneFrame.h"

#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CMeshSceneNode.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/scene/IMesh.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/IVideoDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

namespace
{

using namespace ferrix;

constexpr core::s32 PIXELS_SIZE_PX = 128;
/// The clear colour: what shows where nothing is drawn.
const video::SColor PIXELS_BACKGROUND(255, 0, 64, 0);
/// A pixel of the crate in the middle of the sample scene's picture, and one of the empty
/// ground beside the scene.
constexpr core::s32 CRATE_X = 66;
constexpr core::s32 CRATE_Y = 67;
constexpr core::s32 CORNER_X = 2;
constexpr core::s32 CORNER_Y = PIXELS_SIZE_PX - 3;

/// The game's device on a headless context of the given ES version showing the sample scene.
class ScenePixels
{
public:
    explicit ScenePixels(int glesMajorVersion)
        : gl(PIXELS_SIZE_PX, glesMajorVersion),
          driver(gl.device != nullptr ? gl.device->getVideoDriver() : nullptr),
          manager(gl.device != nullptr ? dynamic_cast<SceneManager*>(gl.device->getSceneManager())
                                       : nullptr),
          scene(manager != nullptr ? ShowSampleScene(driver, *manager) : nullptr)
    {
    }

    /// One frame of the scene manager, then whatever afterScene draws; the screenshot, or null
    /// when the frame fails. Every frame registers the whole tree.
    boost::intrusive_ptr<video::CImage> Draw(const std::function<void()>& afterScene = {})
    {
        driver->setClearColor(PIXELS_BACKGROUND);
        driver->clearBuffers(video::ECB_COLOR | video::ECB_DEPTH);
        if (!driver->beginScene())
        {
            return nullptr;
        }
        manager->ForceRegister();
        manager->update(0.0f, false);
        manager->drawAll();
        if (afterScene)
        {
            afterScene();
        }
        if (!driver->endScene())
        {
            return nullptr;
        }
        return driver->createScreenShot();
    }

    /// A model of the bundle, not yet in the scene; null (a test failure) when it cannot be
    /// built.
    boost::intrusive_ptr<collada::CRootSceneNode> Model(const char* file) const
    {
        boost::intrusive_ptr<collada::CRootSceneNode> model =
            collada::CColladaDatabase::constructScene(driver, file);
        EXPECT_NE(model, nullptr) << file;
        return model;
    }

    GameGLDevice gl;
    video::IVideoDriver* driver;
    SceneManager* manager;
    boost::intrusive_ptr<collada::CRootSceneNode> scene;
};

class SceneManagerCustomListsPixelsTest : public ::testing::TestWithParam<int>
{
protected:
    ScenePixels pixels{GetParam()};
};

TEST_P(SceneManagerCustomListsPixelsTest, TheLastListIsDrawnOverTheSceneAfterTheDepthClear)
{
    ASSERT_NE(pixels.scene, nullptr) << "no game scene manager on a headless context";
    const boost::intrusive_ptr<video::CImage> plain = pixels.Draw();
    ASSERT_NE(plain, nullptr);
    const video::SColor crate = PixelAt(*plain, CRATE_X, CRATE_Y);
    ASSERT_FALSE(IsSkyBlue(crate));

    // The sky's box (10 units wide) around the camera, far behind the crate; in the scene (its
    // nodes draw through the scene's driver) but hidden from the frame's own lists.
    const boost::intrusive_ptr<collada::CRootSceneNode> sky = pixels.Model("data/3d/sky.bdae");
    ASSERT_NE(sky, nullptr);
    auto* box = dynamic_cast<collada::CMeshSceneNode*>(
        pixels.manager->getSceneNodeFromType(collada::ESNT_COLLADA_MESH, sky.get()));
    ASSERT_NE(box, nullptr);
    const scene::ICameraSceneNode* camera = pixels.manager->getActiveCamera();
    const core::vector3df eye = camera->getAbsolutePosition();
    const float halfWidth = camera->getFarValue() / 4.0f;
    ASSERT_LT(eye.getDistanceFrom(core::vector3df(0.0f, 0.5f, 0.0f)), halfWidth / 2.0f)
        << "the crate stands well inside the box";
    sky->setPosition(eye);
    sky->setScale(core::vector3df(halfWidth / 5.0f));
    sky->updateAbsolutePosition(true);
    pixels.manager->getRootSceneNode()->addChild(sky.get());
    sky->setVisible(false);

    // A mesh node's render data names its buffer: the index plus one.
    void* const firstBuffer = reinterpret_cast<void*>(std::uintptr_t{1});
    const auto drawnFrom = [&](E_SCENE_NODE_CUSTOM_RENDER_PASS pass)
    {
        return pixels.Draw(
            [&]
            {
                EXPECT_TRUE(pixels.manager->registerNodeForCustomRendering(
                    box, box->getMesh()->getMaterial(0), firstBuffer, pass));
                pixels.manager->renderCustomLists(pixels.driver);
            });
    };
    const boost::intrusive_ptr<video::CImage> behind = drawnFrom(CUSTOM_RENDER_PASS_10);
    ASSERT_NE(behind, nullptr);
    EXPECT_TRUE(IsSkyBlue(PixelAt(*behind, CORNER_X, CORNER_Y))) << "list 10 is drawn";
    EXPECT_EQ(PixelAt(*behind, CRATE_X, CRATE_Y), crate) << "and hidden behind the crate";

    const boost::intrusive_ptr<video::CImage> over = drawnFrom(CUSTOM_RENDER_PASS_9);
    ASSERT_NE(over, nullptr);
    EXPECT_TRUE(IsSkyBlue(PixelAt(*over, CORNER_X, CORNER_Y)));
    EXPECT_TRUE(IsSkyBlue(PixelAt(*over, CRATE_X, CRATE_Y)))
        << "list 9 comes after the depth clear: nothing drawn before hides it";
}

/// The largest difference between a and b in red, green or blue.
int ChannelDistance(video::SColor a, video::SColor b)
{
    const auto channel = [](core::u32 x, core::u32 y)
    { return std::abs(static_cast<int>(x) - static_cast<int>(y)); };
    return std::max({channel(a.getRed(), b.getRed()), channel(a.getGreen(), b.getGreen()),
                     channel(a.getBlue(), b.getBlue())});
}

/// The same device and sample scene, for the fog.
class SceneManagerFogPixelsTest : public SceneManagerCustomListsPixelsTest
{
};

TEST_P(SceneManagerFogPixelsTest, TheFogCoversWhatIsFarAndLeavesWhatIsNear)
{
    ASSERT_NE(pixels.scene, nullptr) << "no game scene manager on a headless context";
    // The crypt's ground (z up) seen from above its entry down its length: the bottom of the
    // picture shows the corridor some 800 units in front of the eye, the middle the throne
    // room some 2,500 away.
    pixels.scene->setVisible(false);
    const boost::intrusive_ptr<collada::CRootSceneNode> ground =
        pixels.Model("data/3d/floors/crypt_ground.bdae");
    ASSERT_NE(ground, nullptr);
    pixels.manager->getRootSceneNode()->addChild(ground.get());
    scene::ICameraSceneNode* camera = pixels.manager->addCameraSceneNode(
        nullptr, core::vector3df(0.0f, -700.0f, 800.0f), core::vector3df(0.0f, 1200.0f, 0.0f));
    ASSERT_NE(camera, nullptr);
    camera->setUpVector(core::vector3df(0.0f, 0.0f, 1.0f));
    camera->setFOV(1.2566371f);
    camera->setNearValue(10.0f);
    camera->setFarValue(10000.0f);
    constexpr core::s32 MIDDLE_X = PIXELS_SIZE_PX / 2;
    constexpr core::s32 NEAR_Y = PIXELS_SIZE_PX - 8;
    constexpr core::s32 FAR_Y = PIXELS_SIZE_PX / 2 - 7;
    const video::SColor FOG(255, 255, 0, 255);
    const Point3D<float> fogColour(255.0f, 0.0f, 255.0f);

    // A fog far beyond the ground shows the ground as it is.
    pixels.manager->EnableFog(100000.0f, 200000.0f, fogColour, nullptr);
    const boost::intrusive_ptr<video::CImage> clear = pixels.Draw();
    ASSERT_NE(clear, nullptr);
    const video::SColor nearGround = PixelAt(*clear, MIDDLE_X, NEAR_Y);
    const video::SColor farGround = PixelAt(*clear, MIDDLE_X, FAR_Y);
    ASSERT_NE(nearGround, PIXELS_BACKGROUND) << "the ground is in the picture";
    ASSERT_NE(farGround, PIXELS_BACKGROUND);
    ASSERT_LT(farGround.getRed(), FOG.getRed() - 60u) << "no fog colour yet";

    // From 1,000 to 2,000 units: the near ground stays, the far ground is all fog.
    pixels.manager->EnableFog(1000.0f, 2000.0f, fogColour, nullptr);
    const boost::intrusive_ptr<video::CImage> fogged = pixels.Draw();
    ASSERT_NE(fogged, nullptr);
    const video::SColor nearFogged = PixelAt(*fogged, MIDDLE_X, NEAR_Y);
    EXPECT_LE(ChannelDistance(nearFogged, nearGround), 2) << "the near ground stays";
    const video::SColor farFogged = PixelAt(*fogged, MIDDLE_X, FAR_Y);
    EXPECT_LE(ChannelDistance(farFogged, FOG), 3) << "the far ground takes the fog's colour";

    // Between the two distances the ground goes part of the way.
    pixels.manager->UpdateFog(500.0f, 4000.0f, fogColour);
    const boost::intrusive_ptr<video::CImage> thin = pixels.Draw();
    ASSERT_NE(thin, nullptr);
    const video::SColor farThin = PixelAt(*thin, MIDDLE_X, FAR_Y);
    EXPECT_GT(farThin.getRed(), farGround.getRed() + 20u);
    EXPECT_LT(farThin.getRed(), FOG.getRed() - 20u);

    // A level without fog turns it off: its fogged ground shows as it is, far as well as near.
    pixels.manager->DisableFog(nullptr);
    const boost::intrusive_ptr<video::CImage> off = pixels.Draw();
    ASSERT_NE(off, nullptr);
    EXPECT_LE(ChannelDistance(PixelAt(*off, MIDDLE_X, FAR_Y), farGround), 2) << "no fog left";
    EXPECT_LE(ChannelDistance(PixelAt(*off, MIDDLE_X, NEAR_Y), nearGround), 2);
}

/// The name of a driver's test: its ES version.
std::string DriverName(const ::testing::TestParamInfo<int>& info)
{
    return info.param == 2 ? "ES2" : "ES1";
}

INSTANTIATE_TEST_SUITE_P(Drivers, SceneManagerCustomListsPixelsTest, ::testing::Values(2, 1),
                         DriverName);
INSTANTIATE_TEST_SUITE_P(Drivers, SceneManagerFogPixelsTest, ::testing::Values(2, 1), DriverName);

TEST(SceneManagerColourEffectsPixelsTest, TheChestsGlowMaterialTintsAndGreysTheChest)
{
    ScenePixels pixels(2);
    ASSERT_NE(pixels.scene, nullptr) << "no game scene manager on a headless context";
    // The chest takes the crate's place.
    ferrix::scene::ISceneNode* crate =
        pixels.manager->getSceneNodeFromName("crate", pixels.scene.get());
    ASSERT_NE(crate, nullptr);
    crate->setVisible(false);
    const boost::intrusive_ptr<collada::CRootSceneNode> chest =
        pixels.Model("data/3d/objects/chest.bdae");
    ASSERT_NE(chest, nullptr);
    chest->setPosition(core::vector3df(0.0f, 0.5f, 0.0f));
    pixels.manager->getRootSceneNode()->addChild(chest.get());
    const boost::intrusive_ptr<video::CMaterial> glow =
        SceneManager::GetMaterial(chest.get(), "CE_Glow", true);
    ASSERT_NE(glow, nullptr);

    const auto chestPixel = [&]
    {
        const boost::intrusive_ptr<video::CImage> shot = pixels.Draw();
        EXPECT_NE(shot, nullptr);
        return shot != nullptr ? PixelAt(*shot, CRATE_X, CRATE_Y) : PIXELS_BACKGROUND;
    };
    const video::SColor neutral = chestPixel();
    ASSERT_NE(neutral, PIXELS_BACKGROUND) << "the chest is in the picture";
    // The warm lamp lights the white chest in unequal parts of red, green and blue.
    ASSERT_GT(neutral.getGreen(), 60u);
    ASSERT_GT(neutral.getRed(), neutral.getBlue() + 15u);

    SceneManager::SetMaterialEffects(glow.get(), core::vector3df(1.0f, 0.0f, 0.0f), -1.0f, -1.0f);
    const video::SColor red = chestPixel();
    EXPECT_NEAR(red.getRed(), neutral.getRed(), 2.0) << "tinted red";
    EXPECT_LE(red.getGreen(), 2u);
    EXPECT_LE(red.getBlue(), 2u);

    SceneManager::SetMaterialEffects(glow.get(), core::vector3df(1.0f, 1.0f, 1.0f), 0.0f, -1.0f);
    const video::SColor grey = chestPixel();
    EXPECT_LE(std::abs(static_cast<int>(grey.getRed()) - static_cast<int>(grey.getBlue())), 2)
        << "saturation 0 greys it";
    EXPECT_LE(std::abs(static_cast<int>(grey.getRed()) - static_cast<int>(grey.getGreen())), 2);
}

}  // namespace
