#include "scene/CBillboardSceneNode.h"

#include "ferrix/scene/ICameraSceneNode.h"
#include "io/CAttributes.h"
#include "scene/SceneNodeTestSupport.h"

#include <boost/intrusive_ptr.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

using ferrix::core::dimension2d;
using ferrix::core::vector3df;
using ferrix::scene::CBillboardSceneNode;
using ferrix::video::SColor;
using testing_support::makeMaterial;
using testing_support::SceneNodeFixture;

constexpr float EPS = 1e-5f;
const SColor RED(255, 255, 0, 0);
const SColor BLUE(255, 0, 0, 255);

void expectNear(const vector3df& a, const vector3df& b)
{
    EXPECT_NEAR(a.x, b.x, EPS);
    EXPECT_NEAR(a.y, b.y, EPS);
    EXPECT_NEAR(a.z, b.z, EPS);
}

CBillboardSceneNode* addBillboard(SceneNodeFixture& f, const vector3df& position,
                                  const dimension2d<float>& size)
{
    return dynamic_cast<CBillboardSceneNode*>(
        f.sceneManager->addBillboardSceneNode(nullptr, size, position, 5, RED, BLUE));
}

TEST(CBillboardSceneNodeTest, ZeroSizeBecomesOneAndTheBoxUsesTheGivenSize)
{
    SceneNodeFixture f;
    CBillboardSceneNode* node = addBillboard(f, vector3df(0, 0, 0), {0.0f, 4.0f});
    EXPECT_EQ(node->getSize(), (dimension2d<float>(1.0f, 4.0f)));
    const float e = 4.0f / 6.0f;
    EXPECT_EQ(node->getBoundingBox(), ferrix::core::aabbox3df(-e, -e, -e, e, e, e));
    EXPECT_EQ(node->getType(), ferrix::scene::ESNT_BILLBOARD);
    EXPECT_EQ(node->getAutomaticCulling(), ferrix::scene::EAC_OFF);
    EXPECT_EQ(node->getMaterialCount(), 1u);
}

TEST(CBillboardSceneNodeTest, TopColourOnVerticesOneAndThreeBottomOnZeroAndTwo)
{
    SceneNodeFixture f;
    CBillboardSceneNode* node = addBillboard(f, vector3df(0, 0, 0), {1.0f, 1.0f});
    SColor top;
    SColor bottom;
    node->getColor(top, bottom);
    EXPECT_EQ(top, RED);
    EXPECT_EQ(bottom, BLUE);
    const CBillboardSceneNode::SVertex* v = node->getVertices();
    EXPECT_EQ(v[1].Color, RED);
    EXPECT_EQ(v[3].Color, RED);
    EXPECT_EQ(v[0].Color, BLUE);
    EXPECT_EQ(v[2].Color, BLUE);
    EXPECT_EQ(v[0].TexCoord, ferrix::core::vector2df(1, 1));
    EXPECT_EQ(v[3].TexCoord, ferrix::core::vector2df(0, 0));
    node->setColor(SColor(0xFF00FF00u));
    node->getColor(top, bottom);
    EXPECT_EQ(top, SColor(0xFF00FF00u));
    EXPECT_EQ(bottom, SColor(0xFF00FF00u));
    EXPECT_EQ(node->getVertexStreams()->getVertexCount(), 4u);
}

TEST(CBillboardSceneNodeTest, CornersFaceTheCameraAndOnlyRegisteredDrawsReachTheDriver)
{
    SceneNodeFixture f;
    f.sceneManager->addCameraSceneNode(nullptr, vector3df(0, 0, -10), vector3df(0, 0, 0));
    CBillboardSceneNode* node = addBillboard(f, vector3df(1, 2, 3), {4.0f, 2.0f});
    const auto material = makeMaterial("sprite", true);
    node->setMaterial(material);

    EXPECT_TRUE(node->onRegisterSceneNode());
    ASSERT_EQ(f.sceneManager->registrations.size(), 1u);
    EXPECT_EQ(f.sceneManager->registrations[0].pass, ferrix::scene::RENDER_PASS_AUTOMATIC);
    EXPECT_EQ(f.sceneManager->registrations[0].material, material.get());
    EXPECT_NE(f.sceneManager->registrations[0].renderData, nullptr);

    // Without render data the corners are rebuilt but nothing is drawn.
    node->render(nullptr);
    EXPECT_TRUE(f.driver->draws.empty());
    // World +x is on the left of this camera: vertex 0, bottom right, lies at −x, −y.
    const vector3df p(1, 2, 3);
    const CBillboardSceneNode::SVertex* v = node->getVertices();
    expectNear(v[0].Position, p + vector3df(-2, -1, 0));
    expectNear(v[1].Position, p + vector3df(-2, 1, 0));
    expectNear(v[2].Position, p + vector3df(2, -1, 0));
    expectNear(v[3].Position, p + vector3df(2, 1, 0));
    for (int i = 0; i < 4; ++i)
    {
        expectNear(v[i].Normal, vector3df(0, 0, -1));
    }

    node->render(f.sceneManager->registrations[0].renderData);
    EXPECT_EQ(f.driver->draws, (std::vector<std::string>{"4 4"}));
    EXPECT_TRUE(f.driver->getTransform(ferrix::video::ETS_WORLD).isIdentity());
    EXPECT_EQ(f.driver->commits, (std::vector<std::string>{"sprite/0"}));
}

