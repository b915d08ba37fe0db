#include "ferrix/io/CFileSystem.h"
#include "ferrix/scene/CLightSceneNode.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/IMeshSceneNode.h"
#include "ferrix/scene/ISceneCollisionManager.h"
#include "ferrix/scene/SAnimatedMesh.h"
#include "ferrix/scene/geometryCreator.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/CMaterialRendererManager.h"
#include "ferrix/video/EVertexAttribute.h"
#include "scene/CAnimatedMeshSceneNode.h"
#include "support/video/ES2DriverFixture.h"

#include <gtest/gtest.h>

namespace
{

using namespace ferrix;
using namespace ferrix::video;

constexpr core::s32 SIZE_PX = 64;

/// A white wall behind a unit cube, seen from the front, lit from the front left: the cube's
/// shadow falls on the wall to its right.
class ShadowedWall
{
public:
    explicit ShadowedWall(IVideoDriver& gl)
        : driver(gl),
          fileSystem(new io::CFileSystem()),
          manager(new scene::CSceneManager(&driver, fileSystem.get(), nullptr, nullptr, nullptr),
                  false)
    {
        CMaterialRendererManager& renderers = *driver.getMaterialRendererManager();
        const boost::intrusive_ptr<CMaterial> white = renderers.getMaterialInstance(
            renderers.createMaterialRenderer(EMT_UNLIT_NON_TEXTURED), false);
        const boost::intrusive_ptr<scene::IMesh> cube =
            scene::createCubeMesh(1u << EVA_COLOR0, &driver, 1.0f);
        cube->setMaterial(0, white, nullptr);
        manager->addCameraSceneNode(nullptr, core::vector3df(0, 0, -12), core::vector3df(0, 0, 0));
        scene::CLightSceneNode* light = manager->addLightSceneNode(
            nullptr, core::vector3df(-3, 0, -10), SColorf(1, 1, 1, 1), 1000.0f);
        light->getLight()->CastShadows = true;
        (void)manager->addMeshSceneNode(cube, nullptr, -1, core::vector3df(0, 0, 5),
                                        core::quaternion(), core::vector3df(20, 20, 1));
        caster = new scene::CAnimatedMeshSceneNode(new scene::SAnimatedMesh(cube), -1,
                                                   core::vector3df(0, 0, 0), core::quaternion(),
                                                   core::vector3df(1, 1, 1));
        manager->getRootSceneNode()->addChild(caster);
        caster->drop();
    }

    /// Draws a frame with the stencil cleared and returns the red level at the wall point.
    std::pair<int, int> drawAndProbe(const core::vector3df& shadowed, const core::vector3df& lit)
    {
        driver.setClearColor(SColor(255, 0, 0, 0));
        driver.setClearStencil(0);
        driver.clearBuffers(ECB_COLOR | ECB_DEPTH | ECB_STENCIL);
        EXPECT_TRUE(driver.beginScene());
        manager->update(0.0f, false);
        manager->drawAll();
        EXPECT_TRUE(driver.endScene());
        const boost::intrusive_ptr<CImage> picture = driver.createScreenShot();
        scene::ISceneCollisionManager& collision = *manager->getSceneCollisionManager();
        const core::position2di a = collision.getScreenCoordinatesFrom3DPosition(shadowed, nullptr);
        const core::position2di b = collision.getScreenCoordinatesFrom3DPosition(lit, nullptr);
        if (!picture || a.x < 0 || a.x >= SIZE_PX || b.x < 0 || b.x >= SIZE_PX)
        {
            ADD_FAILURE() << "no picture or probes off screen";
            return {-1, -1};
        }
        return {static_cast<int>(picture->getPixel(a.x, a.y).getRed()),
                static_cast<int>(picture->getPixel(b.x, b.y).getRed())};
    }

    IVideoDriver& driver;
    boost::intrusive_ptr<io::CFileSystem> fileSystem;
    boost::intrusive_ptr<scene::CSceneManager> manager;
    scene::CAnimatedMeshSceneNode* caster;
};

TEST(CShadowVolumeSceneNodeDrawTest, StencilVolumesDarkenTheShadowedZone)
{
    // The shadow spans x 0.45 to 2.34 on the wall's face at z 4.5; its mirror image is lit.
    const core::vector3df shadowed(1.6f, 0.0f, 4.5f);
    const core::vector3df lit(-1.6f, 0.0f, 4.5f);
    for (const bool zfail : {false, true})
    {
        SCOPED_TRACE(zfail ? "z-fail" : "z-pass");
        testing_support::ES2DriverFixture gl(SIZE_PX, SIZE_PX);
        ASSERT_TRUE(gl.ready());
        ASSERT_GT(gl.driver->getStencilBits(), 0u);
        ShadowedWall scene(*gl.driver);
        const auto [before, beforeLit] = scene.drawAndProbe(shadowed, lit);
        EXPECT_EQ(before, 255);
        EXPECT_EQ(beforeLit, 255);

        ASSERT_NE(scene.caster->addShadowVolumeSceneNode(nullptr, -1, zfail), nullptr);
        ASSERT_NE(scene::IShadowVolumeSceneNode::Material, nullptr);
        const auto [after, afterLit] = scene.drawAndProbe(shadowed, lit);
        EXPECT_LT(after, 200);
        EXPECT_EQ(afterLit, 255);
    }
    EXPECT_EQ(scene::IShadowVolumeSceneNode::Material, nullptr);
}

TEST(CShadowVolumeSceneNodeDrawTest, SharedMaterialLivesWhileANodeUsesIt)
{
    testing_support::ES2DriverFixture gl(SIZE_PX, SIZE_PX);
    ASSERT_TRUE(gl.ready());
    scene::IShadowVolumeSceneNode::setupMaterials(gl.driver.get());
    scene::IShadowVolumeSceneNode::setupMaterials(gl.driver.get());
    const boost::intrusive_ptr<CMaterial> material = scene::IShadowVolumeSceneNode::Material;
    ASSERT_NE(material, nullptr);
    const CMaterialRenderer& renderer = *material->getRenderer();
    EXPECT_EQ(renderer.getTechniqueID("DepthFailSecondPass"),
              scene::IShadowVolumeSceneNode::TechniqueZFail[1]);
    EXPECT_NE(scene::IShadowVolumeSceneNode::TechniqueDraw, 255);
    // The effect's reference values were written for an 8-bit stencil buffer.
    EXPECT_EQ(gl.driver->getStencilBits(), 8u);
    scene::IShadowVolumeSceneNode::unSetupMaterials();
    EXPECT_EQ(scene::IShadowVolumeSceneNode::Material, material);
    scene::IShadowVolumeSceneNode::unSetupMaterials();
    EXPECT_EQ(scene::IShadowVolumeSceneNode::Material, nullptr);
}

}  // namespace
