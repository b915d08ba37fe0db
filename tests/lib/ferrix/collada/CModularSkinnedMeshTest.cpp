#include "ferrix/collada/CModularSkinnedMesh.h"

#include "collada/RecordedSceneFixture.h"
#include "ferrix/collada/CModularSkinnedMeshSceneNode.h"
#include "ferrix/scene/CMeshBuffer.h"
#include "io/CAttributes.h"
#include "support/CapturingLogger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <string>
#include <vector>

namespace
{

using namespace ferrix;
using namespace testing_support;

/// The sample knight: the category "body" (the bar) and the category "hat" (the plates
/// "hat_left" at x -1 to -0.5 and "hat_right" at x 0.5 to 1, y 2.5 to 3, on the tip joint),
/// plus one additional slot, built through the scene construction over a recording driver.
class CModularSkinnedMeshTest : public RecordedSceneFixture
{
protected:
    void SetUp() override { build("modular.bdae"); }

    void build(const char* fixture)
    {
        construct(fixture, {}, fixture);
        scene::ISceneNode* knight = scene ? scene->getSceneNodeFromUID("knight") : nullptr;
        node = knight != nullptr
                   ? static_cast<collada::CModularSkinnedMeshSceneNode*>(
                         knight->getSceneNodeFromType(collada::ESNT_COLLADA_MODULAR_SKINNED_MESH))
                   : nullptr;
        mesh = node != nullptr ? node->getModularMesh() : nullptr;
    }

    /// The x range of positions first to first + 3 of buffer index, skinned on the CPU as at a
    /// draw.
    std::pair<core::f32, core::f32> posedX(core::u32 index, core::u32 first = 0)
    {
        std::pair<core::f32, core::f32> range{1e9f, -1e9f};
        EXPECT_EQ(mesh->onPrepareBufferForRendering(collada::EPBS_RENDERING, driver, index),
                  video::EPBR_FILL);
        const boost::intrusive_ptr<scene::CMeshBuffer> buffer = mesh->getMeshBuffer(index);
        {
            const video::SVertexStream::SMapBuffer<const core::f32> positions(
                *buffer->Streams->getStream(video::EVA_POSITION), video::EBRMA_READ);
            for (core::u32 v = first; positions.get() != nullptr && v < first + 4; ++v)
            {
                range.first = std::min(range.first, positions.at(v)[0]);
                range.second = std::max(range.second, positions.at(v)[0]);
            }
        }
        mesh->releaseProcessBuffer(driver, index);
        return range;
    }

    /// The indices of buffer index.
    std::vector<core::u32> indices(core::u32 index)
    {
        const boost::intrusive_ptr<scene::CMeshBuffer> buffer = mesh->getMeshBuffer(index);
        EXPECT_EQ(buffer->Primitives.IndexType, video::EIT_16BIT);
        const video::CPrimitiveStream::SMapBuffer<const core::u16> data(buffer->Primitives,
                                                                        video::EBRMA_READ);
        return data.get() != nullptr
                   ? std::vector<core::u32>(data.get(), data.get() + buffer->Primitives.Count)
                   : std::vector<core::u32>();
    }

    collada::CModularSkinnedMeshSceneNode* node = nullptr;
    collada::CModularSkinnedMesh* mesh = nullptr;
};

TEST_F(CModularSkinnedMeshTest, CategoriesStartWithTheirDefaultModules)
{
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getType(), collada::IMesh::ET_MODULAR_SKINNED);
    ASSERT_EQ(node->getCategoryCount(), 2u);
    EXPECT_STREQ(mesh->getCategoryName(1), "hat");
    EXPECT_EQ(mesh->getCategoryName(2), nullptr);
    EXPECT_EQ(node->getCategoryId("hat"), 1);
    EXPECT_EQ(node->getCategoryId("boots"), -1);
    EXPECT_EQ(node->getCategoryModuleCount(1), 2u);
    EXPECT_STREQ(node->getModuleName(1, 1), "#hat_right-bones-skin");
    EXPECT_EQ(node->getModuleName(1, 2), nullptr);
    EXPECT_EQ(node->getModuleId("#hat_right-bones-skin"), 1);
    EXPECT_EQ(node->getModuleId("#bar-bones-skin"), 0);
    EXPECT_EQ(node->getModuleId("#cape"), -1);

