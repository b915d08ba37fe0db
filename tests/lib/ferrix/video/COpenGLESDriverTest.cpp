#include "video/COpenGLESDriver.h"

#include "ferrix/FerrixGLView.h"
#include "ferrix/debugger/CDebugger.h"
#include "ferrix/io/CFileSystem.h"
#include "ferrix/io/IWriteFile.h"
#include "ferrix/scene/CLightSceneNode.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/IMeshSceneNode.h"
#include "ferrix/scene/geometryCreator.h"
#include "ferrix/video/C2DDriver.h"
#include "ferrix/video/CFixedGLShaderManager.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/CMaterialRendererManager.h"
#include "ferrix/video/CTextureManager.h"
#include "ferrix/video/IImageWriter.h"
#include "support/video/GLDriverOnContext.h"
#include "support/video/RecordingHeadlessView.h"
#include "support/video/SceneFrame.h"

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

namespace
{

using namespace ferrix;
using namespace ferrix::video;

using DriverOnContext = testing_support::GLDriverOnContext;

constexpr core::s32 SIZE_PX = 64;

/// A lit cube and, in front of it, a small cube with a 2 x 2 texture, under a point light,
/// drawn once through the scene manager; the screenshot.
boost::intrusive_ptr<CImage> drawLitTexturedScene(IVideoDriver& driver)
{
    const boost::intrusive_ptr<io::CFileSystem> fileSystem = new io::CFileSystem();
    const boost::intrusive_ptr<scene::CSceneManager> manager(
        new scene::CSceneManager(&driver, fileSystem.get(), nullptr, nullptr, nullptr), false);
    CMaterialRendererManager& renderers = *driver.getMaterialRendererManager();

    const boost::intrusive_ptr<CMaterial> lit =
        renderers.getMaterialInstance(renderers.createLitMaterialRenderer(), false);
    (void)lit->setParameterCvt(lit->getRenderer()->getParameterID(ESPT_DIFFUSE_COLOR), 0,
                               SColor(255, 255, 200, 100));
    const boost::intrusive_ptr<scene::IMesh> litMesh =
        scene::createCubeMesh(1u << EVA_NORMAL, &driver, 2.0f);
    litMesh->setMaterial(0, lit, nullptr);

    const boost::intrusive_ptr<CImage> checker =
        new (memory::EMH_DEFAULT) CImage(EPF_R8G8B8A8, core::dimension2d<core::s32>(2, 2));
    const core::u8 texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 255};
    std::memcpy(checker->getData(), texels, sizeof(texels));
    const boost::intrusive_ptr<CMaterial> textured =
        renderers.createMaterialInstance(EMT_UNLIT_TEXTURED_BLEND);
    (void)textured->setParameter(0, 0,
                                 driver.getTextureManager()->addTexture("checker", checker, false));
    const boost::intrusive_ptr<scene::IMesh> texturedMesh =
        scene::createCubeMesh(1u << EVA_TEXCOORD0, &driver, 0.8f);
    texturedMesh->setMaterial(0, textured, nullptr);

    manager->addCameraSceneNode(nullptr, core::vector3df(4, 1, -4), core::vector3df(0, 0, 0));
    // Ambient plus diffuse light stays below 1: the programmable look clamps the light before
    // the material colour, the fixed pipeline the product after it.
    manager->addLightSceneNode(nullptr, core::vector3df(2, 3, -10), SColorf(0.6f, 0.6f, 0.6f, 1),
                               1000.0f);
    manager->setAmbientLight(SColorf(0.2f, 0.2f, 0.2f, 1.0f));
    manager->addMeshSceneNode(litMesh);
    scene::IMeshSceneNode* front = manager->addMeshSceneNode(texturedMesh);
    front->setPosition(core::vector3df(1.5f, 0.5f, -1.5f));

    return testing_support::drawSceneFrame(driver, *manager, SColor(255, 20, 30, 40));
}

