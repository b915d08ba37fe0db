#include "scene/CDummyTransformationSceneNode.h"

#include "ferrix/scene/CEmptySceneNode.h"
#include "scene/SceneNodeTestSupport.h"

#include <boost/intrusive_ptr.hpp>
#include <gtest/gtest.h>

namespace
{

using namespace ferrix;
using scene::CDummyTransformationSceneNode;

core::matrix4 matrixOf(std::initializer_list<float> diagonal, const core::vector3df& translation)
{
    core::matrix4 m;
    core::u32 i = 0;
    for (const float d : diagonal)
    {
        m[i * 5] = d;
        ++i;
    }
    m.setTranslation(translation);
    return m;
}

TEST(CDummyTransformationSceneNodeTest, MatrixDecomposesIntoPositionRotationAndScale)
{
    const struct
    {
        const char* what;
        core::matrix4 m;
        core::vector3df position;
        core::quaternion rotation;
        core::vector3df scale;
    } cases[] = {
        {"translation", matrixOf({1, 1, 1}, {4, 5, 6}), {4, 5, 6}, {0, 0, 0, 1}, {1, 1, 1}},
        {"half turn about x", matrixOf({1, -1, -1}, {0, 0, 0}), {0, 0, 0}, {1, 0, 0, 0}, {1, 1, 1}},
        {"half turn about y", matrixOf({-1, 1, -1}, {0, 0, 0}), {0, 0, 0}, {0, 1, 0, 0}, {1, 1, 1}},
        {"half turn about z", matrixOf({-1, -1, 1}, {0, 0, 0}), {0, 0, 0}, {0, 0, 1, 0}, {1, 1, 1}},
        {"doubled", matrixOf({2, 2, 2}, {0, 0, 0}), {0, 0, 0}, {0, 0, 0, 1}, {2, 2, 2}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CDummyTransformationSceneNode node(-1);
        node.setRelativeTransformationMatrix(c.m);
        EXPECT_EQ(node.getPosition(), c.position);
        const core::quaternion& q = node.getRotation();
        EXPECT_FLOAT_EQ(q.x, c.rotation.x);
        EXPECT_FLOAT_EQ(q.y, c.rotation.y);
        EXPECT_FLOAT_EQ(q.z, c.rotation.z);
        EXPECT_FLOAT_EQ(q.w, c.rotation.w);
        EXPECT_EQ(node.getScale(), c.scale);
        // The node's own matrix rebuilt from the parts is the one given.
        testing_support::expectMatrixNear(node.getRelativeTransformation(), c.m);
        EXPECT_EQ(node.getBoundingBox(), core::aabbox3df(-1, -1, -1, 1, 1, 1));
    }
}

TEST(CDummyTransformationSceneNodeTest, PlacesChildrenAndClonesItsMatrix)
{
    testing_support::SceneNodeFixture f;
    auto* node = new CDummyTransformationSceneNode(4);
    f.sceneManager->getRootSceneNode()->addChild(node);
    node->drop();
    auto* child = new scene::CEmptySceneNode(-1);
    node->addChild(child);
    child->drop();
    child->setPosition(1.0f, 0.0f, 0.0f);
    node->setRelativeTransformationMatrix(matrixOf({2, 2, 2}, {10, 0, 0}));
    node->updateAbsolutePosition(true);
    EXPECT_EQ(child->getAbsolutePosition(), core::vector3df(12, 0, 0));

    // Writing through the reference does not move the node.
    node->getRelativeTransformationMatrix()[12] = 99.0f;
    EXPECT_EQ(node->getPosition(), core::vector3df(10, 0, 0));

    const boost::intrusive_ptr<scene::ISceneNode> clone = node->clone();
    auto* copy = static_cast<CDummyTransformationSceneNode*>(clone.get());
    EXPECT_EQ(copy->getID(), 4);
    EXPECT_EQ(copy->getRelativeTransformationMatrix(), node->getRelativeTransformationMatrix());
    EXPECT_EQ(copy->getType(), scene::makeSceneNodeTypeCode('d', 'm', 'm', 'y'));
}

}  // namespace
