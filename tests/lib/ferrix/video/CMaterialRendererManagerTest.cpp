#include "ferrix/video/CMaterialRendererManager.h"

#include "ferrix/io/CFileSystem.h"
#include "ferrix/scene/CLightSceneNode.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/IMeshSceneNode.h"
#include "ferrix/scene/geometryCreator.h"
#include "ferrix/video/CGlobalMaterialParameterManager.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/CTextureManager.h"
#include "support/CapturingLogger.h"
#include "support/video/ES2DriverFixture.h"
#include "support/video/GLDriverOnContext.h"
#include "video/builtInGLSLShaders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{

using namespace ferrix;
using namespace ferrix::video;
using testing_support::ES2DriverFixture;

constexpr core::s32 MANAGER_SIZE_PX = 64;

/// Pixel (x, y), top row first, of the driver's screenshot.
SColor pixelAt(const CImage& image, core::s32 x, core::s32 y)
{
    const core::u8* p = image.getData() + static_cast<std::size_t>(y) * image.getPitch() +
                        static_cast<std::size_t>(x) * 3;
    return SColor(255, p[0], p[1], p[2]);
}

/// A 1 x 1 texture of color.
boost::intrusive_ptr<ITexture> solidTexture(IVideoDriver& driver, const char* name, SColor color)
{
    const boost::intrusive_ptr<CImage> image =
        new (memory::EMH_DEFAULT) CImage(EPF_R8G8B8A8, core::dimension2d<core::s32>(1, 1));
    const core::u8 bytes[4] = {
        static_cast<core::u8>(color.getRed()), static_cast<core::u8>(color.getGreen()),
        static_cast<core::u8>(color.getBlue()), static_cast<core::u8>(color.getAlpha())};
    std::memcpy(image->getData(), bytes, 4);
    return driver.getTextureManager()->addTexture(name, image, false);
}

/// A camera, a light and a lit cube in a scene manager over the fixture's driver. The camera
/// looks at the cube's vertical edge (1, y, -1) along the diagonal, so that the face of -z fills
/// the right of the centre and the face of +x the left.
class LitScene
{
public:
    explicit LitScene(ES2DriverFixture& gl)
        : driver(*gl.driver),
          fileSystem(new io::CFileSystem()),
          manager(new scene::CSceneManager(&driver, fileSystem.get(), nullptr, nullptr, nullptr),
                  false)
    {
        CMaterialRendererManager& renderers = *driver.getMaterialRendererManager();
        material = renderers.getMaterialInstance(renderers.createLitMaterialRenderer(), false);
        mesh = scene::createCubeMesh(1u << EVA_NORMAL, &driver, 2.0f);
        mesh->setMaterial(0, material, nullptr);
        manager->addCameraSceneNode(nullptr, core::vector3df(4, 0, -4), core::vector3df(0, 0, 0));
        light = manager->addLightSceneNode(nullptr, core::vector3df(0, 0, -10), SColorf(1, 1, 1, 1),
                                           1000.0f);
        manager->setAmbientLight(SColorf(0.2f, 0.2f, 0.2f, 1.0f));
        cube = manager->addMeshSceneNode(mesh);
    }

    /// Draws one frame and reads back the pixels of the -z face and of the +x face.
    void draw(SColor& minusZ, SColor& plusX)
    {
        driver.setClearColor(SColor(255, 0, 0, 0));
        driver.clearBuffers(ECB_COLOR | ECB_DEPTH);
        ASSERT_TRUE(driver.beginScene());
        manager->update(0.0f, false);
        manager->drawAll();
        ASSERT_TRUE(driver.endScene());
        drawCalls = driver.getDrawCallCount();
        shot = driver.createScreenShot();
        ASSERT_NE(shot, nullptr);
        plusX = pixelAt(*shot, MANAGER_SIZE_PX / 2 - 5, MANAGER_SIZE_PX / 2);
        minusZ = pixelAt(*shot, MANAGER_SIZE_PX / 2 + 5, MANAGER_SIZE_PX / 2);
    }