void writePng(const boost::intrusive_ptr<CImage>& image, const std::string& name)
{
    const char* dir = std::getenv("TEST_OUTPUT_DIR");
    const std::string path = std::string(dir != nullptr ? dir : ".") + "/" + name;
    const boost::intrusive_ptr<io::IWriteFile> file = io::createWriteFile(path.c_str(), false);
    if (file && createImageWriterPNG()->writeImage(file.get(), image))
    {
        std::fprintf(stderr, "wrote %s\n", path.c_str());
    }
}

TEST(COpenGLESDriverTest, LitTexturedSceneMatchesTheProgrammableDriver)
{
    boost::intrusive_ptr<CImage> programmable;
    {
        DriverOnContext es2(2);
        ASSERT_NE(es2.driver, nullptr);
        programmable = drawLitTexturedScene(*es2.driver);
    }
    boost::intrusive_ptr<CImage> fixed;
    {
        DriverOnContext es1(1);
        ASSERT_NE(es1.driver, nullptr) << "Mesa gives no OpenGL ES 1.1 context";
        EXPECT_EQ(es1.driver->getDriverType(), EDT_OGLES1);
        fixed = drawLitTexturedScene(*es1.driver);
    }
    ASSERT_NE(programmable, nullptr);
    ASSERT_NE(fixed, nullptr);
    ASSERT_EQ(programmable->getDimension(), fixed->getDimension());

    // Both light per vertex: the pictures differ by rounding only.
    constexpr int TOLERANCE = 6;
    int worst = 0;
    int worstX = 0;
    int worstY = 0;
    for (core::s32 y = 0; y < SIZE_PX; ++y)
    {
        const core::u8* a = programmable->getData() + y * programmable->getPitch();
        const core::u8* b = fixed->getData() + y * fixed->getPitch();
        for (core::s32 x = 0; x < SIZE_PX * 3; ++x)
        {
            const int difference = std::abs(int(a[x]) - int(b[x]));
            if (difference > worst)
            {
                worst = difference;
                worstX = x / 3;
                worstY = y;
            }
        }
    }
    EXPECT_LE(worst, TOLERANCE) << "at pixel (" << worstX << ", " << worstY << ")";
    if (worst > TOLERANCE)
    {
        writePng(programmable, "es2_scene.png");
        writePng(fixed, "es1_scene.png");
    }
    // The scene is there: lit, textured and background pixels differ.
    const core::u8* centre = fixed->getData() + (SIZE_PX / 2) * fixed->getPitch() + SIZE_PX / 2 * 3;
    EXPECT_NE(centre[0], 20);
}

TEST(COpenGLESDriverTest, ImageDrawnIn2DShowsItsTexelsOnBothPipelines)
{
    // The start-up screen's path: a 2 x 2 image stretched over the screen by the 2D driver;
    // then again with the debugger asking for its 1 x 1 stand-in textures: white at alpha 64,
    // blended over the black clear.
    const core::u8 texels[16] = {200, 0, 0, 255, 0, 200, 0, 255, 0, 0, 200, 255, 200, 200, 0, 255};
    const core::u8 standIn[3] = {64, 64, 64};
    for (const int version : {1, 2})
    {
        for (const bool replaced : {false, true})
        {
            DriverOnContext gl(version);
            ASSERT_NE(gl.driver, nullptr) << "OpenGL ES " << version;
            IVideoDriver& driver = *gl.driver;
            const boost::intrusive_ptr<CImage> image =
                new (memory::EMH_DEFAULT) CImage(EPF_R8G8B8A8, core::dimension2d<core::s32>(2, 2));
            std::memcpy(image->getData(), texels, sizeof(texels));
            const boost::intrusive_ptr<ITexture> texture =
                driver.getTextureManager()->addTexture("image", image, false);
            const boost::intrusive_ptr<C2DDriver> twoD(new C2DDriver(&driver), false);
            debugger::CDebugger debugger;
            debugger.init(nullptr);
            debugger.getRenderOptions().ReplaceTextures = replaced;
            driver.setClearColor(SColor(255, 0, 0, 0));
            ASSERT_TRUE(driver.beginScene());
            driver.clearBuffers(ECB_COLOR);
            ASSERT_TRUE(driver.beginScene2D());
            twoD->draw2DImage(texture, core::rect<core::s32>(0, 0, SIZE_PX, SIZE_PX),
                              core::rect<core::s32>(0, 0, 2, 2), nullptr, nullptr, false);
            ASSERT_TRUE(driver.endScene2D());
            ASSERT_TRUE(driver.endScene());
            const boost::intrusive_ptr<CImage> shot = driver.createScreenShot();
            ASSERT_NE(shot, nullptr);
            const core::s32 quarter = SIZE_PX / 4;
            const core::s32 probes[4][2] = {{quarter, quarter},
                                            {3 * quarter, quarter},
                                            {quarter, 3 * quarter},
                                            {3 * quarter, 3 * quarter}};
            for (int texel = 0; texel < 4; ++texel)
            {
                const core::u8* pixel =
                    shot->getData() + probes[texel][1] * shot->getPitch() + probes[texel][0] * 3;
                const core::u8* expected = replaced ? standIn : texels + texel * 4;
                for (int channel = 0; channel < 3; ++channel)
                {
                    EXPECT_NEAR(pixel[channel], expected[channel], 2)
                        << "OpenGL ES " << version << (replaced ? ", stand-in" : "") << ", texel "
                        << texel << ", channel " << channel;
                }
            }
            if (replaced)
            {
                EXPECT_EQ(debugger.getTexture1x1(ETT_2D, driver)->getName(), "debugger_tex1x1_2d");
            }
        }
    }
}

