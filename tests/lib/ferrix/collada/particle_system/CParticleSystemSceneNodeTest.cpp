#include "ferrix/collada/CParticleSystemSceneNode.h"

#include "FerrixTestPaths.h"
#include "ferrix/IDevice.h"
#include "ferrix/SCreationParameters.h"
#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CFerrixNewParticleSystemSceneNode.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/collada/particle_system/CForceSceneNode.h"
#include "ferrix/os/Timer.h"
#include "ferrix/ps/FNPSScale.h"
#include "ferrix/ps/PForcesModel.h"
#include "ferrix/scene/CMeshBuffer.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/IVideoDriver.h"
#include "io/IoTestSupport.h"
#include "support/CapturingLogger.h"

#include "platform/HeadlessGLContext.h"

#include <gtest/gtest.h>

#include <cstdlib>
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

/// The sample bundle's particle scene file: the "fire" node's billboard emitter "sparks"
/// (orange, forces of the nodes "updraft", "gusts" and "floor"), three units to the side the
/// "smoke" node's second-generation emitter (grey, layer 2, bound to "gusts", its size growing
/// over life along the curve "smoke_particle_size_scale"), three units up the "coals" node's
/// cube emitter "embers" (red), and the gravity, wind and deflector forces under their nodes.
std::string sparksPath()
{
    return std::string(FERRIX_SAMPLE_BUNDLE_DIR) + "/data/3d/sparks.bdae";
}

/// The engine device on a headless OpenGL ES context of the version the parameter gives, as
/// the game makes it.
class ParticleSceneTest : public ::testing::TestWithParam<int>
{
protected:
    ParticleSceneTest() : context(platform::HeadlessGLContext::create(GetParam(), SIZE_PX, SIZE_PX))
    {
        SCreationParameters params;
        params.WindowSize = core::dimension2d<core::s32>(SIZE_PX, SIZE_PX);
        device = context ? createDeviceEx(params) : nullptr;
        driver = device != nullptr ? device->getVideoDriver() : nullptr;
        manager = device != nullptr ? device->getSceneManager() : nullptr;
    }

    /// One frame at the scene's current time, so the particles stay as they are.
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