    IVideoDriver& driver;
    boost::intrusive_ptr<io::CFileSystem> fileSystem;
    boost::intrusive_ptr<scene::CSceneManager> manager;
    boost::intrusive_ptr<CMaterial> material;
    boost::intrusive_ptr<scene::IMesh> mesh;
    scene::CLightSceneNode* light = nullptr;
    scene::IMeshSceneNode* cube = nullptr;
    core::u32 drawCalls = 0;
    /// The last frame drawn.
    boost::intrusive_ptr<CImage> shot;
};

TEST(CMaterialRendererManagerTest, LitCubeThroughTheSceneManagerFollowsItsLight)
{
    ES2DriverFixture gl(MANAGER_SIZE_PX, MANAGER_SIZE_PX);
    ASSERT_TRUE(gl.ready());
    LitScene scene(gl);
    ASSERT_NE(scene.material, nullptr);

    // The light in front of the -z face: that face is lit fully, the +x face only by the
    // ambient light (0.2 of white).
    SColor minusZ;
    SColor plusX;
    scene.draw(minusZ, plusX);
    EXPECT_EQ(minusZ, SColor(255, 255, 255, 255));
    EXPECT_NEAR(plusX.getRed(), 51, 2);
    EXPECT_EQ(scene.drawCalls, 1u);

    // Moved beside the +x face, the light turns the picture around.
    scene.light->setPosition(core::vector3df(10, 0, 0));
    scene.draw(minusZ, plusX);
    EXPECT_NEAR(minusZ.getRed(), 51, 2);
    EXPECT_EQ(plusX, SColor(255, 255, 255, 255));

    // Without any light the material keeps the ambient part alone.
    scene.light->setVisible(false);
    scene.draw(minusZ, plusX);
    EXPECT_NEAR(minusZ.getRed(), 51, 2);
    EXPECT_NEAR(plusX.getRed(), 51, 2);
}

TEST(CMaterialRendererManagerTest, LitCubeUnderADirectionalLight)
{
    ES2DriverFixture gl(MANAGER_SIZE_PX, MANAGER_SIZE_PX);
    ASSERT_TRUE(gl.ready());
    LitScene scene(gl);
    ASSERT_NE(scene.material, nullptr);
    // A directional light shines along its node's z axis, here +z: onto the -z face, while the
    // +x face keeps the ambient light alone.
    scene.light->getLight()->Type = ELT_DIRECTIONAL;
    scene.light->doLightRecalc();
    SColor minusZ;
    SColor plusX;
    scene.draw(minusZ, plusX);
    EXPECT_EQ(minusZ, SColor(255, 255, 255, 255));
    EXPECT_NEAR(plusX.getRed(), 51, 2);

    // Turned by 45 degrees under a parent stretched four times along x, the face turned to the
    // camera (the one of +x and -z) leans towards -z in the world: its normal is the inverse
    // transpose's (0.24, 0, -0.97), lit almost fully; the world matrix would give (0.97, 0,
    // -0.24), barely lit.
    scene::ISceneNode* stretched = scene.manager->addEmptySceneNode();
    stretched->setScale(core::vector3df(4, 1, 1));
    stretched->addChild(scene.cube);
    scene.cube->setRotation(core::quaternion(0.0f, 0.38268343f, 0.0f, 0.92387953f));
    scene.draw(minusZ, plusX);
    ASSERT_NE(scene.shot, nullptr);
    EXPECT_GT(pixelAt(*scene.shot, MANAGER_SIZE_PX / 2, MANAGER_SIZE_PX / 2).getRed(), 245u);
}

