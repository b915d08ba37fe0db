#include "FerrixTestPaths.h"
#include "ferrix/IDevice.h"
#include "ferrix/SCreationParameters.h"
#include "ferrix/collada/CCameraSceneNode.h"
#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CLightSceneNode.h"
#include "ferrix/collada/CMesh.h"
#include "ferrix/collada/CMeshSceneNode.h"
#include "ferrix/collada/CResFile.h"
#include "ferrix/collada/CResFileManager.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/collada/IMesh.h"
#include "ferrix/io/IWriteFile.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/CTextureManager.h"
#include "ferrix/video/IImageWriter.h"
#include "ferrix/video/IVideoDriver.h"
#include "support/CapturingLogger.h"

#include "platform/HeadlessGLContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace
{

using namespace ferrix;
using namespace ferrix::video;

constexpr core::s32 SIZE_PX = 128;

/// An 8 x 8 texture, red on the left half (u < 0.5) and blue on the right, written as the TGA
/// file path.
void writeHalvesTexture(const std::string& path)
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
    const boost::intrusive_ptr<io::IWriteFile> out = io::createWriteFile(path.c_str(), false);
    ASSERT_NE(out, nullptr);
    ASSERT_TRUE(createImageWriterTGA()->writeImage(out.get(), image));
}

std::string fixture(const char* name)
{
    return std::string(FERRIX_SCENE_FIXTURE_DIR) + "/" + name;
}

/// The compiled sample scene (as compiled into source) copied into a fixture folder of its own
/// beside its texture (the halves); its path, empty on failure.
std::string texturedSampleScene(const char* folder, const char* source = "scene.bdae")
{
    const std::string directory = fixture(folder);
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    std::filesystem::copy_file(fixture(source), directory + "/scene.bdae",
                               std::filesystem::copy_options::overwrite_existing, error);
    EXPECT_FALSE(error) << error.message();
    writeHalvesTexture(directory + "/crate_wood.tga");
    return error ? std::string() : directory + "/scene.bdae";
}

/// The engine device on a headless OpenGL ES context (2.0 unless asked for 1.1), as the game
/// makes it: its driver, scene manager and scene file manager (which fetches textures through
/// the device). The scene brings its own camera and light.
class SceneConstructionTest : public ::testing::Test
{
protected:
    explicit SceneConstructionTest(int version = 2)
        : context(platform::HeadlessGLContext::create(version, SIZE_PX, SIZE_PX))
    {
        if (!context)
        {
            return;
        }
        SCreationParameters params;
        params.WindowSize = core::dimension2d<core::s32>(SIZE_PX, SIZE_PX);
        device = createDeviceEx(params);
        if (device == nullptr || device->getVideoDriver() == nullptr ||
            device->getVideoDriver()->getDriverType() != (version == 2 ? EDT_OGLES2 : EDT_OGLES1))
        {
            device = nullptr;
            return;
        }
        driver = device->getVideoDriver();
        manager = device->getSceneManager();
        manager->setAmbientLight(SColorf(0.2f, 0.2f, 0.2f, 1.0f));
    }

    bool ready() const { return device != nullptr; }