    /// Colours equal but for rounding.
    static bool near(SColor a, SColor b)
    {
        return std::abs(int(a.getRed()) - int(b.getRed())) <= 1 &&
               std::abs(int(a.getGreen()) - int(b.getGreen())) <= 1 &&
               std::abs(int(a.getBlue()) - int(b.getBlue())) <= 1;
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

TEST_P(ParticleSceneTest, ToolWrittenEmittersAnimateAndDrawThroughTheDriver)
{
    ASSERT_NE(driver, nullptr);
    ASSERT_EQ(driver->getDriverType(), GetParam() == 2 ? video::EDT_OGLES2 : video::EDT_OGLES1);
    const boost::intrusive_ptr<collada::CRootSceneNode> root =
        collada::CColladaDatabase::constructScene(driver, sparksPath().c_str());
    ASSERT_NE(root, nullptr);

    // Both generations are registered with the root, found by id ignoring case.
    auto* sparks =
        static_cast<collada::CParticleSystemSceneNode*>(root->getParticleSystem("SPARKS"));
    auto* embers =
        static_cast<collada::CParticleSystemSceneNode*>(root->getParticleSystem("embers"));
    auto* smoke =
        static_cast<collada::CFerrixNewParticleSystemSceneNode*>(root->getParticleSystem("smoke"));
    ASSERT_NE(sparks, nullptr);
    ASSERT_NE(embers, nullptr);
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(sparks->getType(), collada::ESNT_COLLADA_PARTICLE_SYSTEM);
    EXPECT_EQ(embers->getType(), collada::ESNT_COLLADA_PARTICLE_SYSTEM);
    EXPECT_EQ(smoke->getType(), collada::ESNT_COLLADA_FNPS);
    EXPECT_STREQ(sparks->getParent()->getName(), "fire");
    EXPECT_EQ(smoke->getRenderingLayer(), 2);
    EXPECT_TRUE(sparks->isBillboard());
    EXPECT_FALSE(embers->isBillboard());
    EXPECT_EQ(embers->getParticleMesh()->Streams->getVertexCount(), 24u) << "a cube";
    EXPECT_TRUE(smoke->isBillboard());
    EXPECT_TRUE(sparks->getBillboardAxes().UseAxisB);
    EXPECT_EQ(sparks->getBillboardAxes().AxisB, vector3df(0, 0.5f, 0));
    EXPECT_TRUE(smoke->getBillboardAxes().LocalAxes);
    EXPECT_EQ(smoke->getBillboardAxes().AxisA, vector3df(0.5f, 0, 0));
    // The size curve is bound by its animation id.
    const auto* size =
        static_cast<const ps::SScaleSlot*>(smoke->getParticleSystemParameter("SizeScale"));
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->curve, smoke->getDatabase().getAnimation("smoke_particle_size_scale"));
    EXPECT_NE(size->curve, nullptr);

    // Each emitter has materials of its own; the root attached every referenced force.
    ASSERT_EQ(sparks->getMaterialCount(), 1u);
    ASSERT_EQ(smoke->getMaterialCount(), 1u);
    EXPECT_NE(sparks->getMaterial(0), smoke->getMaterial(0));
    const auto& sparkForces = sparks->getForces();
    ASSERT_EQ(sparkForces.size(), 3u);
    EXPECT_NE(dynamic_cast<collada::particle_system::CGravityForceSceneNode*>(sparkForces[0]),
              nullptr);
    EXPECT_NE(dynamic_cast<collada::particle_system::CWindForceSceneNode*>(sparkForces[1]),
              nullptr);
    EXPECT_NE(dynamic_cast<collada::particle_system::CDeflectorForceSceneNode*>(sparkForces[2]),
              nullptr);
    EXPECT_EQ(sparkForces[0]->getParameter("strength"), 0.0005f);
    EXPECT_EQ(
        dynamic_cast<ps::PForcesModel<ps::SParticle>&>(*sparks->getParticleSystem()).forces.size(),
        3u);
    ASSERT_EQ(smoke->getForces().size(), 1u);
    EXPECT_EQ(smoke->getForces()[0], sparkForces[1]);
    EXPECT_TRUE(embers->getForces().empty());

    manager->getRootSceneNode()->addChild(root.get());
    scene::ICameraSceneNode* camera =
        manager->addCameraSceneNode(nullptr, vector3df(0, 0, -10), vector3df(0, 0, 0));
    manager->setActiveCamera(camera);

    // Half a second of the virtual clock: 40, 20 and 10 particles a second.
    manager->update(0.0f, false);
    manager->update(500.0f, false);
    EXPECT_EQ(sparks->getParticleCount(), 20);
    EXPECT_EQ(smoke->getParticleCount(), 10);
    EXPECT_EQ(embers->getParticleCount(), 5);
    // Born within 0.1 of the emitter, the sparks drift slowly along the updraft.
    const core::aabbox3df& box = sparks->getTransformedBoundingBox();
    EXPECT_TRUE(core::aabbox3df(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f).isPointInside(box.minEdge));
    EXPECT_TRUE(core::aabbox3df(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f).isPointInside(box.maxEdge));

    const boost::intrusive_ptr<video::CImage> shot = draw();
    ASSERT_NE(shot, nullptr);
    const SColor background(255, 0, 64, 0);
    const SColor spark = at(*shot, SIZE_PX / 2, SIZE_PX / 2);
    const SColor ember = at(*shot, SIZE_PX / 2, SIZE_PX / 2 - SIZE_PX / 5);
    // World +x lies on the left of this camera.
    const SColor soot = at(*shot, SIZE_PX / 2 - SIZE_PX / 5, SIZE_PX / 2);
    EXPECT_TRUE(near(spark, SColor(255, 255, 128, 0))) << "sparks " << spark.color;
    EXPECT_TRUE(near(ember, SColor(255, 255, 0, 0))) << "embers " << ember.color;
    // Second-generation particles keep their own colour (white without a colour track), which
    // tints the material's grey alike on both pipelines.
    EXPECT_TRUE(near(soot, SColor(255, 64, 64, 64))) << "smoke " << soot.color;
    EXPECT_EQ(at(*shot, SIZE_PX / 2 + SIZE_PX / 5, SIZE_PX / 2), background);
    root->remove();
}

TEST_P(ParticleSceneTest, AnEmitterInstanceNamingNoEmitterIsSkippedWithALogLine)
{
    ASSERT_NE(driver, nullptr);
    std::ifstream in(sparksPath(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string url = "#smoke";
    const std::size_t found = bytes.find(url);
    ASSERT_NE(found, std::string::npos);
    bytes.replace(found, url.size(), "#smoky");
    const testing_support::TempDir folder;
    const std::string path = folder / "missing_emitter.bdae";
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

INSTANTIATE_TEST_SUITE_P(OpenGLES, ParticleSceneTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return info.param == 2 ? std::string("ES2") : std::string("ES11"); });
