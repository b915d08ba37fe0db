#include "ferrix/io/CFileSystem.h"
#include "ferrix/os/Timer.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/CMaterialRendererManager.h"
#include "scene/CParticleSystemSceneNode.h"
#include "support/video/GLDriverOnContext.h"
#include "support/video/SceneFrame.h"

#include <gtest/gtest.h>

namespace
{

using namespace ferrix;
using core::vector3df;
using video::SColor;

/// The red, green and blue of pixel (x, y) of a three-byte screenshot.
SColor pixel(const video::CImage& image, core::s32 x, core::s32 y)
{
    const core::u8* p = image.getData() + y * image.getPitch() + x * 3;
    return SColor(255, p[0], p[1], p[2]);
}

/// A node at position whose single particle, of colour, sits on it after two ticks.
void addParticle(scene::CSceneManager& manager, const boost::intrusive_ptr<video::CMaterial>& m,
                 const vector3df& position, SColor colour)
{
    const auto node = adopt(new scene::CParticleSystemSceneNode(
        false, -1, position, vector3df(0, 0, 0), vector3df(1, 1, 1)));
    manager.getRootSceneNode()->addChild(node.get());
    node->updateAbsolutePosition(false);
    node->setParticleSize({2, 2});
    node->getMaterial(0) = m;
    node->setEmitter(
        node->createPointEmitter(vector3df(0, 0, 0), 10, 10, colour, colour, 10000, 10000, 0)
            .get());
    node->doParticleSystem(1);
    node->doParticleSystem(200);
    ASSERT_EQ(node->getNumberOfParticles(), 1u);
}

TEST(CParticleSystemSceneNode_renderTest, ParticlesInkTheirQuadsOnOpenGLES2)
{
    testing_support::GLDriverOnContext es2(2);
    ASSERT_NE(es2.driver, nullptr);
    video::IVideoDriver& driver = *es2.driver;
    const boost::intrusive_ptr<io::CFileSystem> fileSystem = new io::CFileSystem();
    const boost::intrusive_ptr<scene::CSceneManager> manager(
        new scene::CSceneManager(&driver, fileSystem.get(), nullptr, nullptr, nullptr), false);
    const boost::intrusive_ptr<video::CMaterial> vertexColours =
        driver.getMaterialRendererManager()->createMaterialInstance(video::EMT_UNLIT_NON_TEXTURED);
    ASSERT_NE(vertexColours, nullptr);

    manager->addCameraSceneNode(nullptr, vector3df(0, 0, -10), vector3df(0, 0, 0));
    addParticle(*manager, vertexColours, vector3df(0, 0, 0), SColor(255, 255, 0, 0));
    // World +x lies on the left of this camera.
    addParticle(*manager, vertexColours, vector3df(3, 0, 0), SColor(255, 0, 255, 0));

    // The particles stay as they are while the frame animates the scene.
    os::Timer::stopTimer();
    const boost::intrusive_ptr<video::CImage> frame =
        testing_support::drawSceneFrame(driver, *manager, SColor(255, 20, 30, 40));
    os::Timer::startTimer();
    ASSERT_NE(frame, nullptr);
    const core::s32 w = frame->getDimension().width;
    const core::s32 h = frame->getDimension().height;
    EXPECT_EQ(pixel(*frame, w / 2, h / 2), SColor(255, 255, 0, 0));
    EXPECT_EQ(pixel(*frame, w / 2 - w / 5, h / 2), SColor(255, 0, 255, 0));
    EXPECT_EQ(pixel(*frame, w / 2 + w / 5, h / 2), SColor(255, 20, 30, 40));
    EXPECT_EQ(pixel(*frame, 1, 1), SColor(255, 20, 30, 40));
}

}  // namespace