TEST(CMaterialRendererManagerTest, LitRendererBindsItsLightsAndColoursOnItsOwn)
{
    ES2DriverFixture gl;
    ASSERT_TRUE(gl.ready());
    CMaterialRendererManager& manager = *gl.driver->getMaterialRendererManager();
    const core::u16 id = manager.createLitMaterialRenderer();
    ASSERT_NE(id, 0xFFFF);
    EXPECT_EQ(manager.createLitMaterialRenderer(), id) << "made once";
    EXPECT_EQ(manager.getId("Lit"), id);
    const CMaterialRenderer& renderer = *manager.getRenderer(id);
    // The diffuse colour is the material's; lights 0 to 3 and the ambient light are the driver's.
    ASSERT_EQ(renderer.getParameterCount(), 1u);
    EXPECT_EQ(renderer.getParameterDef(0).Name, "DiffuseColor");
    EXPECT_EQ(renderer.getParameterDef(0).Type, ESPT_DIFFUSE_COLOR);
    EXPECT_EQ(renderer.getParameterDef(0).ValueType, ESPVT_FLOAT4);
    const SRenderPass& pass = *const_cast<CMaterialRenderer&>(renderer).getRenderPass(0, 0);
    EXPECT_EQ(pass.MaterialBindingCount, 1u);
    const CGlobalMaterialParameterManager& globals =
        *gl.driver->getGlobalMaterialParameterManager();
    std::vector<std::string> bound;
    for (std::size_t i = pass.getLocalBindingCount(); i < pass.Bindings.size(); ++i)
    {
        bound.push_back(globals.getParameterDef(pass.Bindings[i].SourceParameter)->Name.c_str());
    }
    std::sort(bound.begin(), bound.end());
    // Each of the four dynamic lights binds three values (position, colour, attenuation).
    EXPECT_EQ(bound, (std::vector<std::string>{"DynamicLight0", "DynamicLight0", "DynamicLight0",
                                               "DynamicLight1", "DynamicLight1", "DynamicLight1",
                                               "DynamicLight2", "DynamicLight2", "DynamicLight2",
                                               "DynamicLight3", "DynamicLight3", "DynamicLight3",
                                               "SceneAmbientLight"}));
}

/// Per channel within 2 of expected (alpha not compared: the screenshot has none).
void expectColorNear(SColor actual, SColor expected, const std::string& what)
{
    EXPECT_NEAR(actual.getRed(), expected.getRed(), 2) << what;
    EXPECT_NEAR(actual.getGreen(), expected.getGreen(), 2) << what;
    EXPECT_NEAR(actual.getBlue(), expected.getBlue(), 2) << what;
}