TEST(COpenGLESDriverTest, StandInTexturesFollowTheSwitchWhileTheMaterialStaysCurrent)
{
    // A red textured cube drawn frame after frame with one material: the debugger's 1 x 1
    // texture (white at alpha 64, blended over black) shows from the frame it is asked for
    // and leaves with the switch, though the material is never committed again.
    for (const int version : {1, 2})
    {
        DriverOnContext gl(version);
        ASSERT_NE(gl.driver, nullptr) << "OpenGL ES " << version;
        IVideoDriver& driver = *gl.driver;
        const boost::intrusive_ptr<CImage> red =
            new (memory::EMH_DEFAULT) CImage(EPF_R8G8B8A8, core::dimension2d<core::s32>(1, 1));
        const core::u8 texel[4] = {200, 0, 0, 255};
        std::memcpy(red->getData(), texel, sizeof(texel));
        const boost::intrusive_ptr<CMaterial> material =
            driver.getMaterialRendererManager()->createMaterialInstance(EMT_UNLIT_TEXTURED_BLEND);
        ASSERT_NE(material, nullptr);
        ASSERT_TRUE(material->setParameter(
            0, 0, driver.getTextureManager()->addTexture("red", red, false)));
        const boost::intrusive_ptr<scene::IMesh> cube =
            scene::createCubeMesh(1u << EVA_TEXCOORD0, &driver, 1.0f);
        cube->setMaterial(0, material, nullptr);
        const boost::intrusive_ptr<io::CFileSystem> fileSystem = new io::CFileSystem();
        const boost::intrusive_ptr<scene::CSceneManager> manager(
            new scene::CSceneManager(&driver, fileSystem.get(), nullptr, nullptr, nullptr), false);
        manager->addCameraSceneNode(nullptr, core::vector3df(0, 0, -3), core::vector3df(0, 0, 0));
        manager->addMeshSceneNode(cube);
        debugger::CDebugger debugger;
        debugger.init(nullptr);
        for (const bool replaced : {false, true, false})
        {
            debugger.getRenderOptions().ReplaceTextures = replaced;
            const boost::intrusive_ptr<CImage> shot =
                testing_support::drawSceneFrame(driver, *manager, SColor(255, 0, 0, 0));
            ASSERT_NE(shot, nullptr);
            const core::u8* centre =
                shot->getData() + (SIZE_PX / 2) * shot->getPitch() + (SIZE_PX / 2) * 3;
            EXPECT_NEAR(centre[0], replaced ? 64 : 200, 2)
                << "OpenGL ES " << version << (replaced ? ", stand-in" : "");
            EXPECT_NEAR(centre[1], replaced ? 64 : 0, 2)
                << "OpenGL ES " << version << (replaced ? ", stand-in" : "");
        }
    }
}

