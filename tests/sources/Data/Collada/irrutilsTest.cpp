// The scene-node utilities on the game's device over a headless OpenGL ES 2.0 context, from the
// sample bundle's folder: screen and world positions through a real camera, node search, frozen
// transforms against GLM, mesh-node copies and GPU storage of their buffers.
#include "Data/Collada/irrutils.h"

#include "support/GameGLDevice.h"

#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/CMeshSceneNode.h"
#include "ferrix/collada/CRootSceneNode.h"
#include "ferrix/scene/CMeshBuffer.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/ICameraSceneNode.h"
#include "ferrix/scene/IMesh.h"
#include "ferrix/scene/IMeshSceneNode.h"
#include "ferrix/video/IVideoDriver.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <gtest/gtest.h>

namespace
{

using ferrix::core::vector3df;
using ferrix::scene::ISceneNode;

constexpr int SIZE_PX = 512;

class irrutilsTest : public ::testing::Test
{
protected:
    irrutilsTest()
        : scene(m_gl.device != nullptr ? m_gl.device->getSceneManager() : nullptr),
          driver(m_gl.device != nullptr ? m_gl.device->getVideoDriver() : nullptr)
    {
    }

    /// A camera at position looking at target with Z up, its view computed by one frame.
    void LookFrom(const vector3df& position, const vector3df& target)
    {
        ferrix::scene::ICameraSceneNode* camera =
            scene->addCameraSceneNode(nullptr, position, target);
        camera->setUpVector(vector3df(0.0f, 0.0f, 1.0f));
        ASSERT_TRUE(driver->beginScene());
        scene->update(0.0f, false);
        scene->drawAll();
        ASSERT_TRUE(driver->endScene());
    }

    GameGLDevice m_gl{SIZE_PX};
    ferrix::scene::CSceneManager* scene;
    ferrix::video::IVideoDriver* driver;
};

TEST_F(irrutilsTest, GroundPointsAndTheirScreenPixelsRoundTrip)
{
    ASSERT_NE(scene, nullptr) << "no device on a headless context";
    Point3D<float> picked;
    EXPECT_FALSE(GetWorldPosFromScreenPos(Point2D<float>(10.0f, 10.0f), picked))
        << "no camera, no ray";
    ferrix::core::position2d<int> pixel;
    GetScreenPosFromWorldPos(vector3df(0.0f, 0.0f, 0.0f), pixel);
    EXPECT_EQ(pixel, ferrix::core::position2d<int>(-1000, -1000));

    LookFrom(vector3df(0.0f, -10.0f, 10.0f), vector3df(0.0f, 0.0f, 0.0f));
    GetScreenPosFromWorldPos(vector3df(0.0f, 0.0f, 0.0f), pixel);
    EXPECT_NEAR(pixel.x, SIZE_PX / 2, 1);
    EXPECT_NEAR(pixel.y, SIZE_PX / 2, 1);
    for (const vector3df ground : {vector3df(0.0f, 0.0f, 0.0f), vector3df(2.0f, 1.0f, 0.0f),
                                   vector3df(-3.0f, 2.5f, 0.0f), vector3df(1.5f, -4.0f, 0.0f)})
    {
        SCOPED_TRACE(testing::Message() << ground.x << ", " << ground.y);
        GetScreenPosFromWorldPos(ground, pixel);
        ASSERT_TRUE(GetWorldPosFromScreenPos(
            Point2D<float>(static_cast<float>(pixel.x), static_cast<float>(pixel.y)), picked));
        // Within the ground patch one pixel covers.
        EXPECT_NEAR(picked.x, ground.x, 0.06f);
        EXPECT_NEAR(picked.y, ground.y, 0.06f);
        EXPECT_NEAR(picked.z, 0.0f, 1e-4f);
    }
    // Screen positions are truncated to their pixel.
    Point3D<float> fromPixel;
    ASSERT_TRUE(GetWorldPosFromScreenPos(Point2D<float>(10.9f, 20.2f), picked));
    ASSERT_TRUE(GetWorldPosFromScreenPos(Point2D<float>(10.0f, 20.0f), fromPixel));
    EXPECT_EQ(picked.x, fromPixel.x);
    EXPECT_EQ(picked.y, fromPixel.y);
}

TEST_F(irrutilsTest, ARayAlongTheGroundMeetsItNowhere)
{
    ASSERT_NE(scene, nullptr);
    LookFrom(vector3df(0.0f, 0.0f, 5.0f), vector3df(10.0f, 0.0f, 5.0f));
    Point3D<float> picked(7.0f, 7.0f, 7.0f);
    EXPECT_FALSE(GetWorldPosFromScreenPos(Point2D<float>(SIZE_PX / 2.0f, SIZE_PX / 2.0f), picked));
    EXPECT_EQ(picked, Point3D<float>(7.0f, 7.0f, 7.0f)) << "left as it was";
    EXPECT_TRUE(GetWorldPosFromScreenPos(Point2D<float>(SIZE_PX / 2.0f, SIZE_PX - 1.0f), picked))
        << "a ray looking down meets the ground";
    EXPECT_GT(picked.x, 0.0f);
}

TEST_F(irrutilsTest, NodesAreFoundDepthFirstAndFrozenToTheirWorldTransform)
{
    ASSERT_NE(scene, nullptr);
    ISceneNode* root = scene->addEmptySceneNode();
    ISceneNode* first = scene->addEmptySceneNode(root);
    ISceneNode* deep = scene->addEmptySceneNode(first);
    ISceneNode* second = scene->addEmptySceneNode(root);
    root->setName("door");
    deep->setName("hinge");
    second->setName("hinge");
    EXPECT_EQ(findSceneNodeRef(root, "door"), root);
    EXPECT_EQ(findSceneNodeRef(root, "hinge"), deep) << "depth first";
    EXPECT_EQ(findSceneNodeRef(root, "Hinge"), nullptr);
    EXPECT_EQ(findSceneNodeRef(nullptr, "door"), nullptr);

    // The door turned, scaled and moved; its hinge turned again and offset.
    const glm::quat doorTurn = glm::angleAxis(0.7f, glm::normalize(glm::vec3(0.3f, 1.0f, 0.2f)));
    const glm::quat hingeTurn = glm::angleAxis(2.5f, glm::vec3(1.0f, 0.0f, 0.0f));
    root->setPosition(vector3df(4.0f, -2.0f, 1.0f));
    root->setRotation(ferrix::core::quaternion(-doorTurn.x, -doorTurn.y, -doorTurn.z, doorTurn.w));
    root->setScale(vector3df(2.0f, 2.0f, 2.0f));
    first->setPosition(vector3df(0.0f, 1.0f, 0.0f));
    first->setRotation(
        ferrix::core::quaternion(-hingeTurn.x, -hingeTurn.y, -hingeTurn.z, hingeTurn.w));
    const glm::mat4 expected =
        glm::translate(glm::mat4(1.0f), glm::vec3(4.0f, -2.0f, 1.0f)) * glm::mat4_cast(doorTurn) *
        glm::scale(glm::mat4(1.0f), glm::vec3(2.0f)) *
        glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 1.0f, 0.0f)) * glm::mat4_cast(hingeTurn);
    const auto expectWorld = [&](const char* when)
    {
        const float* got = first->getAbsoluteTransformation().pointer();
        for (int i = 0; i < 16; ++i)
        {
            EXPECT_NEAR(got[i], glm::value_ptr(expected)[i], 1e-4f) << when << ", element " << i;
        }
    };

    root->setAnimated(true);
    OptimizeStatic(root);
    expectWorld("frozen");
    EXPECT_EQ(first->getPosition(), vector3df(0.0f, 1.0f, 0.0f)) << "relative transform kept";
    EXPECT_FALSE(root->isAnimated());
    EXPECT_FALSE(deep->isAnimated());
    root->updateAbsolutePosition(true);
    expectWorld("updated again after the freeze");
    RecursiveSetBoolOnNode(root, true, &setOnAnimateEnabled);
    EXPECT_TRUE(root->isAnimated() && first->isAnimated() && deep->isAnimated() &&
                second->isAnimated());
    OptimizeStatic(nullptr);

    SetNodeVisibleRecur(root, false);
    EXPECT_FALSE(deep->isVisible());
    EXPECT_EQ(DBG_GetDetailedNodeName(nullptr), "Node Info : ");
}