    /// Draws a frame; the picture goes to name.png beside the fixtures when a probe failed.
    boost::intrusive_ptr<CImage> draw()
    {
        driver->setClearColor(SColor(255, 0, 64, 0));
        driver->clearBuffers(ECB_COLOR | ECB_DEPTH);
        EXPECT_TRUE(driver->beginScene());
        manager->update(0.0f, false);
        manager->drawAll();
        EXPECT_TRUE(driver->endScene());
        return driver->createScreenShot();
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

    /// Draws the scene under the active camera, the sample scene's own, and probes it: seen
    /// from there the crate sits in the middle; the -z face turned to the lamp shows red texels
    /// near the shared edge and blue ones beyond, the +x face is mostly in the ambient light;
    /// the pillar stands top left, away from the background probe.
    void expectLitTexturedCrate(const char* name)
    {
        const boost::intrusive_ptr<CImage> shot = draw();
        ASSERT_NE(shot, nullptr);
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
        keepOnFailure(shot, name);
    }

    /// Builds the sample scene as compiled into source (copied into folder), draws it under its
    /// own camera and probes it as expectLitTexturedCrate does (the picture named after
    /// folder), then takes it out of the scene again.
    void expectSampleSceneDrawn(const char* folder, const char* source)
    {
        const std::string path = texturedSampleScene(folder, source);
        const boost::intrusive_ptr<collada::CRootSceneNode> root =
            collada::CColladaDatabase::constructScene(driver, path.c_str());
        ASSERT_NE(root, nullptr);
        ASSERT_EQ(root->getCameras().size(), 1u);
        manager->getRootSceneNode()->addChild(root.get());
        manager->setActiveCamera(root->getCameras().front());
        expectLitTexturedCrate((std::string("scene_construction_") + folder + ".png").c_str());
        root->remove();
    }

    std::unique_ptr<platform::HeadlessGLContext> context;
    boost::intrusive_ptr<IDevice> device;
    IVideoDriver* driver = nullptr;
    scene::CSceneManager* manager = nullptr;
};

TEST_F(SceneConstructionTest, SampleSceneBuildsItsTreeAndDrawsLitTexturedFaces)
{
    ASSERT_TRUE(ready());
    // The materials and renderers come from the file's effects through the engine's own
    // factory.
    const std::string path = texturedSampleScene("lit");
    const boost::intrusive_ptr<collada::CRootSceneNode> root =
        collada::CColladaDatabase::constructScene(driver, path.c_str());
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
    expectLitTexturedCrate("scene_construction.png");
}

TEST_F(SceneConstructionTest, InterleavedAndOnDemandMeshesDrawAsTheSampleScene)
{
    ASSERT_TRUE(ready());
    for (const std::string layout : {"interleaved", "on_demand"})
    {
        SCOPED_TRACE(layout);
        expectSampleSceneDrawn(layout.c_str(), (layout + ".bdae").c_str());
    }
}

/// The same on the fixed-function pipeline of OpenGL ES 1.1.
class FixedPipelineSceneConstructionTest : public SceneConstructionTest
{
protected:
    FixedPipelineSceneConstructionTest() : SceneConstructionTest(1) {}
};

TEST_F(FixedPipelineSceneConstructionTest, SampleSceneDrawsLitTexturedFaces)
{
    ASSERT_TRUE(ready());
    expectSampleSceneDrawn("fixed", "scene.bdae");
}

TEST_F(SceneConstructionTest, AQuadConvertedFromOBJByAssimpDrawsLitInItsBaseColour)
{
    ASSERT_TRUE(ready());
    const boost::intrusive_ptr<collada::CRootSceneNode> root =
        collada::CColladaDatabase::constructScene(driver, fixture("quad.bdae").c_str());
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
    // assimp's default material is grey 0.6; the light faces the quad head on.
    const SColor lit = at(*shot, SIZE_PX / 2, SIZE_PX / 2);
    EXPECT_NEAR(lit.getRed(), 153, 3);
    EXPECT_EQ(lit.getRed(), lit.getBlue());
    keepOnFailure(shot, "quad.png");
}

TEST_F(SceneConstructionTest, AnInstanceOfAMissingGeometryIsSkippedWithALogLine)
{
    ASSERT_TRUE(ready());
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
        collada::CColladaDatabase::constructScene(driver, path.c_str());
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildren().size(), 4u);
    EXPECT_TRUE(root->getChildren().front().getChildren().empty()) << "no mesh node";
    EXPECT_NE(log.text().find("geometry crate-gone not found"), std::string::npos) << log.text();
}

