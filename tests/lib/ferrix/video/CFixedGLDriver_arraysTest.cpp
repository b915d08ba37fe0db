#include "ferrix/debugger/CDebugger.h"
#include "ferrix/io/CFileSystem.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/IMeshSceneNode.h"
#include "ferrix/scene/geometryCreator.h"
#include "ferrix/video/CFixedGLShaderManager.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/CMaterialRendererManager.h"
#include "support/CapturingLogger.h"
#include "support/video/GLDriverOnContext.h"
#include "support/video/SceneFrame.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

namespace
{

using namespace ferrix;
using namespace ferrix::video;

constexpr core::s32 SIZE_PX = 64;
const SColor CLEAR(255, 0, 0, 255);

/// A cube of vertex attributes mask under material (default: a lit material of diffuse colour (255,
/// 200, 100)) and a light behind the camera, drawn over clear on the fixed pipeline (or the
/// OpenGL ES version given); the centre pixel's colour.
struct LitCube
{
    explicit LitCube(int glesVersion = 1) : gl(glesVersion, SIZE_PX, SIZE_PX) {}

    testing_support::GLDriverOnContext gl;
    boost::intrusive_ptr<CImage> picture;

    const core::u8* draw(core::u32 mask, boost::intrusive_ptr<CMaterial> material = nullptr,
                         SColor clear = CLEAR)
    {
        IVideoDriver& driver = *gl.driver;
        const boost::intrusive_ptr<io::CFileSystem> fileSystem = new io::CFileSystem();
        const boost::intrusive_ptr<scene::CSceneManager> manager(
            new scene::CSceneManager(&driver, fileSystem.get(), nullptr, nullptr, nullptr), false);
        CMaterialRendererManager& renderers = *driver.getMaterialRendererManager();
        if (!material)
        {
            material = renderers.getMaterialInstance(renderers.createLitMaterialRenderer(), false);
            (void)material->setParameterCvt(
                material->getRenderer()->getParameterID(ESPT_DIFFUSE_COLOR), 0,
                SColor(255, 255, 200, 100));
        }
        const boost::intrusive_ptr<scene::IMesh> mesh = scene::createCubeMesh(mask, &driver, 2.0f);
        mesh->setMaterial(0, material, nullptr);
        manager->addCameraSceneNode(nullptr, core::vector3df(0, 0, -6), core::vector3df(0, 0, 0));
        manager->addLightSceneNode(nullptr, core::vector3df(0, 0, -10), SColorf(1, 1, 1, 1),
                                   1000.0f);
        manager->addMeshSceneNode(mesh);
        picture = testing_support::drawSceneFrame(driver, *manager, clear);
        return picture ? picture->getData() + (SIZE_PX / 2) * picture->getPitch() + SIZE_PX / 2 * 3
                       : nullptr;
    }
};

TEST(CFixedGLDriverArraysTest, ALitDrawWithoutNormalsIsLitFacingTheZAxis)
{
    LitCube cube;
    ASSERT_NE(cube.gl.driver, nullptr);
    testing_support::CapturingLogger log;
    const core::u8* centre = cube.draw(0);
    ASSERT_NE(centre, nullptr);
    EXPECT_NE(log.text().find("missing normal component"), std::string::npos) << log.text();
    GLfloat normal[3] = {};
    glGetFloatv(GL_CURRENT_NORMAL, normal);
    EXPECT_EQ(normal[0], 0.0f);
    EXPECT_EQ(normal[1], 0.0f);
    EXPECT_EQ(normal[2], 1.0f);
    // Drawn, not left at the clear colour.
    EXPECT_FALSE(centre[0] == CLEAR.getRed() && centre[2] == CLEAR.getBlue());
}

TEST(CFixedGLDriverArraysTest, RenderOptionsSkipOrOutlineTheDraws)
{
    struct SCase
    {
        bool skipDraw;
        core::u32 renderMode;
        bool insideDrawn;
    };
    // A point of the front face off both diagonals: wireframe leaves it at the clear colour,
    // as skipping the draw leaves everything.
    const SCase cases[] = {{false, 0, true}, {true, 0, false}, {false, 3, false}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.renderMode + (c.skipDraw ? 10 : 0));
        LitCube cube;
        ASSERT_NE(cube.gl.driver, nullptr);
        debugger::CDebugger debugger;
        debugger.init(nullptr);
        debugger.getRenderOptions().SkipDraw = c.skipDraw ? 1 : 0;
        debugger.getRenderOptions().RenderMode = c.renderMode;
        const core::u8* centre = cube.draw(1u << EVA_NORMAL);
        ASSERT_NE(centre, nullptr);
        const core::u8* inside = centre - 4 * 3;
        const bool clear = inside[0] == CLEAR.getRed() && inside[1] == CLEAR.getGreen() &&
                           inside[2] == CLEAR.getBlue();
        EXPECT_EQ(!clear, c.insideDrawn)
            << int(inside[0]) << " " << int(inside[1]) << " " << int(inside[2]);
        // The arrays were pointed at the cube all the same.
        EXPECT_TRUE(glIsEnabled(GL_NORMAL_ARRAY));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST(CFixedGLDriverArraysTest, TextureMatricesKeepTheirTranslationInTheThirdRow)
{
    LitCube cube;
    ASSERT_NE(cube.gl.driver, nullptr);
    IVideoDriver& driver = *cube.gl.driver;
    auto* shaders = static_cast<CFixedGLShaderManager*>(driver.getShaderManager());
    SFixedGLShaderFragmentState fragment;
    fragment.setActiveUnitCount(1);
    CMaterialRendererManager& renderers = *driver.getMaterialRendererManager();
    ASSERT_TRUE(renderers.beginMaterialRenderer("moving texture", false));
    ASSERT_TRUE(renderers.beginTechnique("t", true));
    ASSERT_TRUE(renderers.addRenderPass(shaders->createShader("", {}, fragment),
                                        detail::renderpass::SRenderState()));
    (void)renderers.endTechnique(true, 0);
    const boost::intrusive_ptr<CMaterial> material =
        renderers.getMaterialInstance(renderers.endMaterialRenderer(), false);
    ASSERT_NE(material, nullptr);
    // The engine's 2D texture matrix: scale in 0 and 5, translation in 8 and 9.
    core::matrix4 matrix;
    matrix[0] = 2.0f;
    matrix[5] = 3.0f;
    matrix[8] = 0.25f;
    matrix[9] = 0.5f;
    ASSERT_TRUE(material->setParameter(material->getRenderer()->getParameterID(ESPT_TEXTURE_MATRIX),
                                       0, matrix));

    ASSERT_NE(cube.draw(1u << EVA_TEXCOORD0, material), nullptr);
    glActiveTexture(GL_TEXTURE0);
    GLfloat loaded[16] = {};
    glGetFloatv(GL_TEXTURE_MATRIX, loaded);
    const GLfloat expected[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 0.25f, 0.5f, 0, 1};
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_FLOAT_EQ(loaded[i], expected[i]) << i;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
TEST(CFixedGLDriverArraysTest, WireframeOutlinesTintTheBackgroundAlikeOnBothPipelines)
{
    // The visualisation keeps 0.8 of the destination's red: over white the outline is red
    // whatever the cube's shading (edges drawn twice come out darker), never black or lit.
    const SColor white(255, 255, 255, 255);
    for (const int version : {1, 2})
    {
        SCOPED_TRACE(version);
        LitCube cube(version);
        ASSERT_NE(cube.gl.driver, nullptr);
        debugger::CDebugger debugger;
        debugger.init(nullptr);
        debugger.getRenderOptions().RenderMode = 3;
        ASSERT_NE(cube.draw(1u << EVA_NORMAL, nullptr, white), nullptr);
        int outline = 0;
        int fullTint = 0;
        for (core::s32 y = 0; y < SIZE_PX; ++y)
        {
            for (core::s32 x = 0; x < SIZE_PX; ++x)
            {
                const core::u8* p = cube.picture->getData() + y * cube.picture->getPitch() + x * 3;
                if (p[0] == 255 && p[1] == 255 && p[2] == 255)
                {
                    continue;
                }
                ++outline;
                fullTint += p[0] == 204 ? 1 : 0;
                ASSERT_TRUE(p[0] > 0 && p[0] <= 204 && p[1] == 0 && p[2] == 0)
                    << x << "," << y << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
            }
        }
        EXPECT_GT(outline, SIZE_PX);
        EXPECT_GT(fullTint, 0);
        if (version == 1)
        {
            // The lit draw's own state is back for the next draw.
            EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}