/// Draws a quad of every built-in type (every technique the case table names) on driver, the
/// textures' colours set, and compares the middle of the quad; skipped lists the types the
/// driver's pipeline cannot draw.
void drawEveryBuiltIn(IVideoDriver& driver, const std::vector<E_MATERIAL_TYPE>& skipped)
{
    CMaterialRendererManager& manager = *driver.getMaterialRendererManager();
    const boost::intrusive_ptr<ITexture> first =
        solidTexture(driver, "first", SColor(255, 100, 50, 20));
    const boost::intrusive_ptr<ITexture> second =
        solidTexture(driver, "second", SColor(255, 255, 128, 255));
    // The cube's face of +z, at depth 0.5 of the engine's 0-to-1 depth range and facing the
    // viewer, covers the middle half of the screen in white vertices over a grey background.
    const boost::intrusive_ptr<scene::IMesh> cube =
        scene::createCubeMesh((1u << EVA_TEXCOORD0) | (1u << EVA_COLOR0), &driver, 1.0f);
    const boost::intrusive_ptr<scene::CMeshBuffer> buffer = cube->getMeshBuffer(0);
    CPrimitiveStream face = buffer->Primitives;
    face.IndexOffset += 12 * sizeof(core::u16);
    face.Count = 6;

    const SColor grey(255, 128, 128, 128);
    struct Case
    {
        E_MATERIAL_TYPE type;
        core::u8 technique;
        SColor expected;
    };
    const Case cases[] = {
        {EMT_UNLIT_NON_TEXTURED, 0, SColor(255, 255, 255, 255)},
        {EMT_UNLIT_NON_TEXTURED_BLEND, 0, SColor(255, 255, 255, 255)},
        {EMT_UNLIT_NON_TEXTURED_BLEND_MATERIAL_COLOR, 0, SColor(255, 255, 255, 255)},
        {EMT_UNLIT_NON_TEXTURED_NO_DEPTH, 0, SColor(255, 255, 255, 255)},
        {EMT_UNLIT_NON_TEXTURED_BLEND_NO_DEPTH, 0, SColor(255, 255, 255, 255)},
        {EMT_UNLIT_TEXTURED_BLEND, 0, SColor(255, 100, 50, 20)},
        {EMT_UNLIT_TEXTURED_BLEND_NO_DEPTH, 0, SColor(255, 100, 50, 20)},
        // One, plus the background.
        {EMT_UNLIT_TEXTURED_ADDITIVE_BLEND_NO_DEPTH_NO_CULLING, 0, SColor(255, 228, 178, 148)},
        {EMT_UNLIT_TEXTURED_BLEND_TEXTURE_ALPHA_NO_CULLING, 0, SColor(255, 100, 50, 20)},
        {EMT_UNLIT_TEXTURED_BLEND_TEXTURE_ALPHA_NO_CULLING_NO_DEPTH, 0, SColor(255, 100, 50, 20)},
        {EMT_UNLIT_TEXTURED_NO_DEPTH, 0, SColor(255, 100, 50, 20)},
        // The background filtered by the texture.
        {EMT_UNLIT_TEXTURED_BLEND_COLOR_FILTER, 0, SColor(255, 50, 25, 10)},
        // Without a cube texture the placeholder of a missing texture is drawn.
        {EMT_UNLIT_CUBE_MAP_NO_DEPTH, 0, SColor(255, 255, 0, 128)},
        {EMT_UNLIT_MULTI_TEXTURED_BLEND, 0, SColor(255, 100, 25, 20)},
        // The vertex alpha (opaque) picks the second texture.
        {EMT_UNLIT_TWO_TEXTURE_LERP_NO_MATRICES, 0, SColor(255, 255, 128, 255)},
        {EMT_FORCE_COMMIT_TEXTURE, 0, SColor(255, 100, 50, 20)},
        {EMT_FORCE_COMMIT_TEXTURE, 2, SColor(255, 255, 0, 128)},
    };
    for (const Case& c : cases)
    {
        if (std::find(skipped.begin(), skipped.end(), c.type) != skipped.end())
        {
            continue;
        }
        const std::string what =
            std::string(getStringsInternal(static_cast<E_MATERIAL_TYPE*>(nullptr))[c.type]) +
            " technique " + std::to_string(c.technique);
        const boost::intrusive_ptr<CMaterial> material = manager.createMaterialInstance(c.type);
        ASSERT_NE(material, nullptr) << what;
        const CMaterialRenderer& renderer = *material->getRenderer();
        for (core::u16 id = 0; id < renderer.getParameterCount(); ++id)
        {
            if (renderer.getParameterDef(id).ValueType == ESPVT_SAMPLER2D)
            {
                (void)material->setParameter(
                    id, 0, renderer.getParameterDef(id).Index == 0 ? first : second);
            }
        }
        material->setTechnique(c.technique);
        driver.setClearColor(grey);
        driver.clearBuffers(ECB_COLOR | ECB_DEPTH);
        ASSERT_TRUE(driver.beginScene());
        for (const E_TRANSFORMATION_STATE state : {ETS_VIEW, ETS_WORLD, ETS_PROJECTION})
        {
            driver.setTransform(state, core::IdentityMatrix);
        }
        driver.setMaterial(material, c.technique, nullptr);
        driver.draw(buffer->Streams, face, nullptr, buffer.get());
        ASSERT_TRUE(driver.endScene());
        const boost::intrusive_ptr<CImage> shot = driver.createScreenShot();
        ASSERT_NE(shot, nullptr);
        expectColorNear(pixelAt(*shot, 8, 8), c.expected, what);
    }
}