TEST(COpenGLESDriverTest, ProgrammableContextIsRefusedNotReportedAsFixed)
{
    DriverOnContext es2(2);
    ASSERT_NE(es2.context, nullptr);
    EXPECT_EQ(createOpenGLES1Driver(nullptr, {SIZE_PX, SIZE_PX}, false), nullptr);
}

TEST(COpenGLESDriverTest, TheDeviceFallsBackToTheFixedDriverAndPresentsThroughTheView)
{
    testing_support::HeadlessDevice headless(1, 48, 32);
    ASSERT_EQ(FerrixGLView::FerrixViewInstance(), &headless.view);
    ASSERT_NE(headless.device, nullptr);
    auto& view = headless.view;
    IVideoDriver* driver = headless.device->getVideoDriver();
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->getDriverType(), EDT_OGLES1);

    // A frame presents and clears; the debugger can skip both.
    ASSERT_NE(debugger::CDebugger::RenderOptions, nullptr);
    driver->setClearColor(SColor(255, 0, 255, 0));
    EXPECT_TRUE(driver->swapBuffers(ECB_COLOR));
    EXPECT_EQ(view.calls.back(), "flush");
    GLubyte pixel[4] = {};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[1], 255);
    debugger::CDebugger::RenderOptions->SkipSwap = true;
    view.calls.clear();
    driver->setClearColor(SColor(255, 255, 0, 0));
    EXPECT_TRUE(driver->swapBuffers(ECB_COLOR));
    debugger::CDebugger::RenderOptions->SkipSwap = false;
    EXPECT_TRUE(view.calls.empty());
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 0);
}

}  // namespace

namespace
{

GLint texEnv(GLenum name)
{
    GLint value = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, name, &value);
    return value;
}

GLint integer(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

}  // namespace