TEST(CBillboardSceneNodeTest, UpParallelToTheViewAndTheNodesRotationStillGiveAQuad)
{
    SceneNodeFixture f;
    // Looking straight down with up (0, 1, 0): the side falls back to (1, 0, 0).
    f.sceneManager->addCameraSceneNode(nullptr, vector3df(0, 10, 0), vector3df(0, 0, 0));
    CBillboardSceneNode* node = addBillboard(f, vector3df(0, 0, 0), {2.0f, 2.0f});
    node->render(nullptr);
    const CBillboardSceneNode::SVertex* v = node->getVertices();
    expectNear(v[0].Position, vector3df(1, 0, 1));
    expectNear(v[3].Position, vector3df(-1, 0, -1));

    // A quarter turn about the view axis turns the quad on screen.
    f.sceneManager->addCameraSceneNode(nullptr, vector3df(0, 0, -10), vector3df(0, 0, 0));
    const float h = std::sqrt(0.5f);
    node->setRotation(ferrix::core::quaternion(0, 0, h, h));
    node->render(nullptr);
    // The turn takes +x onto −y and +y onto +x: bottom right (−1, −1) moves to (−1, 1).
    expectNear(v[0].Position, vector3df(-1, 1, 0));
    expectNear(v[3].Position, vector3df(1, -1, 0));
}

TEST(CBillboardSceneNodeTest, CloneIsWhiteAndSharesTheMaterial)
{
    SceneNodeFixture f;
    CBillboardSceneNode* node = addBillboard(f, vector3df(1, 0, 0), {3.0f, 5.0f});
    node->setMaterial(makeMaterial("sprite", false));
    const boost::intrusive_ptr<ferrix::scene::ISceneNode> copy = node->clone();
    auto* billboard = dynamic_cast<CBillboardSceneNode*>(copy.get());
    ASSERT_NE(billboard, nullptr);
    SColor top;
    SColor bottom;
    billboard->getColor(top, bottom);
    EXPECT_EQ(top, SColor(0xFFFFFFFFu));
    EXPECT_EQ(bottom, SColor(0xFFFFFFFFu));
    EXPECT_EQ(billboard->getMaterial(0), node->getMaterial(0));
    EXPECT_EQ(billboard->getSize(), node->getSize());
    EXPECT_EQ(billboard->getID(), 5);

    // Without a scene manager there is no driver to make one with.
    CBillboardSceneNode loose(f.driver, -1, vector3df(0, 0, 0), {1.0f, 1.0f}, RED, BLUE);
    EXPECT_EQ(loose.clone(), nullptr);
}

TEST(CBillboardSceneNodeTest, AttributesRestoreSizeAndBothShades)
{
    SceneNodeFixture f;
    CBillboardSceneNode* node = addBillboard(f, vector3df(0, 0, 0), {3.0f, 6.0f});
    boost::intrusive_ptr<ferrix::io::CAttributes> attributes(new ferrix::io::CAttributes(), false);
    node->serializeAttributes(attributes.get());

    CBillboardSceneNode* copy =
        dynamic_cast<CBillboardSceneNode*>(f.sceneManager->addBillboardSceneNode());
    copy->deserializeAttributes(attributes.get());
    EXPECT_EQ(copy->getSize(), (dimension2d<float>(3.0f, 6.0f)));
    EXPECT_EQ(copy->getBoundingBox(),
              ferrix::core::aabbox3df(-1.5f, -1.5f, -1.5f, 1.5f, 1.5f, 1.5f));
    const CBillboardSceneNode::SVertex* v = copy->getVertices();
    EXPECT_EQ(v[1].Color, RED);
    EXPECT_EQ(v[3].Color, RED);
    EXPECT_EQ(v[0].Color, BLUE);
    EXPECT_EQ(v[2].Color, BLUE);
}

}  // namespace