TEST(CMaterialRendererManagerTest, EveryBuiltInTypeDrawsItsQuad)
{
    ES2DriverFixture gl(16, 16);
    ASSERT_TRUE(gl.ready());
    testing_support::CapturingLogger logger;
    drawEveryBuiltIn(*gl.driver, {});
    CMaterialRendererManager& manager = *gl.driver->getMaterialRendererManager();
    EXPECT_EQ(manager.createMaterialRenderer(EMT_TODO), 0xFFFF);
    EXPECT_EQ(manager.createMaterialInstance(EMT_TODO), nullptr);
    // OpenGL ES 2.0 samples no 3D or rectangle textures: those techniques draw the pink
    // wireframe.
    const boost::intrusive_ptr<CMaterial> force =
        manager.createMaterialInstance(EMT_FORCE_COMMIT_TEXTURE);
    ASSERT_NE(force, nullptr);
    // The renderers are the effects of the bundle's DefaultEffects.bdae, whose GLSL programs
    // are named after their code files and texts.
    const std::string shaderName = force->getRenderer()->getRenderPass(0, 0)->Shader->getName();
    EXPECT_EQ(shaderName.rfind("TexturedVS.glsl", 0), 0u) << shaderName;
    for (const core::u8 technique : {1, 3})
    {
        const SRenderPass& pass = *force->getRenderer()->getRenderPass(technique, 0);
        ASSERT_NE(pass.Shader, nullptr);
        EXPECT_STREQ(pass.Shader->getName(), "Pink Bad Shader");
        EXPECT_EQ(pass.RenderState.getPolygonModeFront(), EPM_LINE);
    }
    // Those passes name no code: the pink wireframe is meant, and nothing is logged.
    EXPECT_EQ(logger.text().find("Force Commit Texture"), std::string::npos) << logger.text();
}

TEST(CMaterialRendererManagerTest, BuiltInsAreMadeTogetherSharedAndRemadeFromTheFile)
{
    ES2DriverFixture gl(16, 16);
    ASSERT_TRUE(gl.ready());
    CMaterialRendererManager& manager = *gl.driver->getMaterialRendererManager();
    const auto fromFile = [&](core::u16 id)
    {
        const std::string shader = manager.getRenderer(id)->getRenderPass(0, 0)->Shader->getName();
        return shader.rfind("TexturedVS.glsl", 0) == 0;
    };
    const core::u16 sky = manager.createMaterialRenderer(EMT_UNLIT_TEXTURED_NO_DEPTH);
    ASSERT_NE(sky, 0xFFFF);
    EXPECT_TRUE(fromFile(sky));
    // Every other type came with it.
    const core::u32 count = manager.getRendererCount();
    for (core::u32 type = 0; type < EMT_COUNT; ++type)
    {
        EXPECT_EQ(manager.createMaterialRenderer(static_cast<E_MATERIAL_TYPE>(type)) == 0xFFFF,
                  type == EMT_TODO)
            << type;
    }
    EXPECT_EQ(manager.getRendererCount(), count);

    {
        const boost::intrusive_ptr<CMaterial> a =
            manager.createMaterialInstance(EMT_UNLIT_TEXTURED_NO_DEPTH);
        const boost::intrusive_ptr<CMaterial> b =
            manager.createMaterialInstance(EMT_UNLIT_TEXTURED_NO_DEPTH);
        ASSERT_NE(a, nullptr);
        EXPECT_NE(a, b);
        EXPECT_EQ(a->getRenderer(), b->getRenderer());

        const boost::intrusive_ptr<CMaterial> shared = manager.getMaterialInstance(sky, false);
        ASSERT_NE(shared, nullptr);
        EXPECT_NE(shared, a);
        const core::u16 texture = shared->getRenderer()->getParameterID(ESPT_TEXTURE);
        ASSERT_NE(texture, 0xFFFF);
        ASSERT_TRUE(shared->setParameter(texture, 0,
                                         solidTexture(*gl.driver, "sky", SColor(255, 1, 2, 3))));
        EXPECT_EQ(manager.getMaterialInstance(sky, false), shared);
        boost::intrusive_ptr<ITexture> value;
        ASSERT_TRUE(shared->getParameter(texture, 0, value));
        EXPECT_NE(value, nullptr) << "kept without reset";
        EXPECT_EQ(manager.getMaterialInstance(sky, true), shared);
        ASSERT_TRUE(shared->getParameter(texture, 0, value));
        EXPECT_EQ(value, nullptr) << "back to the renderer's default";
    }
    // Its shared instance keeps the renderer until the instances nobody uses are dropped.
    (void)manager.removeAll(false);
    EXPECT_NE(manager.getRenderer(sky), nullptr);
    manager.clearUnusedInstances();
    (void)manager.removeAll(false);
    EXPECT_EQ(manager.getRenderer(sky), nullptr);

    // The next request reads the file again.
    const core::u16 again = manager.createMaterialRenderer(EMT_UNLIT_TEXTURED_NO_DEPTH);
    ASSERT_NE(again, 0xFFFF);
    EXPECT_TRUE(fromFile(again));
    EXPECT_NE(manager.createMaterialRenderer(EMT_UNLIT_NON_TEXTURED), 0xFFFF);
}

