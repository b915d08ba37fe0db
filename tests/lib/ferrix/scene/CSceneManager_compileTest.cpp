#include "ferrix/debugger/CDebugger.h"
#include "ferrix/io/CFileSystem.h"
#include "ferrix/os/Timer.h"
#include "ferrix/scene/CAppendMeshBuffer.h"
#include "ferrix/scene/CBatchSceneNode.h"
#include "ferrix/scene/CMesh.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/IMeshSceneNode.h"
#include "ferrix/scene/IShadowVolumeSceneNode.h"
#include "ferrix/scene/batchCompileCallbacks.h"
#include "ferrix/video/CDriverBinding.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRendererManager.h"
#include "scene/BatchMeshSupport.h"
#include "support/video/RecordingDriver.h"
#include "support/video/RecordingES2Driver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

using namespace ferrix;
using namespace ferrix::scene;
using testing_support::RecordingDriver;

/// Records what the default segment callback forwards.
struct ForwardRecorder : ISegmentCompileCallback
{
    bool operator()(void* mesh, void* data, SCompileInfo& info) override
    {
        meshes.push_back(mesh);
        ids.push_back(static_cast<core::u32>(reinterpret_cast<std::uintptr_t>(data)));
        managers.push_back(info.SceneManager);
        return true;
    }
    std::vector<void*> meshes;
    std::vector<core::u32> ids;
    std::vector<CSceneManager*> managers;
};

/// A scene manager over the real OpenGL ES 2.0 driver; its quads draw with the built-in
/// unlit material, whose shader's baker fills the batches.
class SceneCompileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(gl.driver, nullptr);
        driver = gl.driver.get();
        manager = new CSceneManager(driver, new io::CFileSystem(), nullptr, nullptr, nullptr);
        material = driver->getMaterialRendererManager()->createMaterialInstance(
            video::EMT_UNLIT_NON_TEXTURED);
        ASSERT_NE(material, nullptr);
        shader = material->getRenderer()->getRenderPass(0, 0)->Shader;
    }
    void TearDown() override
    {
        material.reset();
        shader.reset();
        if (manager != nullptr)
        {
            manager->drop();
        }
        IShadowVolumeSceneNode::Material = nullptr;
    }

    /// A mesh node under the root drawing quads at xs with the material.
    IMeshSceneNode* addQuads(const std::vector<float>& xs, bool dynamic = false)
    {
        boost::intrusive_ptr<CMesh> mesh = new CMesh();
        boost::intrusive_ptr<CMeshBuffer> buffer = testing_support::makeQuadBuffer(*driver, xs);
        buffer->Dynamic = dynamic ? 1 : 0;
        mesh->addMeshBuffer(buffer, material, nullptr);
        mesh->recalculateBoundingBox();
        return manager->addMeshSceneNode(mesh);
    }

    testing_support::RecordingES2OnContext gl;
    testing_support::RecordingES2Driver* driver = nullptr;
    CSceneManager* manager = nullptr;
    boost::intrusive_ptr<video::CMaterial> material;
    boost::intrusive_ptr<video::IShader> shader;
};

TEST_F(SceneCompileTest, CompilingFillsABatchMeshThroughTheBatchingDriver)
{
    addQuads({0});
    addQuads({30, 40});
    ForwardRecorder forwarded;
    CBatchSceneNode* node = manager->compile(static_cast<ISceneNode*>(nullptr), nullptr, false,
                                             &forwarded, nullptr, core::u32{0});
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(driver->draws.empty());
    EXPECT_EQ(manager->getVideoDriver(), driver);

    CBatchMesh& mesh = *node->getBatchMesh();
    ASSERT_EQ(mesh.getBatchCount(), 1u);
    ASSERT_EQ(mesh.getSegmentCount(), 2u);
    // The two nodes sort alike, so either may come first; the segments follow one another.
    const bool pairFirst = mesh.getSegment(0)->VertexEnd == 8u;
    const CBatchMesh::SSegment& pair = *mesh.getSegment(pairFirst ? 0 : 1);
    EXPECT_EQ(pair.VertexEnd - pair.VertexStart, 8u);
    EXPECT_FLOAT_EQ(pair.Box->minEdge.x, 30.0f);
    EXPECT_EQ(mesh.getSegment(1)->VertexStart, mesh.getSegment(0)->VertexEnd);
    EXPECT_EQ(mesh.getSegment(1)->VertexEnd, 12u);
    EXPECT_EQ(mesh.getSegment(1)->IndexEnd, 18u);
    EXPECT_EQ(mesh.getBatch(0)->MeshBuffer->Primitives.Count, 18u);
    EXPECT_FLOAT_EQ(mesh.getBoundingBox().maxEdge.x, 41.0f);
    // Each batch draws with a one-pass renderer of its own over the source's shader.
    const boost::intrusive_ptr<video::CMaterial> own = mesh.getMaterial(0);
    ASSERT_TRUE(own);
    EXPECT_NE(own->getRenderer(), material->getRenderer());
    EXPECT_EQ(own->getRenderer()->getTechniqueID("ZeTechnique"), 0u);
    EXPECT_EQ(own->getRenderer()->getRenderPass(0, 0)->Shader, shader);
    EXPECT_EQ(node->getSolidBatchCount(), 1u);

    EXPECT_EQ(forwarded.ids, (std::vector<core::u32>{0, 1}));
    EXPECT_EQ(forwarded.meshes[0], &mesh);
    EXPECT_EQ(forwarded.managers[1], manager);
    node->drop();
}

