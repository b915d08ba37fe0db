#include "scene/CMeshSceneNode.h"

#include "ferrix/scene/CMesh.h"
#include "ferrix/scene/CMeshBuffer.h"
#include "ferrix/scene/IMeshCache.h"
#include "ferrix/scene/SAnimatedMesh.h"
#include "ferrix/video/CVertexStreams.h"
#include "io/CAttributes.h"
#include "scene/SceneNodeTestSupport.h"

#include <boost/intrusive_ptr.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using ferrix::scene::CMesh;
using ferrix::scene::CMeshBuffer;
using ferrix::scene::E_SCENE_NODE_RENDER_PASS;
using ferrix::scene::IMeshSceneNode;
using ferrix::scene::RENDER_PASS_SHADOW_CASTER;
using ferrix::scene::RENDER_PASS_SOLID;
using ferrix::scene::RENDER_PASS_TRANSPARENT;
using testing_support::makeMaterial;
using testing_support::SceneNodeFixture;

/// A mesh with one triangle-list buffer per entry: blending or not, drawing 3 × (index + 1)
/// vertices so that the draws tell the buffers apart.
boost::intrusive_ptr<CMesh> makeMesh(const std::vector<bool>& blending)
{
    boost::intrusive_ptr<CMesh> mesh(new CMesh());
    for (std::size_t i = 0; i < blending.size(); ++i)
    {
        const auto count = static_cast<ferrix::core::u32>(3 * (i + 1));
        boost::intrusive_ptr<CMeshBuffer> buffer(new CMeshBuffer(
            ferrix::video::CVertexStreams::allocate(0u),
            ferrix::video::CPrimitiveStream(ferrix::video::EPT_TRIANGLES, 0, count)));
        mesh->addMeshBuffer(buffer, makeMaterial(blending[i] ? "blend" : "solid", blending[i]),
                            nullptr);
    }
    return mesh;
}

TEST(CMeshSceneNodeTest, RegistersForThePassesItsMaterialsNeed)
{
    struct Case
    {
        std::vector<bool> blending;
        bool shadowCaster;
        std::vector<E_SCENE_NODE_RENDER_PASS> passes;
    };
    const Case cases[] = {
        {{false, false}, false, {RENDER_PASS_SOLID}},
        {{true}, false, {RENDER_PASS_TRANSPARENT}},
        {{true, false}, false, {RENDER_PASS_SOLID, RENDER_PASS_TRANSPARENT}},
        {{false, true, false},
         true,
         {RENDER_PASS_SOLID, RENDER_PASS_TRANSPARENT, RENDER_PASS_SHADOW_CASTER}},
    };
    for (const Case& c : cases)
    {
        SceneNodeFixture f;
        IMeshSceneNode* node = f.sceneManager->addMeshSceneNode(makeMesh(c.blending));
        node->setNodeHierarchyAsShadowCaster(c.shadowCaster);
        EXPECT_TRUE(node->onRegisterSceneNode());
        EXPECT_EQ(f.sceneManager->passes(), c.passes) << c.blending.size() << " buffers";
        for (const auto& registration : f.sceneManager->registrations)
        {
            EXPECT_EQ(registration.material, nullptr);
            EXPECT_EQ(registration.layer, 0x7FFFFFFF);
        }
    }

    // Without a mesh the node registers nowhere.
    SceneNodeFixture f;
    IMeshSceneNode* empty = f.sceneManager->addMeshSceneNode(nullptr);
    EXPECT_TRUE(empty->onRegisterSceneNode());
    EXPECT_TRUE(f.sceneManager->registrations.empty());
    EXPECT_EQ(empty->getAutomaticCulling(), ferrix::scene::EAC_FRUSTUM_BOX);
}

TEST(CMeshSceneNodeTest, EachPassDrawsOnlyItsBuffersAndCompilingDrawsAll)
{
    SceneNodeFixture f;
    auto* node = static_cast<ferrix::scene::CMeshSceneNode*>(
        f.sceneManager->addMeshSceneNode(makeMesh({false, true, false})));
    node->setPosition(ferrix::core::vector3df(4, 5, 6));
    node->updateAbsolutePosition(false);
    (void)node->onRegisterSceneNode();

    f.sceneManager->setCurrentRenderPass(RENDER_PASS_SOLID);
    node->render(nullptr);
    EXPECT_EQ(f.driver->draws, (std::vector<std::string>{"6 3", "6 9"}));
    EXPECT_EQ(f.driver->getTransform(ferrix::video::ETS_WORLD).getTranslation(),
              ferrix::core::vector3df(4, 5, 6));

    f.driver->draws.clear();
    f.sceneManager->setCurrentRenderPass(RENDER_PASS_TRANSPARENT);
    node->render(nullptr);
    EXPECT_EQ(f.driver->draws, (std::vector<std::string>{"6 6"}));

    f.driver->draws.clear();
    f.sceneManager->setCompiling(true);
    node->render(nullptr);
    EXPECT_EQ(f.driver->draws, (std::vector<std::string>{"6 3", "6 6", "6 9"}));
    EXPECT_EQ(node->getRenderCount(), 3u);

    (void)node->onRegisterSceneNode();
    EXPECT_EQ(node->getRenderCount(), 0u);
}