TEST(COpenGLESDriverTest, ShaderStatesReachGLAsTheirGLValues)
{
    DriverOnContext es1(1);
    ASSERT_NE(es1.driver, nullptr);
    auto& driver = static_cast<COpenGLESDriver&>(*es1.driver);
    auto* manager = static_cast<CFixedGLShaderManager*>(driver.getShaderManager());

    struct SCase
    {
        E_TEXTURE_COMBINE_MODE mode;
        E_TEXTURE_COMBINE_SOURCE source;
        E_TEXTURE_COMBINE_OPERAND operand;
        E_FOG_MODE fog;
        E_RENDER_HINT hint;
        GLint glMode;
        GLint glSource;
        GLint glOperand;
        GLint glFog;
        GLint glHint;
    };
    const SCase cases[] = {
        {ETCM_INTERPOLATE, ETCS_CONSTANT, ETCO_ONE_MINUS_SRC_ALPHA, EFM_EXP2, ERH_NICEST,
         GL_INTERPOLATE, GL_CONSTANT, GL_ONE_MINUS_SRC_ALPHA, GL_EXP2, GL_NICEST},
        {ETCM_SUBTRACT, ETCS_PRIMARY_COLOR, ETCO_SRC_ALPHA, EFM_LINEAR, ERH_FASTEST, GL_SUBTRACT,
         GL_PRIMARY_COLOR, GL_SRC_ALPHA, GL_LINEAR, GL_FASTEST},
        {ETCM_DOT3_RGB, ETCS_PREVIOUS, ETCO_ONE_MINUS_SRC_COLOR, EFM_EXP, ERH_DONT_CARE,
         GL_DOT3_RGB, GL_PREVIOUS, GL_ONE_MINUS_SRC_COLOR, GL_EXP, GL_DONT_CARE},
        {ETCM_ADD_SIGNED, ETCS_TEXTURE, ETCO_SRC_COLOR, EFM_NONE, ERH_NICEST, GL_ADD_SIGNED,
         GL_TEXTURE, GL_SRC_COLOR, 0, GL_NICEST},
    };
    GLint previousHint = GL_DONT_CARE;
    for (const SCase& c : cases)
    {
        SFixedGLShaderVertexState vertex;
        vertex.setFogMode(c.fog);
        vertex.setFogHint(c.hint);
        vertex.setLightCount(2);
        SFixedGLShaderFragmentState fragment;
        SFixedGLShaderTexEnv& env = fragment.TexEnv[0];
        env.EnvMode = ETEM_COMBINE;
        env.setRGBMode(c.mode);
        env.setRGBSource(1, c.source);
        env.setRGBOperand(2, c.operand);
        env.RGBScale = 2.0f;
        env.updateTextureFlags();
        fragment.setActiveUnitCount(1);
        fragment.setAlphaTestEnable(true);
        fragment.setClipPlaneEnable(3, true);
        const boost::intrusive_ptr<IShader> shader = manager->createShader("", vertex, fragment);
        ASSERT_NE(shader, nullptr);
        driver.commitShader(static_cast<const CFixedGLShader&>(*shader));

        EXPECT_EQ(texEnv(GL_TEXTURE_ENV_MODE), GL_COMBINE);
        EXPECT_EQ(texEnv(GL_COMBINE_RGB), c.glMode) << c.mode;
        EXPECT_EQ(texEnv(GL_SRC1_RGB), c.glSource) << c.source;
        EXPECT_EQ(texEnv(GL_OPERAND2_RGB), c.glOperand) << c.operand;
        GLfloat scale = 0;
        glGetTexEnvfv(GL_TEXTURE_ENV, GL_RGB_SCALE, &scale);
        EXPECT_EQ(scale, 2.0f);
        EXPECT_EQ(glIsEnabled(GL_FOG), c.fog != EFM_NONE);
        // Without fog the hint waits for the next foggy shader.
        const GLint hint = c.fog != EFM_NONE ? c.glHint : previousHint;
        if (c.fog != EFM_NONE)
        {
            EXPECT_EQ(integer(GL_FOG_MODE), c.glFog) << c.fog;
        }
        EXPECT_EQ(integer(GL_FOG_HINT), hint) << c.hint;
        previousHint = hint;
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
        EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
        EXPECT_FALSE(glIsEnabled(GL_LIGHT2));
        EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
        // The first requested clip plane is GL's plane 0.
        EXPECT_TRUE(glIsEnabled(GL_CLIP_PLANE0));
        EXPECT_FALSE(glIsEnabled(GL_CLIP_PLANE3));
    }

    // An unlit shader switches lighting, fog and texturing off again.
    const boost::intrusive_ptr<IShader> plain = manager->createShader("", {}, {});
    driver.commitShader(static_cast<const CFixedGLShader&>(*plain));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_CLIP_PLANE0));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(COpenGLESDriverTest, EveryEnvironmentAndCombineModeReachesGL)
{
    DriverOnContext es1(1);
    ASSERT_NE(es1.driver, nullptr);
    auto& driver = static_cast<COpenGLESDriver&>(*es1.driver);
    auto* manager = static_cast<CFixedGLShaderManager*>(driver.getShaderManager());
    const auto commit = [&](const SFixedGLShaderVertexState& vertex, SFixedGLShaderTexEnv env)
    {
        SFixedGLShaderFragmentState fragment;
        env.updateTextureFlags();
        fragment.TexEnv[0] = env;
        fragment.setActiveUnitCount(1);
        driver.commitShader(
            static_cast<const CFixedGLShader&>(*manager->createShader("", vertex, fragment)));
    };

    const GLint envModes[] = {GL_MODULATE, GL_REPLACE, GL_DECAL, GL_BLEND, GL_ADD, GL_COMBINE};
    for (core::u32 mode = 0; mode < std::size(envModes); ++mode)
    {
        SFixedGLShaderTexEnv env;
        env.EnvMode = static_cast<E_TEXTURE_ENV_MODE>(mode);
        // The shading model goes along: flat on odd rows.
        SFixedGLShaderVertexState vertex;
        vertex.setShadeModel(mode % 2 != 0 ? ESM_FLAT : ESM_SMOOTH);
        commit(vertex, env);
        EXPECT_EQ(texEnv(GL_TEXTURE_ENV_MODE), envModes[mode]) << mode;
        EXPECT_EQ(integer(GL_SHADE_MODEL), mode % 2 != 0 ? GL_FLAT : GL_SMOOTH) << mode;
    }

    // The alpha combiner has no dot product: it cycles through the others meanwhile.
    const GLint combineModes[] = {GL_MODULATE,    GL_REPLACE,  GL_ADD,     GL_ADD_SIGNED,
                                  GL_INTERPOLATE, GL_SUBTRACT, GL_DOT3_RGB};
    const GLint sources[] = {GL_TEXTURE, GL_CONSTANT, GL_PREVIOUS, GL_PRIMARY_COLOR};
    for (core::u32 mode = 0; mode < std::size(combineModes); ++mode)
    {
        const core::u32 alphaMode = mode % 6;
        SFixedGLShaderTexEnv env;
        env.EnvMode = ETEM_COMBINE;
        env.setRGBMode(static_cast<E_TEXTURE_COMBINE_MODE>(mode));
        env.setAlphaMode(static_cast<E_TEXTURE_COMBINE_MODE>(alphaMode));
        env.setAlphaSource(2, static_cast<E_TEXTURE_COMBINE_SOURCE>(mode % 4));
        env.setAlphaOperand(0, static_cast<E_TEXTURE_COMBINE_OPERAND>(2 + mode % 2));
        env.AlphaScale = 4.0f;
        commit({}, env);
        EXPECT_EQ(texEnv(GL_COMBINE_RGB), combineModes[mode]) << mode;
        EXPECT_EQ(texEnv(GL_COMBINE_ALPHA), combineModes[alphaMode]) << mode;
        EXPECT_EQ(texEnv(GL_SRC2_ALPHA), sources[mode % 4]) << mode;
        EXPECT_EQ(texEnv(GL_OPERAND0_ALPHA), mode % 2 != 0 ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA);
        GLfloat scale = 0;
        glGetTexEnvfv(GL_TEXTURE_ENV, GL_ALPHA_SCALE, &scale);
        EXPECT_EQ(scale, 4.0f);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(COpenGLESDriverTest, PointSpriteShadersReplaceTheirUnitsCoordinates)
{
    DriverOnContext es1(1);
    ASSERT_NE(es1.driver, nullptr);
    auto& driver = static_cast<COpenGLESDriver&>(*es1.driver);
    auto* manager = static_cast<CFixedGLShaderManager*>(driver.getShaderManager());
    ASSERT_GE(driver.getTextureUnitCount(), 2u);
    const auto coordReplace = [](GLenum unit)
    {
        glActiveTexture(unit);
        GLint value = -1;
        glGetTexEnviv(GL_POINT_SPRITE_OES, GL_COORD_REPLACE_OES, &value);
        return value;
    };

    SFixedGLShaderFragmentState sprite;
    sprite.setActiveUnitCount(2);
    sprite.setPointSpriteCoordReplace(0, true);
    const boost::intrusive_ptr<IShader> sprites = manager->createShader("", {}, sprite);
    driver.commitShader(static_cast<const CFixedGLShader&>(*sprites));
    EXPECT_TRUE(glIsEnabled(GL_POINT_SPRITE_OES));
    // The setting belongs to the unit it names, not to the unit set up last.
    EXPECT_EQ(coordReplace(GL_TEXTURE0), 1);
    EXPECT_EQ(coordReplace(GL_TEXTURE1), 0);

    SFixedGLShaderFragmentState plain;
    plain.setActiveUnitCount(2);
    const boost::intrusive_ptr<IShader> noSprites = manager->createShader("", {}, plain);
    driver.commitShader(static_cast<const CFixedGLShader&>(*noSprites));
    EXPECT_FALSE(glIsEnabled(GL_POINT_SPRITE_OES));

    // A restore brings GL back to the mirror after other code changed it.
    driver.commitShader(static_cast<const CFixedGLShader&>(*sprites));
    glDisable(GL_POINT_SPRITE_OES);
    glActiveTexture(GL_TEXTURE0);
    glTexEnvi(GL_POINT_SPRITE_OES, GL_COORD_REPLACE_OES, 0);
    driver.restoreShadowState();
    EXPECT_TRUE(glIsEnabled(GL_POINT_SPRITE_OES));
    EXPECT_EQ(coordReplace(GL_TEXTURE0), 1);
}