TEST_F(SceneCompileTest, TwoCompilesNameTheirBatchMaterialsApart)
{
    addQuads({0});
    std::vector<boost::intrusive_ptr<video::CMaterial>> materials;
    for (int compile = 0; compile < 2; ++compile)
    {
        CBatchSceneNode* node = manager->compile(static_cast<ISceneNode*>(nullptr), nullptr, false,
                                                 nullptr, nullptr, core::u32{0});
        ASSERT_NE(node, nullptr);
        ASSERT_GE(node->getBatchMesh()->getBatchCount(), 1u);
        materials.push_back(node->getBatchMesh()->getMaterial(0));
        ASSERT_TRUE(materials.back());
        node->drop();
    }
    EXPECT_NE(materials[0]->getName(), materials[1]->getName());
    EXPECT_NE(materials[0]->getRenderer()->getName(), materials[1]->getRenderer()->getName());
}

TEST_F(SceneCompileTest, BatchesAreRecordedWithinADrawEvent)
{
    addQuads({0});
    debugger::CDebugger debugger;
    debugger.init(nullptr);
    CBatchSceneNode* node = manager->compile(static_cast<ISceneNode*>(nullptr), nullptr, false,
                                             nullptr, nullptr, core::u32{0});
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getBatchMesh()->getBatchCount(), 1u);
    EXPECT_EQ(debugger.getEventCount(debugger::EEK_DRAW), 1u);
    EXPECT_EQ(debugger.getEventDepth(), 0u);
    node->drop();
}

TEST_F(SceneCompileTest, CompiledNodeDrawsInPlaceOfTheSources)
{
    IMeshSceneNode* a = addQuads({0});
    IMeshSceneNode* b = addQuads({5});
    ISceneNode::NodeArray roots{a, b};
    auto* target = new CBatchSceneNode(7);
    EXPECT_EQ(manager->compile(roots, target, false, nullptr, nullptr, core::vector3df(0, 0, 0)),
              target);
    a->setVisible(false);
    b->setVisible(false);
    manager->getRootSceneNode()->addChild(target);
    target->drop();
    driver->draws.clear();
    ++os::Timer::TickCount;
    manager->drawAll();
    EXPECT_EQ(driver->draws, std::vector<std::string>{"6 12"});
}

TEST_F(SceneCompileTest, DynamicSourcesBecomeDynamicSegmentsWithTheirNodesBox)
{
    addQuads({0});
    IMeshSceneNode* moving = addQuads({10}, true);
    CBatchSceneNode* node = manager->compile(static_cast<ISceneNode*>(nullptr), nullptr, false,
                                             nullptr, nullptr, core::u32{0});
    ASSERT_NE(node, nullptr);
    const CBatchMesh& mesh = *node->getBatchMesh();
    ASSERT_EQ(mesh.getSegmentCount(), 2u);
    EXPECT_EQ(mesh.getBatch(0)->StaticSegmentCount, 1u);
    EXPECT_EQ(mesh.getDynamicBatchCount(), 1u);
    // The two nodes sort alike: the moving one's segment is either.
    const core::u32 id = mesh.getSegment(0)->Source != nullptr ? 0u : 1u;
    EXPECT_EQ(mesh.getSegment(1 - id)->Source, nullptr);
    EXPECT_EQ(mesh.getSegment(id)->Box, &moving->getBoundingBox());
    // The source's process buffers now go to the segment.
    const CMeshBuffer* source = mesh.getSegment(id)->Source;
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->Binding, nullptr);
    EXPECT_EQ(source->Binding->BatchMesh, &mesh);
    EXPECT_EQ(source->Binding->SegmentId, id);
    node->drop();
}