TEST(CMaterialRendererManagerTest, FixedFunctionBuiltInsComeFromTheEffectsFile)
{
    testing_support::GLDriverOnContext gl(1, 16, 16);
    ASSERT_NE(gl.driver, nullptr) << "Mesa gives no OpenGL ES 1.1 context";
    testing_support::CapturingLogger logger;
    IVideoDriver& driver = *gl.driver;
    // The fixed pipeline has no cube maps; "Force Commit Texture" has its 2D technique alone.
    drawEveryBuiltIn(driver, {EMT_UNLIT_CUBE_MAP_NO_DEPTH, EMT_FORCE_COMMIT_TEXTURE});
    CMaterialRendererManager& manager = *driver.getMaterialRendererManager();
    EXPECT_EQ(logger.text().find("no shader"), std::string::npos) << logger.text();

    // The effects' passes hold the very pipeline states the engine's own looks are made of:
    // the shader manager gives the same shader for both, and the built-in looks themselves
    // were never asked for.
    const std::pair<E_MATERIAL_TYPE, E_BUILT_IN_SHADER> looks[] = {
        {EMT_UNLIT_NON_TEXTURED, EBIS_VERTEX_COLOR},
        {EMT_UNLIT_TEXTURED_BLEND, EBIS_TEXTURE_TIMES_VERTEX_COLOR},
        {EMT_UNLIT_MULTI_TEXTURED_BLEND, EBIS_MULTI_TEXTURE},
        {EMT_UNLIT_TWO_TEXTURE_LERP_NO_MATRICES, EBIS_TEXTURE_LERP}};
    IShaderManager& shaders = *driver.getShaderManager();
    EXPECT_EQ(shaders.getShader("ferrix_builtin_texture_lerp"), nullptr);
    for (const auto& [type, look] : looks)
    {
        CMaterialRenderer& renderer = *manager.getRenderer(manager.createMaterialRenderer(type));
        EXPECT_EQ(renderer.getRenderPass(0, 0)->Shader, getBuiltInFixedGLShader(&driver, look))
            << renderer.getName().c_str();
    }

    const boost::intrusive_ptr<CMaterial> force =
        manager.createMaterialInstance(EMT_FORCE_COMMIT_TEXTURE);
    ASSERT_NE(force, nullptr);
    EXPECT_EQ(force->getRenderer()->getTechniqueCount(), 1u);
    EXPECT_EQ(force->getRenderer()->getTechniqueID("2D"), 0u);
    // A look the effects file does not give this pipeline is described in code: the pink
    // wireframe, logged.
    const boost::intrusive_ptr<CMaterial> cube =
        manager.createMaterialInstance(EMT_UNLIT_CUBE_MAP_NO_DEPTH);
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->getRenderer()->getRenderPass(0, 0)->RenderState.getPolygonModeFront(),
              EPM_LINE);
    EXPECT_NE(logger.text().find("Unlit Cube Map No Depth"), std::string::npos) << logger.text();
}

}  // namespace
