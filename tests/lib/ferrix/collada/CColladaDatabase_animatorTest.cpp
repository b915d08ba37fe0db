#include "FerrixTestPaths.h"
#include "ferrix/collada/CAnimationStreamingManager.h"
#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CColladaFactory.h"
#include "ferrix/collada/CResFileManager.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/collada/CSceneNodeAnimator.h"
#include "ferrix/io/CFileSystem.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ISceneCollisionManager.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/CMaterialRendererManager.h"
#include "support/video/ES2DriverFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace ferrix;
using namespace ferrix::video;
using testing_support::ES2DriverFixture;

constexpr core::s32 SIZE_PX = 128;
const SColor BACKGROUND(255, 0, 64, 0);

/// Every material fills its faces with its "DiffuseColor", which the crate's clips animate.
class FlatColourFactory : public collada::CColladaFactory
{
public:
    explicit FlatColourFactory(ES2DriverFixture& gl) : m_gl(gl) {}

    boost::intrusive_ptr<CMaterial> createMaterial(const collada::CColladaDatabase&,
                                                   IVideoDriver* driver, const collada::SMaterial*,
                                                   collada::CRootSceneNode*) override
    {
        CMaterialRendererManager& manager = *driver->getMaterialRendererManager();
        if (!m_shader)
        {
            m_shader = m_gl.makeShader("flatColour",
                                       "attribute vec4 Vertex;\n"
                                       "uniform mat4 WorldViewProjectionMatrix;\n"
                                       "void main() { gl_Position = WorldViewProjectionMatrix * "
                                       "Vertex; }\n",
                                       "precision mediump float;\n"
                                       "uniform vec4 DiffuseColor;\n"
                                       "void main() { gl_FragColor = DiffuseColor; }\n");
            if (!m_shader || !manager.beginMaterialRenderer("flatColour", true) ||
                !manager.beginTechnique("t", true) ||
                !manager.addRenderPass(m_shader, detail::renderpass::SRenderState()))
            {
                return nullptr;
            }
            (void)manager.endTechnique(true, 0);
            m_renderer = manager.endMaterialRenderer();
        }
        return CMaterial::allocate(manager.getRenderer(m_renderer), nullptr, 0);
    }

private:
    ES2DriverFixture& m_gl;
    boost::intrusive_ptr<IShader> m_shader;
    core::u16 m_renderer = 0xFFFF;
};

std::string fixture(const char* name)
{
    return std::string(FERRIX_SCENE_FIXTURE_DIR) + "/" + name;
}

/// The animated crate built with its animator under a scene manager over a headless ES 2.0
/// driver; the scene time moves only by the steps a test asks.
class SceneAnimatorTest : public ::testing::Test
{
protected:
    SceneAnimatorTest()
        : gl(SIZE_PX, SIZE_PX), files(new collada::CResFileManager(nullptr), false), factory(gl)
    {
        files->setAnimationStreamingManager(&streaming);
        if (gl.ready())
        {
            manager = adopt(new scene::CSceneManager(gl.driver.get(), new io::CFileSystem(),
                                                     nullptr, nullptr, nullptr));
        }
    }

    /// Advances the scene by stepMs and draws it.
    boost::intrusive_ptr<CImage> frame(core::f32 stepMs)
    {
        gl.driver->setClearColor(BACKGROUND);
        gl.driver->clearBuffers(ECB_COLOR | ECB_DEPTH);
        EXPECT_TRUE(gl.driver->beginScene());
        manager->update(stepMs, false);
        manager->drawAll();
        EXPECT_TRUE(gl.driver->endScene());
        return gl.driver->createScreenShot();
    }

    /// The colour of shot where world lands on the screen; the background when off screen.
    SColor at(const boost::intrusive_ptr<CImage>& shot, const core::vector3df& world) const
    {
        const core::position2di p =
            manager->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(world, nullptr);
        EXPECT_TRUE(shot && p.x >= 0 && p.y >= 0 && p.x < SIZE_PX && p.y < SIZE_PX) << world.x;
        if (!shot || p.x < 0 || p.y < 0 || p.x >= SIZE_PX || p.y >= SIZE_PX)
        {
            return BACKGROUND;
        }
        const core::u8* texel = shot->getData() + static_cast<std::size_t>(p.y) * shot->getPitch() +
                                static_cast<std::size_t>(p.x) * 3;
        return SColor(255, texel[0], texel[1], texel[2]);
    }

    ES2DriverFixture gl;
    collada::CAnimationStreamingManager streaming;
    boost::intrusive_ptr<collada::CResFileManager> files;
    FlatColourFactory factory;
    boost::intrusive_ptr<scene::CSceneManager> manager;
};

TEST_F(SceneAnimatorTest, TheFilesAnimatorMovesTheBuiltNodesAndFadesTheirMaterial)
{
    ASSERT_TRUE(gl.ready());
    const boost::intrusive_ptr<collada::CRootSceneNode> root =
        collada::CColladaDatabase::constructScene(
            gl.driver.get(), fixture("animated_streamed.bdae").c_str(), true, &factory);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getAnimators().size(), 1u);
    auto& animator = static_cast<collada::CSceneNodeAnimator&>(*root->getAnimators().front());
    scene::ISceneNode* crate = root->getSceneNodeFromUID("crate");
    ASSERT_NE(crate, nullptr);
    manager->getRootSceneNode()->addChild(root.get());
    manager->addCameraSceneNode(nullptr, core::vector3df(2.0f, 0.0f, -9.0f),
                                core::vector3df(2.0f, 0.0f, 0.0f));

    // "walk" carries the crate along x, one unit per 500 ms, in the white of glow's first key.
    const SColor white(255, 255, 255, 255);
    const core::vector3df start(0.0f, 0.0f, 0.0f);
    const core::vector3df later(1.5f, 0.0f, 0.0f);
    boost::intrusive_ptr<CImage> shot = frame(0.0f);
    EXPECT_EQ(at(shot, start), white);
    EXPECT_EQ(at(shot, later), BACKGROUND);
    shot = frame(750.0f);
    EXPECT_NEAR(crate->getAbsolutePosition().x, 1.5f, 1e-3f);
    EXPECT_EQ(at(shot, start), BACKGROUND);
    EXPECT_EQ(at(shot, later), white);

    // "glow" fades it to red and grows it where walk's last key left it.
    animator.setAnimationClip("glow");
    (void)frame(0.0f);
    shot = frame(500.0f);
    const core::vector3df end(4.0f, 0.0f, 0.0f);
    EXPECT_NEAR(crate->getAbsolutePosition().x, 4.0f, 1e-3f);
    EXPECT_NEAR(crate->getScale().x, 2.0f, 1e-3f);
    const SColor halfway = at(shot, end);
    EXPECT_EQ(halfway.getRed(), 255u);
    EXPECT_NEAR(halfway.getGreen(), 128, 2);
    EXPECT_NEAR(halfway.getBlue(), 128, 2);
    // Grown to twice its size, the crate reaches from x 3 to 5.
    EXPECT_EQ(at(shot, core::vector3df(3.25f, 0.0f, 0.0f)), halfway);
    shot = frame(500.0f);
    EXPECT_EQ(at(shot, end), SColor(255, 255, 0, 0));
}

}  // namespace
