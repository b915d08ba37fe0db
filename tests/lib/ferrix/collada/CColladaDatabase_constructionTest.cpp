#include "SceneConstruction.h"
#include "ferrix/collada/CCameraSceneNode.h"
#include "ferrix/collada/CLightSceneNode.h"
#include "ferrix/collada/CMesh.h"
#include "ferrix/collada/CMeshSceneNode.h"
#include "ferrix/collada/CResFile.h"
#include "ferrix/collada/CResFileManager.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/collada/IMesh.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CTextureManager.h"
#include "support/CapturingLogger.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace
{

using namespace testing_support::scene_construction;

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