TEST(DefaultEndOfBatchCallback, ClosesTheBatchEvenWithoutData)
{
    SDefaultSegmentCompileCallback segments(nullptr, nullptr, nullptr);
    segments.CurrentBatch = 3;
    SDefaultEndOfBatchCallback batches(nullptr, &segments, nullptr, video::EBU_CLIENT_MEMORY);
    batches(nullptr, nullptr);
    EXPECT_EQ(segments.CurrentBatch, 3u);
    RecordingDriver::CallLog log;
    auto* driver = new RecordingDriver(log, nullptr);
    batches.Driver = driver;
    boost::intrusive_ptr<CAppendMeshBuffer> append =
        new CAppendMeshBuffer(64, 64, driver, video::EBU_DYNAMIC, 0);
    batches(append.get(), nullptr);
    EXPECT_EQ(segments.CurrentBatch, 0xFFFFFFFFu);
    driver->drop();
}

/// A shader reporting a number of parameters for its first stage.
class ParameterShader : public video::IShader
{
public:
    explicit ParameterShader(core::u16 count) : m_count(count) {}
    core::u16 getParameterCount(core::u8 stage) const override { return stage == 0 ? m_count : 0; }

private:
    core::u16 m_count;
};

TEST(DefaultEndOfBatchCallback, BatchMaterialTakesTheSourceValuesOverIdentityDefaults)
{
    // Parameter 0 (a matrix) is not bound by the pass; 1 and 2 are.
    video::CMaterialRenderer::Array<video::SShaderParameterDef> defs(3);
    defs[0].ValueType = video::ESPVT_FLOAT4X4;
    defs[1].ValueType = video::ESPVT_COLORF;
    defs[2].ValueType = video::ESPVT_FLOAT;
    video::CMaterialRenderer::Array<video::CMaterialRenderer::STechnique> techniques(1);
    techniques[0].Passes.resize(1);
    techniques[0].Passes[0].Shader = new ParameterShader(2);
    techniques[0].Passes[0].Bindings = {{0, 1}, {1, 2}};
    boost::intrusive_ptr<video::CMaterial> source = video::CMaterial::allocate(
        new video::CMaterialRenderer("source", std::move(defs), std::move(techniques)), "s", 0);
    core::matrix4 translation;
    translation.setTranslation(core::vector3df(1.f, 2.f, 3.f));
    ASSERT_TRUE(source->setParameter(0, 0, translation));
    ASSERT_TRUE(source->setParameter(1, 0, video::SColorf(0.25f, 0.5f, 0.75f, 0.5f)));
    ASSERT_TRUE(source->setParameter(2, 0, 3.5f));

    auto* node = new CBatchSceneNode(1);
    const core::u32 batch = node->getBatchMesh()->addBatch();
    SDefaultEndOfBatchCallback batches(node, nullptr, nullptr, video::EBU_CLIENT_MEMORY);
    batches.Batches[batch].Material = source;
    batches.finalize();

    const boost::intrusive_ptr<video::CMaterial> own = node->getBatchMesh()->getMaterial(batch);
    ASSERT_TRUE(own);
    ASSERT_NE(own->getRenderer(), source->getRenderer());
    video::SColorf colorf(0.f, 0.f, 0.f, 0.f);
    ASSERT_TRUE(own->getParameter(1, 0, colorf));
    EXPECT_TRUE(colorf.r == 0.25f && colorf.g == 0.5f && colorf.b == 0.75f && colorf.a == 0.5f);
    core::f32 value = 0.f;
    ASSERT_TRUE(own->getParameter(2, 0, value));
    EXPECT_EQ(value, 3.5f);
    core::matrix4 unbound(core::matrix4::EM4CONST_NOTHING);
    ASSERT_TRUE(own->getParameter(0, 0, unbound));
    EXPECT_TRUE(unbound.getDefinitelyIdentityMatrix());
    node->drop();
}

}  // namespace
