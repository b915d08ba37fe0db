#include "ferrix/collada/CParticleSystemSceneNode.h"

#include "FerrixTestPaths.h"
#include "ferrix/IDevice.h"
#include "ferrix/SCreationParameters.h"
#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CFerrixNewParticleSystemSceneNode.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/collada/particle_system/CForceSceneNode.h"
#include "ferrix/os/Timer.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/IVideoDriver.h"
#include "support/CapturingLogger.h"

#include "platform/HeadlessGLContext.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace
{

using namespace ferrix;
using core::vector3df;
using video::SColor;

constexpr core::s32 SIZE_PX = 128;

/// The sample bundle's particle scene file: the "fire" node's sprite emitter "sparks" (orange,
/// forces of the node "updraft"), the force "rise" under "updraft", and three units to the
/// side the "smoke" node's second-generation emitter (grey, layer 2).
std::string sparksPath()
{
    return std::string(FERRIX_SAMPLE_BUNDLE_DIR) + "/data/3d/sparks.bdae";
}

/// The engine device on a headless OpenGL ES 2.0 context, as the game makes it.
class ParticleSceneTest : public ::testing::Test
{
protected:
    ParticleSceneTest() : context(platform::HeadlessGLContext::create(2, SIZE_PX, SIZE_PX))
    {
        SCreationParameters params;
        params.WindowSize = core::dimension2d<core::s32>(SIZE_PX, SIZE_PX);
        device = context ? createDeviceEx(params) : nullptr;
        driver = device != nullptr ? device->getVideoDriver() : nullptr;
        manager = device != nullptr ? device->getSceneManager() : nullptr;
    }

    /// One frame with the virtual clock stopped, so the particles stay as they are.
    boost::intrusive_ptr<video::CImage> draw()
    {
        os::Timer::stopTimer();
        driver->setClearColor(SColor(255, 0, 64, 0));
        driver->clearBuffers(video::ECB_COLOR | video::ECB_DEPTH);
        EXPECT_TRUE(driver->beginScene());
        manager->update(0.0f, false);
        manager->drawAll();
        EXPECT_TRUE(driver->endScene());
        os::Timer::startTimer();
        return driver->createScreenShot();
    }

    static SColor at(const video::CImage& image, core::s32 x, core::s32 y)
    {
        const core::u8* p = image.getData() + static_cast<std::size_t>(y) * image.getPitch() +
                            static_cast<std::size_t>(x) * 3;
        return SColor(255, p[0], p[1], p[2]);
    }

    std::unique_ptr<platform::HeadlessGLContext> context;
    boost::intrusive_ptr<IDevice> device;
    video::IVideoDriver* driver = nullptr;
    scene::CSceneManager* manager = nullptr;
};

}  // namespace

TEST_F(ParticleSceneTest, ToolWrittenEmittersEmitAndInkThroughTheSceneOnOpenGLES2)
{
    ASSERT_NE(driver, nullptr);
    ASSERT_EQ(driver->getDriverType(), video::EDT_OGLES2);
    const boost::intrusive_ptr<collada::CRootSceneNode> root =
        collada::CColladaDatabase::constructScene(driver, sparksPath().c_str());
    ASSERT_NE(root, nullptr);

    // Both generations are registered with the root, found by id ignoring case.
    auto* sparks =
        static_cast<collada::CParticleSystemSceneNode*>(root->getParticleSystem("SPARKS"));
    auto* smoke = root->getParticleSystem("smoke");
    ASSERT_NE(sparks, nullptr);
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(sparks->getType(), collada::ESNT_COLLADA_PARTICLE_SYSTEM);
    EXPECT_EQ(smoke->getType(), collada::ESNT_COLLADA_FNPS);
    EXPECT_STREQ(sparks->getParent()->getName(), "fire");
    EXPECT_EQ(smoke->getRenderingLayer(), 2);
    EXPECT_TRUE(sparks->hasSprites());
    EXPECT_TRUE(sparks->getAxes().UseAxisB);
    EXPECT_EQ(sparks->getAxes().AxisB, vector3df(0, 0.5f, 0));
    EXPECT_TRUE(smoke->getAxes().LocalAxes);
    EXPECT_EQ(smoke->getAxes().AxisA, vector3df(0.5f, 0, 0));

    // Each emitter has materials of its own; the root attached the sparks to their force.
    ASSERT_EQ(sparks->getMaterialCount(), 1u);
    ASSERT_EQ(smoke->getMaterialCount(), 1u);
    EXPECT_NE(sparks->getMaterial(0), smoke->getMaterial(0));
    ASSERT_EQ(sparks->getForces().size(), 1u);
    EXPECT_EQ(sparks->getForces()[0]->getParameter("strength"), -2.0f);
    EXPECT_TRUE(smoke->getForces().empty());

    manager->getRootSceneNode()->addChild(root.get());
    scene::ICameraSceneNode* camera =
        manager->addCameraSceneNode(nullptr, vector3df(0, 0, -10), vector3df(0, 0, 0));
    manager->setActiveCamera(camera);

    // Half a second of the virtual clock: 40 and 20 particles a second.
    os::Timer::setTime(1000);
    manager->getRootSceneNode()->onAnimate(os::Timer::getTime());
    os::Timer::setTime(1500);
    manager->getRootSceneNode()->onAnimate(os::Timer::getTime());
    EXPECT_EQ(sparks->getParticleCount(), 20);
    EXPECT_EQ(smoke->getParticleCount(), 10);

    const boost::intrusive_ptr<video::CImage> shot = draw();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(at(*shot, SIZE_PX / 2, SIZE_PX / 2), SColor(255, 255, 128, 0)) << "sparks";
    // World +x lies on the left of this camera.
    EXPECT_EQ(at(*shot, SIZE_PX / 2 - SIZE_PX / 5, SIZE_PX / 2), SColor(255, 64, 64, 64))
        << "smoke";
    EXPECT_EQ(at(*shot, SIZE_PX / 2 + SIZE_PX / 5, SIZE_PX / 2), SColor(255, 0, 64, 0));
    root->remove();
}

TEST_F(ParticleSceneTest, AnEmitterInstanceNamingNoEmitterIsSkippedWithALogLine)
{
    ASSERT_NE(driver, nullptr);
    std::ifstream in(sparksPath(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string url = "#smoke";
    const std::size_t found = bytes.find(url);
    ASSERT_NE(found, std::string::npos);
    bytes.replace(found, url.size(), "#smoky");
    const std::string path = std::string(FERRIX_SCENE_FIXTURE_DIR) + "/missing_emitter.bdae";
    std::ofstream(path, std::ios::binary) << bytes;

    testing_support::CapturingLogger log;
    const boost::intrusive_ptr<collada::CRootSceneNode> root =
        collada::CColladaDatabase::constructScene(driver, path.c_str());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getParticleSystem("smoke"), nullptr);
    EXPECT_NE(root->getParticleSystem("sparks"), nullptr);
    EXPECT_NE(log.text().find("second-generation emitter smoky not found"), std::string::npos)
        << log.text();
}
