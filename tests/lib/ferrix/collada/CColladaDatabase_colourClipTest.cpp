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
#include <vector>

namespace
{

using namespace ferrix;
using core::vector3df;
using video::SColor;

constexpr core::s32 CLIP_SIZE_PX = 128;
const SColor CLIP_BACKGROUND(255, 0, 64, 0);

/// The colours a frame of the clip shows at the lit box, the unlit box and the particle.
struct SClipColours
{
    SColor Lit;
    SColor Unlit;
    SColor Mote;
};

/// The scene file compiled by the data tools from their colour-clip glTF into folder, or "" when
/// a tool failed.
std::string compileColourClip(const std::string& folder)
{
    const std::string tools = std::string(FERRIX_SOURCE_DIR) + "/tools/";
    const std::string gltf = folder + "/colour_clip.gltf";
    const std::string bdae = folder + "/colour_clip.bdae";
    const std::string command = "python3 " + tools + "write_gltf_scene.py " + gltf +
                                " --colour-clip && python3 " + tools + "write_bdae.py " + gltf +
                                " " + bdae;
    return std::system(command.c_str()) == 0 ? bdae : std::string();
}

/// A compiled colour-clip scene, whose clip turns the colours of a lit and an unlit box from
/// red to blue and whose emitter's material has a colour track from green to blue, shown
/// through the engine device on a headless OpenGL ES context of one version. The scene's
/// ambient light and the lamp light the lit box's face together without saturating it.
class CColourClipRun
{
public:
    CColourClipRun(int glesVersion, const std::string& path)
        : m_context(platform::HeadlessGLContext::create(glesVersion, CLIP_SIZE_PX, CLIP_SIZE_PX))
    {
        SCreationParameters params;
        params.WindowSize = core::dimension2d<core::s32>(CLIP_SIZE_PX, CLIP_SIZE_PX);
        m_device = m_context ? createDeviceEx(params) : nullptr;
        m_driver = m_device != nullptr ? m_device->getVideoDriver() : nullptr;
        m_manager = m_device != nullptr ? m_device->getSceneManager() : nullptr;
        m_root = m_driver != nullptr && !path.empty()
                     ? collada::CColladaDatabase::constructScene(m_driver, path.c_str(), true)
                     : nullptr;
        if (m_root != nullptr)
        {
            m_manager->setAmbientLight(video::SColorf(0.4f, 0.4f, 0.4f, 1.0f));
            m_manager->getRootSceneNode()->addChild(m_root.get());
            m_manager->setActiveCamera(
                m_manager->addCameraSceneNode(nullptr, vector3df(0, 0, -10), vector3df(0, 0, 0)));
        }
    }

    ~CColourClipRun()
    {
        if (m_root != nullptr)
        {
            m_root->remove();
        }
    }

    CColourClipRun(const CColourClipRun&) = delete;
    CColourClipRun& operator=(const CColourClipRun&) = delete;

    /// Whether the scene was built and shown.
    bool loaded() const { return m_root != nullptr; }
    collada::CRootSceneNode& root() const { return *m_root; }

    /// Advances the scene by stepMs of the virtual clock, draws it and reads the colours of the
    /// lit box, the unlit box and the emitter's particle (the background where it has none).
    SClipColours frame(core::f32 stepMs)
    {
        os::Timer::stopTimer();
        m_driver->setClearColor(CLIP_BACKGROUND);
        m_driver->clearBuffers(video::ECB_COLOR | video::ECB_DEPTH);
        EXPECT_TRUE(m_driver->beginScene());
        m_manager->update(stepMs, false);
        m_manager->drawAll();
        EXPECT_TRUE(m_driver->endScene());
        os::Timer::startTimer();
        const boost::intrusive_ptr<video::CImage> shot = m_driver->createScreenShot();
        if (shot == nullptr)
        {
            ADD_FAILURE() << "no screenshot";
            return {CLIP_BACKGROUND, CLIP_BACKGROUND, CLIP_BACKGROUND};
        }
        const collada::IParticleSystemSceneNode* emitter = m_root->getParticleSystem("motes");
        const bool mote = emitter != nullptr && emitter->getParticleCount() == 1;
        return {at(*shot, vector3df(2, 0, 0)), at(*shot, vector3df(0, 0, 0)),
                mote ? at(*shot, emitter->getTransformedBoundingBox().getCenter())
                     : CLIP_BACKGROUND};
    }

private:
    /// The colour of shot where world lands on the screen.
    SColor at(const video::CImage& shot, const vector3df& world) const
    {
        const core::position2di p =
            m_manager->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(world,
                                                                                      nullptr);
        EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x < CLIP_SIZE_PX && p.y < CLIP_SIZE_PX) << world.x;
        if (p.x < 0 || p.y < 0 || p.x >= CLIP_SIZE_PX || p.y >= CLIP_SIZE_PX)
        {
            return CLIP_BACKGROUND;
        }
        const core::u8* texel = shot.getData() + static_cast<std::size_t>(p.y) * shot.getPitch() +
                                static_cast<std::size_t>(p.x) * 3;
        return SColor(255, texel[0], texel[1], texel[2]);
    }

