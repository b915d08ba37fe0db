#include "FerrixTestPaths.h"
#include "ferrix/IDevice.h"
#include "ferrix/SCreationParameters.h"
#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/collada/IParticleSystemSceneNode.h"
#include "ferrix/os/Timer.h"
#include "ferrix/scene/ISceneCollisionManager.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/IVideoDriver.h"
#include "io/IoTestSupport.h"

#include "platform/HeadlessGLContext.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{

using namespace ferrix;
using core::vector3df;
using video::SColor;

constexpr core::s32 CLIP_SIZE_PX = 128;
const SColor CLIP_BACKGROUND(255, 0, 64, 0);

/// A glTF scene written and compiled by the data tools, whose clip turns the colours of a lit
/// and an unlit box from red to blue and whose emitter's material has a colour track from
/// green to blue, shown through the engine device on a headless OpenGL ES context.
class ColourClipTest : public ::testing::TestWithParam<int>
{
protected:
    ColourClipTest() : context(platform::HeadlessGLContext::create(GetParam(), CLIP_SIZE_PX, CLIP_SIZE_PX))
    {
        SCreationParameters params;
        params.WindowSize = core::dimension2d<core::s32>(CLIP_SIZE_PX, CLIP_SIZE_PX);
        device = context ? createDeviceEx(params) : nullptr;
        driver = device != nullptr ? device->getVideoDriver() : nullptr;
        manager = device != nullptr ? device->getSceneManager() : nullptr;
    }

    /// The scene file compiled from the tools' colour-clip glTF, or "" when a tool failed.
    std::string compile() const
    {
        const std::string tools = std::string(FERRIX_SOURCE_DIR) + "/tools/";
        const std::string gltf = folder / "colour_clip.gltf";
        const std::string bdae = folder / "colour_clip.bdae";
        const std::string command = "python3 " + tools + "write_gltf_scene.py " + gltf +
                                    " --colour-clip && python3 " + tools + "write_bdae.py " +
                                    gltf + " " + bdae;
        return std::system(command.c_str()) == 0 ? bdae : std::string();
    }

    /// Advances the scene by stepMs of the virtual clock and draws it.
    boost::intrusive_ptr<video::CImage> frame(core::f32 stepMs)
    {
        os::Timer::stopTimer();
        driver->setClearColor(CLIP_BACKGROUND);
        driver->clearBuffers(video::ECB_COLOR | video::ECB_DEPTH);
        EXPECT_TRUE(driver->beginScene());
        manager->update(stepMs, false);
        manager->drawAll();
        EXPECT_TRUE(driver->endScene());
        os::Timer::startTimer();
        return driver->createScreenShot();
    }

    /// The colour of shot where world lands on the screen.
    SColor at(const video::CImage& shot, const vector3df& world) const
    {
        const core::position2di p =
            manager->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(world, nullptr);
        EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x < CLIP_SIZE_PX && p.y < CLIP_SIZE_PX) << world.x;
        if (p.x < 0 || p.y < 0 || p.x >= CLIP_SIZE_PX || p.y >= CLIP_SIZE_PX)
        {
            return CLIP_BACKGROUND;
        }
        const core::u8* texel = shot.getData() + static_cast<std::size_t>(p.y) * shot.getPitch() +
                                static_cast<std::size_t>(p.x) * 3;
        return SColor(255, texel[0], texel[1], texel[2]);
    }

    testing_support::TempDir folder;
    std::unique_ptr<platform::HeadlessGLContext> context;
    boost::intrusive_ptr<IDevice> device;
    video::IVideoDriver* driver = nullptr;
    scene::CSceneManager* manager = nullptr;
};

::testing::AssertionResult withinSteps(SColor actual, SColor expected, int step)
{
    const int d[] = {int(actual.getRed()) - int(expected.getRed()),
                     int(actual.getGreen()) - int(expected.getGreen()),
                     int(actual.getBlue()) - int(expected.getBlue())};
    for (int c : d)
    {
        if (std::abs(c) > step)
        {
            return ::testing::AssertionFailure()
                   << "(" << actual.getRed() << ", " << actual.getGreen() << ", "
                   << actual.getBlue() << ") is not within " << step << " of ("
                   << expected.getRed() << ", " << expected.getGreen() << ", "
                   << expected.getBlue() << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST_P(ColourClipTest, ACompiledColourClipTurnsLitAndUnlitBoxesAndAnEmittersParticles)
{
    ASSERT_NE(driver, nullptr);
    const std::string path = compile();
    ASSERT_FALSE(path.empty());
    const boost::intrusive_ptr<collada::CRootSceneNode> root =
        collada::CColladaDatabase::constructScene(driver, path.c_str(), true);
    ASSERT_NE(root, nullptr);
    manager->getRootSceneNode()->addChild(root.get());
    manager->setActiveCamera(
        manager->addCameraSceneNode(nullptr, vector3df(0, 0, -10), vector3df(0, 0, 0)));
    const vector3df lit(2, 0, 0);
    const vector3df unlit(0, 0, 0);

    // At the clip's start both boxes are red; the lamp in front lights the lit one's face.
    boost::intrusive_ptr<video::CImage> shot = frame(0.0f);
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(withinSteps(at(*shot, unlit), SColor(255, 255, 0, 0), 1));
    SColor face = at(*shot, lit);
    EXPECT_GT(face.getRed(), 64u);
    EXPECT_EQ(face.getBlue(), 0u);

    // Half a second on, the particle reads its material's track at its own age, near the
    // track's green start: neither the clip's colour for the material at this time (a quarter
    // of the way to blue), nor the material's own yellow, nor white.
    shot = frame(500.0f);
    ASSERT_NE(shot, nullptr);
    collada::IParticleSystemSceneNode* emitter = root->getParticleSystem("motes");
    ASSERT_NE(emitter, nullptr);
    ASSERT_EQ(emitter->getParticleCount(), 1);
    const SColor mote = at(*shot, emitter->getTransformedBoundingBox().getCenter());
    EXPECT_LE(mote.getRed(), 2u) << mote.color;
    EXPECT_GE(mote.getGreen(), 150u) << mote.color;
    EXPECT_LE(mote.getBlue(), 30u) << mote.color;

    // Three quarters through, both boxes are three quarters blue.
    shot = frame(1000.0f);
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(withinSteps(at(*shot, unlit), SColor(255, 64, 0, 191), 2));
    face = at(*shot, lit);
    EXPECT_GT(face.getBlue(), 2 * face.getRed()) << face.color;
    EXPECT_GT(face.getBlue(), 64u) << face.color;
    root->remove();
}

INSTANTIATE_TEST_SUITE_P(OpenGLES, ColourClipTest, ::testing::Values(2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 2 ? std::string("ES2") : std::string("ES11");
                         });