TEST_F(irrutilsTest, MeshNodesCopyWithTheirParentsNameAndMoveToGpuStorage)
{
    ASSERT_NE(scene, nullptr);
    const boost::intrusive_ptr<ferrix::collada::CRootSceneNode> sample =
        ferrix::collada::CColladaDatabase::constructScene(driver, "data/3d/sample_scene.bdae");
    ASSERT_NE(sample, nullptr);
    auto* source = dynamic_cast<ferrix::scene::IMeshSceneNode*>(
        scene->getSceneNodeFromType(ferrix::collada::ESNT_COLLADA_MESH, sample.get()));
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->getParent(), nullptr);
    source->getParent()->setName("Door1");

    const boost::intrusive_ptr<ferrix::scene::IMeshSceneNode> copy = CopyMeshSceneNode(source);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->getName(), "Door1");
    EXPECT_EQ(copy->getParent(), nullptr);
    EXPECT_EQ(copy->getID(), -1);
    EXPECT_EQ(copy->getPosition(), source->getPosition());
    ASSERT_NE(copy->getMesh(), source->getMesh());
    EXPECT_EQ(copy->getMesh()->getMeshBufferCount(), source->getMesh()->getMeshBufferCount());
    EXPECT_EQ(CopyMeshSceneNode(copy.get()), nullptr) << "a node without a parent is refused";
    EXPECT_EQ(CopyMeshSceneNode(nullptr), nullptr);

    const auto buffer = copy->getMesh()->getMeshBuffer(0);
    ASSERT_NE(buffer, nullptr);
    ferrix::video::IBuffer& vertices = *buffer->Streams->begin()->Buffer;
    const auto onGpu = [&]
    { return (vertices.getFlags() & ferrix::video::IBuffer::EF_HAS_DRIVER_OBJECT) != 0; };
    // Taken out of GPU storage first: the copy was drawn-ready already.
    vertices.unbind();
    ASSERT_FALSE(onGpu());
    ASSERT_NE(vertices.getLocalCopy(), nullptr);
    FlushMeshBuffers(copy->getMesh().get(), false, false, true);
    EXPECT_FALSE(onGpu());
    EXPECT_NE(vertices.getLocalCopy(), nullptr);
    FlushMeshBuffers(copy->getMesh().get(), true, true, true);
    EXPECT_TRUE(onGpu());
    EXPECT_NE(vertices.getLocalCopy(), nullptr) << "kept until the next call";
    FlushMeshBuffers(copy->getMesh().get(), true, true, true);
    EXPECT_TRUE(onGpu());
    EXPECT_EQ(vertices.getLocalCopy(), nullptr);
}

}  // namespace