TEST(CMeshSceneNodeTest, AFrameDrawsOpaqueBuffersFirstAndBlendedOnesInTheTransparentPass)
{
    testing_support::RecordingDriver::CallLog log;
    auto* driver = new testing_support::RecordingDriver(log, nullptr);
    auto* sceneManager =
        new ferrix::scene::CSceneManager(driver, nullptr, nullptr, nullptr, nullptr);
    sceneManager->addCameraSceneNode(nullptr, ferrix::core::vector3df(0, 0, -10),
                                     ferrix::core::vector3df(0, 0, 0));
    sceneManager->addMeshSceneNode(makeMesh({false, true, false}));
    // Behind the camera: culled by its frustum box, never drawn.
    sceneManager->addMeshSceneNode(makeMesh({false}), nullptr, -1,
                                   ferrix::core::vector3df(0, 0, -50));

    sceneManager->drawAll();
    EXPECT_EQ(driver->draws, (std::vector<std::string>{"6 3", "6 9", "6 6"}));
    EXPECT_EQ(sceneManager->getCurrentRenderPass(), ferrix::scene::RENDER_PASS_NONE);
    sceneManager->drop();
    driver->drop();
}

TEST(CMeshSceneNodeTest, MaterialsComeFromTheMesh)
{
    SceneNodeFixture f;
    boost::intrusive_ptr<CMesh> mesh = makeMesh({false, true});
    IMeshSceneNode* node = f.sceneManager->addMeshSceneNode(mesh);
    EXPECT_EQ(node->getMaterialCount(), 2u);
    EXPECT_EQ(node->getMaterial(1), mesh->getMaterial(1));
    EXPECT_EQ(node->getMaterial(2), nullptr);
    EXPECT_EQ(node->getBoundingBox(), mesh->getBoundingBox());

    node->setMesh(nullptr);
    EXPECT_EQ(node->getMaterialCount(), 0u);
    EXPECT_EQ(node->getMaterial(0), nullptr);
    EXPECT_EQ(node->getBoundingBox(), ferrix::core::aabbox3df(0, 0, 0, 0, 0, 0));
    node->render(nullptr);
    EXPECT_TRUE(f.driver->draws.empty());
}

TEST(CMeshSceneNodeTest, MeshAttributeNamesTheCachedMeshAndLoadsOnlyAnotherOne)
{
    SceneNodeFixture f;
    boost::intrusive_ptr<CMesh> rock = makeMesh({false});
    boost::intrusive_ptr<CMesh> tree = makeMesh({true});
    f.sceneManager->getMeshCache()->addMesh("rock.tst", new ferrix::scene::SAnimatedMesh(rock));
    f.sceneManager->getMeshCache()->addMesh("tree.tst", new ferrix::scene::SAnimatedMesh(tree));
    IMeshSceneNode* node = f.sceneManager->addMeshSceneNode(rock);

    boost::intrusive_ptr<ferrix::io::CAttributes> attributes(new ferrix::io::CAttributes(), false);
    node->serializeAttributes(attributes.get());
    EXPECT_EQ(attributes->getString("Mesh"), "rock.tst");

    struct Case
    {
        const char* name;
        ferrix::scene::IMesh* expected;
    };
    const Case cases[] = {{"", rock.get()},
                          {"rock.tst", rock.get()},
                          {"tree.tst", tree.get()},
                          {"missing.tst", tree.get()}};
    for (const Case& c : cases)
    {
        attributes->setAttribute("Mesh", c.name);
        node->deserializeAttributes(attributes.get());
        EXPECT_EQ(node->getMesh().get(), c.expected) << c.name;
    }
}

TEST(CMeshSceneNodeTest, CloneDrawsACopyOfTheMeshWithTheSameSettings)
{
    SceneNodeFixture f;
    IMeshSceneNode* node = f.sceneManager->addMeshSceneNode(makeMesh({false}), nullptr, 7,
                                                            ferrix::core::vector3df(1, 2, 3));
    node->setNodeHierarchyAsShadowCaster(true);
    const boost::intrusive_ptr<ferrix::scene::ISceneNode> copy = node->clone();
    auto* meshCopy = static_cast<IMeshSceneNode*>(copy.get());
    EXPECT_EQ(meshCopy->getID(), 7);
    EXPECT_EQ(meshCopy->getPosition(), ferrix::core::vector3df(1, 2, 3));
    ASSERT_TRUE(meshCopy->getMesh());
    EXPECT_NE(meshCopy->getMesh(), node->getMesh());
    EXPECT_EQ(meshCopy->getMesh()->getMaterial(0), node->getMesh()->getMaterial(0));
}

}  // namespace