    std::unique_ptr<platform::HeadlessGLContext> m_context;
    boost::intrusive_ptr<IDevice> m_device;
    video::IVideoDriver* m_driver = nullptr;
    scene::CSceneManager* m_manager = nullptr;
    boost::intrusive_ptr<collada::CRootSceneNode> m_root;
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

class ColourClipTest : public ::testing::TestWithParam<int>
{
protected:
    testing_support::TempDir folder;
};

}  // namespace

TEST_P(ColourClipTest, ACompiledColourClipTurnsLitAndUnlitBoxesAndAnEmittersParticles)
{
    CColourClipRun run(GetParam(), compileColourClip(folder.path));
    ASSERT_TRUE(run.loaded());

    // At the clip's start both boxes are red; the ambient light and the lamp in front light the
    // lit one's face.
    const SClipColours start = run.frame(0.0f);
    EXPECT_TRUE(withinSteps(start.Unlit, SColor(255, 255, 0, 0), 1));
    EXPECT_GT(start.Lit.getRed(), 128u);
    EXPECT_LT(start.Lit.getRed(), 250u);
    EXPECT_EQ(start.Lit.getGreen(), 0u);
    EXPECT_EQ(start.Lit.getBlue(), 0u);

    // Half a second on, the particle reads its material's track at its own age, near the
    // track's green start: neither the clip's colour for the material at this time (a quarter
    // of the way to blue), nor the material's own yellow, nor white.
    const SClipColours half = run.frame(500.0f);
    ASSERT_NE(run.root().getParticleSystem("motes"), nullptr);
    EXPECT_EQ(run.root().getParticleSystem("motes")->getParticleCount(), 1);
    EXPECT_LE(half.Mote.getRed(), 2u) << half.Mote.color;
    EXPECT_GE(half.Mote.getGreen(), 150u) << half.Mote.color;
    EXPECT_LE(half.Mote.getBlue(), 30u) << half.Mote.color;

    // Three quarters through, both boxes are three quarters blue: the lit face as bright as the
    // lights made the red one, the ambient and the lamp's light alike.
    const SClipColours late = run.frame(1000.0f);
    EXPECT_TRUE(withinSteps(late.Unlit, SColor(255, 64, 0, 191), 2));
    const core::f32 light = static_cast<core::f32>(start.Lit.getRed());
    EXPECT_TRUE(withinSteps(late.Lit,
                            SColor(255, static_cast<core::u32>(light * 0.25f), 0,
                                   static_cast<core::u32>(light * 0.75f)),
                            2));
}

INSTANTIATE_TEST_SUITE_P(OpenGLES, ColourClipTest, ::testing::Values(2, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 2 ? std::string("ES2") : std::string("ES11");
                         });

TEST(ColourClipAcrossDriversTest, BothDriversDrawTheClipsColoursAlike)
{
    testing_support::TempDir folder;
    const std::string path = compileColourClip(folder.path);
    ASSERT_FALSE(path.empty());
    const core::f32 steps[] = {0.0f, 500.0f, 500.0f, 700.0f};
    std::vector<SClipColours> programmable;
    {
        CColourClipRun run(2, path);
        ASSERT_TRUE(run.loaded());
        for (core::f32 step : steps)
        {
            programmable.push_back(run.frame(step));
        }
    }
    CColourClipRun run(1, path);
    ASSERT_TRUE(run.loaded());
    // The particle is left out: the programmable pass tints it by its material's own colour,
    // which the clip turns as well, where the fixed-function pass draws its colour alone.
    for (std::size_t i = 0; i < programmable.size(); ++i)
    {
        const SClipColours fixed = run.frame(steps[i]);
        SCOPED_TRACE(i);
        EXPECT_TRUE(withinSteps(fixed.Lit, programmable[i].Lit, 1));
        EXPECT_TRUE(withinSteps(fixed.Unlit, programmable[i].Unlit, 1));
    }
}