    // The body, the left hat and an empty additional slot. Both modules skin on the CPU with
    // one material: they share one merged buffer, the hat's 4 vertices after the body's 14
    // and its indices offset by 14.
    ASSERT_EQ(mesh->getModuleCount(), 3u);
    EXPECT_EQ(mesh->getCurrentModuleId(0), 0);
    EXPECT_EQ(mesh->getCurrentModuleId(1), 0);
    EXPECT_EQ(mesh->getCurrentModuleId(2), -1);
    ASSERT_EQ(mesh->getMeshBufferCount(), 1u);
    ASSERT_TRUE(mesh->isMerged(0));
    EXPECT_EQ(mesh->getBufferModules(0), (std::vector<core::u32>{0, 1}));
    EXPECT_EQ(mesh->getMaterial(0), mesh->getModuleMesh(1)->getMaterial(0));
    EXPECT_EQ(mesh->getMeshBuffer(0)->Primitives.VertexEnd, 18u);
    const std::vector<core::u32> merged = indices(0);
    ASSERT_GE(merged.size(), 6u);
    EXPECT_EQ(std::vector<core::u32>(merged.end() - 6, merged.end()),
              (std::vector<core::u32>{14, 15, 17, 14, 17, 16}));
    EXPECT_TRUE(mesh->needOutputBuffer());
    EXPECT_FLOAT_EQ(posedX(0).first, -0.25f) << "the body's first row";
    const auto left = posedX(0, 14);
    EXPECT_FLOAT_EQ(left.first, -1.0f);
    EXPECT_FLOAT_EQ(left.second, -0.5f);
    // The box joins the modules' boxes (each the box of the joints it follows).
    core::aabbox3df joined = mesh->getModuleMesh(0)->getBoundingBox();
    joined.addInternalBox(mesh->getModuleMesh(1)->getBoundingBox());
    EXPECT_EQ(mesh->getBoundingBox().minEdge, joined.minEdge);
    EXPECT_EQ(mesh->getBoundingBox().maxEdge, joined.maxEdge);
}

TEST_F(CModularSkinnedMeshTest, SelectingModulesGathersTheirBuffersAgain)
{
    ASSERT_NE(mesh, nullptr);
    ASSERT_TRUE(node->setCategoryModule(1, 1));
    ASSERT_EQ(mesh->getMeshBufferCount(), 1u);
    EXPECT_EQ(mesh->getCurrentModuleId(1), 1);
    EXPECT_FLOAT_EQ(posedX(0, 14).second, 1.0f);

    // A module of the hat category in the additional slot: both hats are drawn, merged too.
    ASSERT_TRUE(mesh->setSlotModule(2, 1, 0, true));
    ASSERT_EQ(mesh->getMeshBufferCount(), 1u);
    EXPECT_EQ(mesh->getBufferModules(0), (std::vector<core::u32>{0, 1, 2}));
    EXPECT_FLOAT_EQ(posedX(0, 18).first, -1.0f);

    // The module is skinned by the character's skeleton: turning mid (y 1) by a quarter turn
    // about Z carries the right hat (on the tip joint) rigidly about mid.
    const core::quaternion turn(0.0f, 0.0f, std::numbers::pi_v<core::f32> / 2);
    scene->getSceneNodeFromUID("mid")->setRotation(turn);
    scene->updateAbsolutePosition(true);
    mesh->onAnimate(0);
    const core::vector3df mid(0.0f, 1.0f, 0.0f);
    core::f32 right = -1e9f;
    for (const core::vector3df corner :
         {core::vector3df(0.5f, 2.5f, 0.0f), core::vector3df(1.0f, 2.5f, 0.0f),
          core::vector3df(0.5f, 3.0f, 0.0f), core::vector3df(1.0f, 3.0f, 0.0f)})
    {
        right = std::max(right, (mid + turn * (corner - mid)).x);
    }
    EXPECT_NEAR(posedX(0, 14).second, right, 1e-5f);

    // None empties the slot; bad indices are refused and change nothing.
    ASSERT_TRUE(node->setCategoryModule(1, -1));
    EXPECT_EQ(mesh->getBufferModules(0), (std::vector<core::u32>{0, 2}));
    CapturingLogger log;
    EXPECT_FALSE(node->setCategoryModule(1, 2));
    EXPECT_FALSE(node->setCategoryModule(2, 0));
    EXPECT_FALSE(mesh->setSlotModule(3, 0, 0, true));
    EXPECT_NE(log.text().find("no module 2 in category 1"), std::string::npos) << log.text();
    EXPECT_EQ(mesh->getBufferModules(0), (std::vector<core::u32>{0, 2}));

    // Dropping slots releases their modules; one module alone draws its own buffer.
    mesh->setModuleCount(1, true);
    ASSERT_EQ(mesh->getMeshBufferCount(), 1u);
    EXPECT_FALSE(mesh->isMerged(0));
    EXPECT_EQ(mesh->getMeshBuffer(0), mesh->getModuleMesh(0)->getMeshBuffer(0));
}

