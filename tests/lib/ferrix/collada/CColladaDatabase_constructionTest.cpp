#include "FerrixTestPaths.h"
#include "ferrix/collada/CCameraSceneNode.h"
#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CColladaFactory.h"
#include "ferrix/collada/CLightSceneNode.h"
#include "ferrix/collada/CMesh.h"
#include "ferrix/collada/CMeshSceneNode.h"
#include "ferrix/collada/CResFileManager.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/io/CFileSystem.h"
#include "ferrix/io/IWriteFile.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/CMaterialRendererManager.h"
#include "ferrix/video/CTextureManager.h"
#include "ferrix/video/IImageWriter.h"
#include "support/CapturingLogger.h"
#include "support/video/ES2DriverFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace
{

using namespace ferrix;
using namespace ferrix::video;
using testing_support::ES2DriverFixture;

constexpr core::s32 SIZE_PX = 128;

/// Textured and lit per vertex by the ambient light and light 0.
constexpr const char* LIT_TEXTURED_VERTEX =
    "attribute vec4 Vertex;\n"
    "attribute vec3 Normal;\n"
    "attribute vec2 TexCoord0;\n"
    "uniform mat4 WorldViewProjectionMatrix;\n"
    "uniform mat4 WorldMatrix;\n"
    "uniform vec4 Light0Position;\n"
    "uniform vec4 Light0DiffuseColor;\n"
    "uniform vec4 SceneAmbientLight;\n"
    "varying vec3 vLight;\n"
    "varying vec2 vTexCoord0;\n"
    "void main()\n"
    "{\n"
    "    gl_Position = WorldViewProjectionMatrix * Vertex;\n"
    "    vec3 world = (WorldMatrix * Vertex).xyz;\n"
    "    vec3 normal = normalize(mat3(WorldMatrix[0].xyz, WorldMatrix[1].xyz,\n"
    "                                 WorldMatrix[2].xyz) * Normal);\n"
    "    float lambert = max(dot(normal, normalize(Light0Position.xyz - world)), 0.0);\n"
    "    vLight = min(SceneAmbientLight.rgb + Light0DiffuseColor.rgb * lambert, vec3(1.0));\n"
    "    vTexCoord0 = TexCoord0;\n"
    "}\n";
constexpr const char* LIT_TEXTURED_FRAGMENT =
    "precision mediump float;\n"
    "uniform sampler2D texture0;\n"
    "varying vec3 vLight;\n"
    "varying vec2 vTexCoord0;\n"
    "void main()\n"
    "{\n"
    "    gl_FragColor = vec4(texture2D(texture0, vTexCoord0).rgb * vLight, 1.0);\n"
    "}\n";

/// Stands in for materials made from the file's effects: every material record gets a lit
/// material textured red on the left half (u < 0.5) and blue on the right.
/// Every material is the engine's built-in lit one: the scene compiler writes no shader effects
/// for the materials it converts.
class LitFactory : public collada::CColladaFactory
{
public:
    boost::intrusive_ptr<CMaterial> createMaterial(const collada::CColladaDatabase&,
                                                   IVideoDriver* driver, const collada::SMaterial*,
                                                   collada::CRootSceneNode*) override
    {
        CMaterialRendererManager& manager = *driver->getMaterialRendererManager();
        const core::u16 lit = manager.createLitMaterialRenderer();
        return lit != 0xFFFF ? CMaterial::allocate(manager.getRenderer(lit), nullptr, 0) : nullptr;
    }
};

class TexturedFactory : public collada::CColladaFactory
{
public:
    explicit TexturedFactory(ES2DriverFixture& gl) : m_gl(gl) {}

    boost::intrusive_ptr<CMaterial> createMaterial(const collada::CColladaDatabase&,
                                                   IVideoDriver* driver, const collada::SMaterial*,
                                                   collada::CRootSceneNode*) override
    {
        CMaterialRendererManager& manager = *driver->getMaterialRendererManager();
        if (!m_shader)
        {
            m_shader = m_gl.makeShader("litTextured", LIT_TEXTURED_VERTEX, LIT_TEXTURED_FRAGMENT);
            if (!m_shader || !manager.beginMaterialRenderer("litTextured", true) ||
                !manager.beginTechnique("t", true) ||
                !manager.addRenderPass(m_shader, detail::renderpass::SRenderState()))
            {
                return nullptr;
            }
            (void)manager.endTechnique(true, 0);
            m_renderer = manager.endMaterialRenderer();
        }
        CMaterialRenderer* renderer = manager.getRenderer(m_renderer);
        boost::intrusive_ptr<CMaterial> material = CMaterial::allocate(renderer, nullptr, 0);
        ++materials;
        (void)material->setParameter(renderer->getParameterID("texture0", 0), 0,
                                     halvesTexture(*driver));
        return material;
    }

    int materials = 0;

private:
    static boost::intrusive_ptr<ITexture> halvesTexture(IVideoDriver& driver)
    {
        const boost::intrusive_ptr<CImage> image =
            new (memory::EMH_DEFAULT) CImage(EPF_R8G8B8A8, core::dimension2d<core::s32>(8, 8));
        for (int y = 0; y < 8; ++y)
        {
            for (int x = 0; x < 8; ++x)
            {
                const core::u8 texel[4] = {static_cast<core::u8>(x < 4 ? 255 : 0), 0,
                                           static_cast<core::u8>(x < 4 ? 0 : 255), 255};
                std::memcpy(image->getData() + (y * 8 + x) * 4, texel, 4);
            }
        }
        return driver.getTextureManager()->addTexture("halves", image, false);
    }

    ES2DriverFixture& m_gl;
    boost::intrusive_ptr<IShader> m_shader;
    core::u16 m_renderer = 0xFFFF;
};

std::string fixture(const char* name)
{
    return std::string(FERRIX_SCENE_FIXTURE_DIR) + "/" + name;
}

/// A scene manager over a headless ES 2.0 driver and the scene file manager; the scene brings
/// its own camera and light.
class SceneConstructionTest : public ::testing::Test
{
protected:
    SceneConstructionTest()
        : gl(SIZE_PX, SIZE_PX), files(new collada::CResFileManager(nullptr), false), factory(gl)
    {
        if (!gl.ready())
        {
            return;
        }
        manager = adopt(new scene::CSceneManager(gl.driver.get(), new io::CFileSystem(), nullptr,
                                                 nullptr, nullptr));
        manager->setAmbientLight(SColorf(0.2f, 0.2f, 0.2f, 1.0f));
    }

    /// Draws a frame; the picture goes to name.png beside the fixtures when a probe failed.
    boost::intrusive_ptr<CImage> draw()
    {
        gl.driver->setClearColor(SColor(255, 0, 64, 0));
        gl.driver->clearBuffers(ECB_COLOR | ECB_DEPTH);
        EXPECT_TRUE(gl.driver->beginScene());
        manager->update(0.0f, false);
        manager->drawAll();
        EXPECT_TRUE(gl.driver->endScene());
        return gl.driver->createScreenShot();
    }

    static SColor at(const CImage& image, core::s32 x, core::s32 y)
    {
        const core::u8* p = image.getData() + static_cast<std::size_t>(y) * image.getPitch() +
                            static_cast<std::size_t>(x) * 3;
        return SColor(255, p[0], p[1], p[2]);
    }

    void keepOnFailure(const boost::intrusive_ptr<CImage>& image, const char* name)
    {
        if (!HasFailure())
        {
            return;
        }
        const std::string path = fixture(name);
        const boost::intrusive_ptr<io::IWriteFile> out = io::createWriteFile(path.c_str(), false);
        ASSERT_NE(out, nullptr);
        EXPECT_TRUE(createImageWriterPNG()->writeImage(out.get(), image));
        ADD_FAILURE() << "picture written to " << path;
    }

    ES2DriverFixture gl;
    boost::intrusive_ptr<collada::CResFileManager> files;
    TexturedFactory factory;
    boost::intrusive_ptr<scene::CSceneManager> manager;
};

TEST_F(SceneConstructionTest, SampleSceneBuildsItsTreeAndDrawsLitTexturedFaces)
{
    ASSERT_TRUE(gl.ready());
    const boost::intrusive_ptr<collada::CRootSceneNode> root =
        collada::CColladaDatabase::constructScene(gl.driver.get(), fixture("scene.bdae").c_str(),
                                                  &factory);
    ASSERT_NE(root, nullptr);

    // The tree of the file: four top nodes, the pillar's child, a mesh node under each mesh
    // instance; both instances share one material and the mesh buffers of their geometry. The
    // camera and the light are registered with the root, the camera aimed at the crate.
    EXPECT_TRUE(root->isPostLoaded());
    EXPECT_EQ(std::string(root->getName()), "sample_scene");
    ASSERT_EQ(root->getChildren().size(), 4u);
    scene::ISceneNode& crate = root->getChildren().front();
    scene::ISceneNode& pillar = *std::next(root->getChildren().begin());
    ASSERT_EQ(root->getCameras().size(), 1u);
    collada::CCameraSceneNode& camera = *root->getCameras().front();
    EXPECT_EQ(std::string(camera.getUID()), "view-camera");
    EXPECT_EQ(camera.getTargetNode(), &crate);
    EXPECT_EQ(camera.getParent()->getPosition(), core::vector3df(3.0f, 2.5f, -4.0f));
    collada::CLightSceneNode* lamp = root->getLight("lamp-light");
    ASSERT_NE(lamp, nullptr);
    EXPECT_FLOAT_EQ(lamp->getLight()->DiffuseColor.r, 1.0f);
    EXPECT_NEAR(lamp->getLight()->DiffuseColor.g, 0.9f, 0.002f);
    EXPECT_EQ(std::string(crate.getUID()), "crate");
    EXPECT_EQ(crate.getType(), collada::ESNT_COLLADA_NODE);
    EXPECT_EQ(pillar.getScale(), core::vector3df(1.0f, 3.0f, 1.0f));
    ASSERT_EQ(crate.getChildren().size(), 1u);
    auto& crateMesh = static_cast<collada::CMeshSceneNode&>(crate.getChildren().front());
    ASSERT_EQ(crateMesh.getType(), collada::ESNT_COLLADA_MESH);
    EXPECT_EQ(std::string(crateMesh.getUID()), "crate-mesh");
    scene::ISceneNode& top = pillar.getChildren().front();
    EXPECT_EQ(std::string(top.getUID()), "pillar_top");
    auto& topMesh = static_cast<collada::CMeshSceneNode&>(top.getChildren().front());
    EXPECT_EQ(topMesh.getMesh()->getMeshBuffer(0), crateMesh.getMesh()->getMeshBuffer(0));
    EXPECT_NE(topMesh.getMesh(), crateMesh.getMesh());
    EXPECT_EQ(factory.materials, 1);
    EXPECT_EQ(root->getMaterialCount(), 1u);
    EXPECT_EQ(crateMesh.getMaterial(0), root->getMaterial(0u));
    // The crate's box is the unit cube lifted by half; the root's world box reaches the pillar
    // top (y 1 + 3 * 1 ± 1.5).
    const core::aabbox3df& box = static_cast<collada::CSceneNode&>(crate).getBoundingBox();
    EXPECT_FLOAT_EQ(box.minEdge.y, -0.5f);
    core::aabbox3df world;
    ASSERT_TRUE(root->computeBoundingBox(world));
    EXPECT_FLOAT_EQ(world.maxEdge.y, 4.5f);
    EXPECT_FLOAT_EQ(world.minEdge.y, 0.0f);

    manager->getRootSceneNode()->addChild(root.get());
    manager->setActiveCamera(&camera);
    const boost::intrusive_ptr<CImage> shot = draw();
    ASSERT_NE(shot, nullptr);
    // Seen from the file's camera the crate sits in the middle: the -z face turned to the lamp
    // shows red texels near the shared edge and blue ones beyond, the +x face is mostly in
    // the ambient light; the pillar stands top left, away from the background probe.
    EXPECT_EQ(at(*shot, 2, SIZE_PX - 3), SColor(255, 0, 64, 0));
    const SColor red = at(*shot, 66, 67);
    EXPECT_GT(red.getRed(), 200u);
    EXPECT_EQ(red.getGreen() + red.getBlue(), 0u);
    const SColor blue = at(*shot, 76, 67);
    EXPECT_GT(blue.getBlue(), 150u);
    EXPECT_EQ(blue.getRed() + blue.getGreen(), 0u);
    const SColor shaded = at(*shot, 51, 67);
    EXPECT_GT(shaded.getRed(), 40u);
    EXPECT_LT(shaded.getRed(), red.getRed() / 2);
    EXPECT_EQ(shaded.getGreen() + shaded.getBlue(), 0u);
    keepOnFailure(shot, "scene_construction.png");
}

TEST_F(SceneConstructionTest, AQuadConvertedFromOBJByAssimpDrawsWithTheLitMaterial)
{
    ASSERT_TRUE(gl.ready());
    LitFactory litFactory;
    const boost::intrusive_ptr<collada::CRootSceneNode> root =
        collada::CColladaDatabase::constructScene(gl.driver.get(), fixture("quad.bdae").c_str(),
                                                  &litFactory);
    ASSERT_NE(root, nullptr);
    // assimp puts the mesh node under a node named after the file.
    ASSERT_EQ(root->getChildren().size(), 1u);
    scene::ISceneNode& file = root->getChildren().front();
    EXPECT_STREQ(file.getName(), "quad.obj");
    ASSERT_EQ(file.getChildren().size(), 1u);
    EXPECT_EQ(file.getChildren().front().getChildren().size(), 1u) << "the mesh node";

    manager->getRootSceneNode()->addChild(root.get());
    manager->addCameraSceneNode(nullptr, core::vector3df(0.0f, 0.0f, -3.0f),
                                core::vector3df(0.0f, 0.0f, 0.0f));
    manager->addLightSceneNode(nullptr, core::vector3df(0.0f, 0.0f, -5.0f), SColorf(1, 1, 1, 1),
                               100.0f);
    const boost::intrusive_ptr<CImage> shot = draw();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(at(*shot, 2, 2), SColor(255, 0, 64, 0));
    const SColor lit = at(*shot, SIZE_PX / 2, SIZE_PX / 2);
    EXPECT_GT(lit.getRed(), 240u);
    EXPECT_EQ(lit.getRed(), lit.getBlue());
    keepOnFailure(shot, "quad.png");
}

TEST_F(SceneConstructionTest, AnInstanceOfAMissingGeometryIsSkippedWithALogLine)
{
    ASSERT_TRUE(gl.ready());
    std::ifstream in(fixture("scene.bdae"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string url = "#crate-mesh";
    const std::size_t found = bytes.find(url);
    ASSERT_NE(found, std::string::npos);
    bytes.replace(found, url.size(), "#crate-gone");
    const std::string path = fixture("missing_geometry.bdae");
    std::ofstream(path, std::ios::binary) << bytes;

    testing_support::CapturingLogger log;
    const boost::intrusive_ptr<collada::CRootSceneNode> root =
        collada::CColladaDatabase::constructScene(gl.driver.get(), path.c_str(), &factory);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildren().size(), 4u);
    EXPECT_TRUE(root->getChildren().front().getChildren().empty()) << "no mesh node";
    EXPECT_NE(log.text().find("geometry crate-gone not found"), std::string::npos) << log.text();
}

}  // namespace
