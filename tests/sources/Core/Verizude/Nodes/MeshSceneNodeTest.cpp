// The game's mesh nodes over the sample bundle's meshes, drawn by the game's scene manager on a
// recording driver: the render switch, and the skinned node's place among the meshes whose skins
// the scene manager prepares.
#include "Core/Verizude/Nodes/MeshSceneNode.h"

#include "Core/Verizude/SceneManager.h"
#include "GameTestPaths.h"
#include "support/video/RecordingDriver.h"

#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CResFileManager.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/io/CFileSystem.h"
#include "scene/SceneDrawSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

namespace collada = ferrix::collada;
namespace io = ferrix::io;
namespace scene = ferrix::scene;

/// Counts the preparations the scene manager asks for.
class CountingSkinnedNode : public SkinnedMeshSceneNode
{
public:
    using SkinnedMeshSceneNode::SkinnedMeshSceneNode;
    void prepareSkinForRendering() override
    {
        ++preparations;
        SkinnedMeshSceneNode::prepareSkinForRendering();
    }
    int preparations = 0;
};

class MeshSceneNodeTest : public ::testing::Test
{
protected:
    MeshSceneNodeTest()
        : driver(new testing_support::RecordingDriver(driverLog, nullptr)),
          manager(new SceneManager(driver, new io::CFileSystem(), nullptr, nullptr))
    {
        auto* camera = testing_support::addNode<testing_support::CameraDouble>(
            manager->getRootSceneNode(), log);
        camera->setBoxFrustum(1000.0f, -1000.0f, 1000.0f);
        manager->setActiveCamera(camera);
    }
    ~MeshSceneNodeTest() override
    {
        scenes.clear();
        manager->drop();
        driver->drop();
    }

    /// The first node of type in the bundle's scene file (kept loaded by the test).
    template <class Node>
    Node* EngineNode(const char* file, scene::E_SCENE_NODE_TYPE type)
    {
        const std::string path = std::string(SAMPLE_BUNDLE_DIR) + "/data/3d/" + file;
        scenes.push_back(collada::CColladaDatabase::constructScene(driver, path.c_str()));
        EXPECT_NE(scenes.back(), nullptr) << path;
        return scenes.back() != nullptr
                   ? dynamic_cast<Node*>(manager->getSceneNodeFromType(type, scenes.back().get()))
                   : nullptr;
    }
    /// Adds node to the scene (held by the tree).
    template <class Node>
    Node* Add(Node* node)
    {
        manager->getRootSceneNode()->addChild(node);
        node->drop();
        return node;
    }
    std::size_t DrawsOfOneFrame()
    {
        driver->draws.clear();
        manager->drawAll();
        return driver->draws.size();
    }

    testing_support::DrawLog log;
    testing_support::RecordingDriver::CallLog driverLog;
    testing_support::RecordingDriver* driver;
    SceneManager* manager;
    boost::intrusive_ptr<collada::CResFileManager> files{new collada::CResFileManager(nullptr),
                                                         false};
    std::vector<boost::intrusive_ptr<collada::CRootSceneNode>> scenes;
};

TEST_F(MeshSceneNodeTest, TheRenderSwitchStopsDrawingWhileTheNodeStaysRegistered)
{
    auto* crate =
        EngineNode<collada::CMeshSceneNode>("sample_scene.bdae", collada::ESNT_COLLADA_MESH);
    ASSERT_NE(crate, nullptr);
    MeshSceneNode* node = Add(new MeshSceneNode(crate->getColladaMesh()));
    EXPECT_EQ(node->getType(), collada::ESNT_COLLADA_MESH) << "found as the engine's meshes are";
    EXPECT_TRUE(node->IsRenderEnabled());
    const std::size_t drawn = DrawsOfOneFrame();
    EXPECT_GT(drawn, 0u);
    node->SetRenderEnabled(false);
    EXPECT_EQ(DrawsOfOneFrame(), 0u);
    manager->ForceRegister();
    EXPECT_EQ(DrawsOfOneFrame(), 0u) << "registered all the same";
    node->SetRenderEnabled(true);
    EXPECT_EQ(DrawsOfOneFrame(), drawn) << "drawn again from the next frame";
}

TEST_F(MeshSceneNodeTest, ASkinnedNodeDrawsAndIsPreparedBetweenRegistrations)
{
    auto* bar = EngineNode<collada::CSkinnedMeshSceneNode>("skinned_bar.bdae",
                                                           collada::ESNT_COLLADA_SKINNED_MESH);
    ASSERT_NE(bar, nullptr);
    CountingSkinnedNode* node = Add(new CountingSkinnedNode(
        boost::intrusive_ptr<collada::ISkinnedMesh>(bar->getSkinnedMesh())));
    EXPECT_EQ(node->getType(), collada::ESNT_COLLADA_SKINNED_MESH);
    for (int frame = 0; frame < 5; ++frame)
    {
        EXPECT_GT(DrawsOfOneFrame(), 0u) << "frame " << frame;
    }
    EXPECT_EQ(node->preparations, 3) << "on the three frames between two registrations";
    node->SetRenderEnabled(false);
    EXPECT_EQ(DrawsOfOneFrame(), 0u);
}

}  // namespace