TEST_F(CModularSkinnedMeshTest, AMergePastSixteenBitIndicesStartsANewBuffer)
{
    // The body has 33,000 vertices: body and hat merge, a second body would carry the
    // indices past 16 bits and draws in a buffer of its own.
    build("modular_large.bdae");
    ASSERT_NE(mesh, nullptr);
    ASSERT_TRUE(mesh->setSlotModule(2, 0, 0, true));
    ASSERT_EQ(mesh->getMeshBufferCount(), 2u);
    EXPECT_EQ(mesh->getBufferModules(0), (std::vector<core::u32>{0, 1}));
    EXPECT_EQ(mesh->getBufferModules(1), (std::vector<core::u32>{2}));
    EXPECT_EQ(mesh->getMeshBuffer(0)->Primitives.VertexEnd, 33004u);
    const std::vector<core::u32> merged = indices(0);
    ASSERT_GE(merged.size(), 6u);
    EXPECT_EQ(*std::max_element(merged.begin(), merged.end()), 33003u);
    const auto hat = posedX(0, 33000);
    EXPECT_FLOAT_EQ(hat.first, -1.0f);
    EXPECT_FLOAT_EQ(hat.second, -0.5f);
    EXPECT_EQ(mesh->getMeshBuffer(1), mesh->getModuleMesh(2)->getMeshBuffer(0));
}

TEST_F(CModularSkinnedMeshTest, AMergeOfExactly65536VerticesStaysOneBuffer)
{
    // A body of 65,532 vertices and a hat of 4 fill 16-bit indices exactly: one buffer. A
    // second hat in the additional slot would make 65,540 and draws in a buffer of its own.
    build("modular_edge.bdae");
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->getMeshBufferCount(), 1u);
    EXPECT_EQ(mesh->getBufferModules(0), (std::vector<core::u32>{0, 1}));
    EXPECT_EQ(mesh->getMeshBuffer(0)->Primitives.VertexEnd, 65536u);
    const std::vector<core::u32> merged = indices(0);
    ASSERT_FALSE(merged.empty());
    EXPECT_EQ(*std::max_element(merged.begin(), merged.end()), 65535u);
    ASSERT_TRUE(mesh->setSlotModule(2, 1, 1, true));
    ASSERT_EQ(mesh->getMeshBufferCount(), 2u);
    EXPECT_EQ(mesh->getBufferModules(1), (std::vector<core::u32>{2}));
}

TEST_F(CModularSkinnedMeshTest, SelectionTravelsAsOneEnumerationPerCategory)
{
    ASSERT_NE(mesh, nullptr);
    ASSERT_TRUE(node->setCategoryModule(1, 1));
    const boost::intrusive_ptr<io::CAttributes> attributes(new io::CAttributes(), false);
    node->serializeAttributes(attributes.get());
    EXPECT_STREQ(attributes->getEnum("hat"), "#hat_right-bones-skin");
    io::EnumLiteralArray literals;
    attributes->getAttributeEnumerationLiteralsOfEnumeration("hat", literals);
    ASSERT_EQ(literals.size(), 3u);
    EXPECT_EQ(std::string(literals[0].c_str()), "#hat_left-bones-skin");
    EXPECT_EQ(std::string(literals[2].c_str()), "not used (-1)");

    // Read back: "not used (-1)" empties the hat slot, a module name selects it.
    attributes->setAttribute("hat", "not used (-1)", nullptr);
    node->deserializeAttributes(attributes.get());
    EXPECT_EQ(mesh->getCurrentModuleId(1), -1);
    EXPECT_EQ(mesh->getBufferModules(0), (std::vector<core::u32>{0}));
    attributes->setAttribute("hat", "#hat_left-bones-skin", nullptr);
    node->deserializeAttributes(attributes.get());
    EXPECT_EQ(mesh->getCurrentModuleId(1), 0);
    EXPECT_EQ(mesh->getBufferModules(0), (std::vector<core::u32>{0, 1}));
}

}  // namespace