TEST_F(SceneConstructionTest, GeometriesAndMaterialsOfAnotherFileDrawAndKeepItLoaded)
{
    ASSERT_TRUE(ready());
    // The scene's instances name the sample scene's geometries and materials; both files sit
    // in one folder with the texture.
    const std::string shapes = texturedSampleScene("external");
    const std::string directory = fixture("external");
    std::error_code error;
    std::filesystem::copy_file(fixture("uses_meshes.bdae"), directory + "/uses_meshes.bdae",
                               std::filesystem::copy_options::overwrite_existing, error);
    ASSERT_FALSE(error) << error.message();
    const std::string path = directory + "/uses_meshes.bdae";
    collada::CResFileManager& files = *collada::CResFileManager::Inst;

    boost::intrusive_ptr<collada::CRootSceneNode> root =
        collada::CColladaDatabase::constructScene(driver, path.c_str());
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getCameras().size(), 1u);
    auto& crateMesh =
        static_cast<collada::CMeshSceneNode&>(root->getChildren().front().getChildren().front());
    const auto* mesh = static_cast<const collada::IMesh*>(crateMesh.getMesh().get());
    EXPECT_EQ(mesh->getDatabase().getResFile(), files.find(shapes.c_str()));
    manager->getRootSceneNode()->addChild(root.get());
    manager->setActiveCamera(root->getCameras().front());
    expectLitTexturedCrate("scene_construction_external.png");
    root->remove();

    // The other file lives exactly as long as what was built from it (the active camera holds
    // the tree through its target).
    manager->setActiveCamera(nullptr);
    EXPECT_NE(files.find(shapes.c_str()), nullptr);
    root.reset();
    EXPECT_EQ(files.find(shapes.c_str()), nullptr);
    EXPECT_EQ(files.find(path.c_str()), nullptr);

    // Without the other file the instances are skipped, each with a log line.
    std::filesystem::remove(shapes, error);
    testing_support::CapturingLogger log;
    root = collada::CColladaDatabase::constructScene(driver, path.c_str());
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->getChildren().front().getChildren().empty()) << "no mesh node";
    EXPECT_NE(log.text().find("File not found: scene.bdae"), std::string::npos) << log.text();
}

TEST_F(SceneConstructionTest, ImageTexturesLeaveTheTextureManagerWithTheirFile)
{
    ASSERT_TRUE(ready());
    const std::string path = texturedSampleScene("textures");
    CTextureManager& textures = *driver->getTextureManager();
    const core::u32 before = textures.getTextureCount();

    // The last holder of the file goes: its texture leaves the manager.
    boost::intrusive_ptr<collada::CRootSceneNode> root =
        collada::CColladaDatabase::constructScene(driver, path.c_str());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(textures.getTextureCount(), before + 1);
    root.reset();
    EXPECT_EQ(textures.getTextureCount(), before);

    // A texture someone else still holds stays cached and usable after its file went.
    root = collada::CColladaDatabase::constructScene(driver, path.c_str());
    ASSERT_NE(root, nullptr);
    const boost::intrusive_ptr<CMaterial> material = root->getMaterial(0u);
    ASSERT_NE(material, nullptr);
    boost::intrusive_ptr<ITexture> held;
    ASSERT_TRUE(
        material->getParameter(material->getRenderer()->getParameterID("texture0", 0), 0, held));
    ASSERT_NE(held, nullptr);
    root.reset();
    EXPECT_EQ(textures.getTextureCount(), before + 1);
    EXPECT_EQ(textures.get(held->getId()), held);
}

TEST_F(SceneConstructionTest, LightReferencesBindToTheTreesLightsOnceItIsBuilt)
{
    ASSERT_TRUE(ready());
    const boost::intrusive_ptr<collada::CRootSceneNode> root =
        collada::CColladaDatabase::constructScene(driver, fixture("scene.bdae").c_str());
    ASSERT_NE(root, nullptr);
    SShaderParameterDef lamp;
    lamp.Name = "lamp";
    lamp.ValueType = ESPVT_LIGHT;
    lamp.ArraySize = 2;
    CMaterialRenderer::Array<CMaterialRenderer::STechnique> techniques(1);
    techniques[0].Passes.resize(1);
    const boost::intrusive_ptr<CMaterial> material = CMaterial::allocate(
        new CMaterialRenderer("lamps", CMaterialRenderer::Array<SShaderParameterDef>{lamp},
                              std::move(techniques)),
        "m", 0);

    // The known light binds, for a material and for a renderer's default; an unknown one is
    // logged and left unset; the queue empties.
    root->addURLToResolve(material.get(), 0, 0, "#lamp-light");
    root->addURLToResolve(material.get(), 0, 1, "#no-such-light");
    root->addURLToResolve(material->getRenderer().get(), 0, 1, "#lamp-light");
    testing_support::CapturingLogger log;
    root->resolveURLs();
    boost::intrusive_ptr<CLight> bound;
    ASSERT_TRUE(material->getParameter(0, 0, bound));
    EXPECT_EQ(bound, root->getLight("lamp-light")->getLight());
    ASSERT_TRUE(material->getParameter(0, 1, bound));
    EXPECT_EQ(bound, nullptr);
    EXPECT_EQ(material->getRenderer()->getLightDefaults(0)[1],
              root->getLight("lamp-light")->getLight());
    const std::string once = log.text();
    EXPECT_NE(once.find("failed to resolve light parameter"), std::string::npos) << once;
    root->resolveURLs();
    EXPECT_EQ(log.text(), once) << "the queue is empty";
}

TEST_F(SceneConstructionTest, OneNodeOfAFileIsBuiltUnderARootOfItsOwn)
{
    ASSERT_TRUE(ready());
    const std::string path = fixture("scene.bdae");
    const boost::intrusive_ptr<collada::CRootSceneNode> root =
        collada::CColladaDatabase::constructNode(driver, path.c_str(), "pillar_top",
                                                 &collada::CColladaDatabase::DefaultFactory);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->isPostLoaded());
    ASSERT_EQ(root->getChildren().size(), 1u);
    EXPECT_STREQ(root->getChildren().front().getUID(), "pillar_top");
    EXPECT_EQ(root->getChildren().front().getChildren().size(), 1u) << "its mesh node";
    EXPECT_EQ(collada::CColladaDatabase::constructNode(driver, path.c_str(), "missing",
                                                       &collada::CColladaDatabase::DefaultFactory),
              nullptr);
    EXPECT_EQ(collada::CColladaDatabase::constructNode(driver, path.c_str(), "crate", nullptr),
              nullptr);
}

void expectNear(const core::vector3df& actual, const core::vector3df& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST_F(SceneConstructionTest, BillboardNodesTurnTowardTheActiveCamera)
{
    ASSERT_TRUE(ready());
    const boost::intrusive_ptr<collada::CRootSceneNode> root =
        collada::CColladaDatabase::constructScene(driver, fixture("billboards.bdae").c_str());
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildren().size(), 2u);
    auto& sign = static_cast<collada::CSceneNode&>(root->getChildren().front());
    auto& tree = static_cast<collada::CSceneNode&>(root->getChildren().back());
    manager->getRootSceneNode()->addChild(root.get());
    const core::vector3df facing(0.0f, 0.0f, 1.0f);
    const auto turned = [](const scene::ISceneNode& node, core::vector3df v)
    {
        node.getAbsoluteTransformation().rotateVect(v);
        return v;
    };

    // Without an active camera a billboard is a plain node.
    root->updateAbsolutePosition(true);
    expectNear(turned(sign, facing), facing);
    expectNear(tree.getAbsolutePosition(), core::vector3df(3.0f, 0.0f, 0.0f));

    // The full billboard turns its facing axis toward the camera seen from its parent's origin;
    // the one-axis one turns about Y only, its offset turning with it.
    manager->setActiveCamera(
        manager->addCameraSceneNode(nullptr, core::vector3df(10, 5, 0), core::vector3df(0, 0, 0)));
    (void)draw();
    (void)draw();
    expectNear(turned(sign, facing), core::vector3df(10.0f, 5.0f, 0.0f).normalize());
    expectNear(turned(tree, facing), core::vector3df(1.0f, 0.0f, 0.0f));
    expectNear(turned(tree, core::vector3df(0.0f, 1.0f, 0.0f)), core::vector3df(0.0f, 1.0f, 0.0f));
    expectNear(tree.getAbsolutePosition(), core::vector3df(0.0f, 0.0f, -3.0f));

    // Boxes widen to the radius the turn sweeps; the one-axis box keeps its height.
    const core::f32 r = core::vector3df(0.5f, 0.5f, 0.5f).getLength();
    sign.computeBoundingBox();
    tree.computeBoundingBox();
    expectNear(sign.getBoundingBox().maxEdge, core::vector3df(r, r, r));
    expectNear(tree.getBoundingBox().minEdge, core::vector3df(-r, -0.5f, -r));
    expectNear(tree.getTransformedBoundingBox().maxEdge, core::vector3df(r, 0.5f, r));
}

}  // namespace
