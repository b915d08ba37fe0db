#include "video/CGenericBaker.h"

#include "ferrix/io/CFileSystem.h"
#include "ferrix/os/Timer.h"
#include "ferrix/scene/CBatchMesh.h"
#include "ferrix/scene/CBatchSceneNode.h"
#include "ferrix/scene/CSceneManager.h"
#include "ferrix/scene/IMeshSceneNode.h"
#include "ferrix/scene/geometryCreator.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/CMaterialRendererManager.h"
#include "support/video/BatchingScene.h"
#include "support/video/ES2DriverFixture.h"
#include "support/video/GLDriverOnContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace
{

using namespace ferrix;
using namespace ferrix::video;
using testing_support::ES2DriverFixture;

constexpr core::s32 SIZE_PX = 64;

/// A row of small lit cubes, one node each, seen from the front under one light.
class CubeRow : public testing_support::BatchingScene
{
public:
    explicit CubeRow(IVideoDriver& gl) : BatchingScene(gl)
    {
        CMaterialRendererManager& renderers = *driver.getMaterialRendererManager();
        lit = renderers.getMaterialInstance(renderers.createLitMaterialRenderer(), false);
        for (int i = 0; i < CUBES; ++i)
        {
            // Turned, so that the baked normals must turn with the positions; a unit quaternion
            // keeps the world a rotation, which every pipeline turns normals by alike.
            cubes.push_back(addCube(1u << EVA_NORMAL, lit, core::vector3df(i * 2.0f - 7.0f, 0, 0),
                                    core::quaternion(0.3f, 0.2f * i, 0.0f, 1.0f).normalize()));
        }
    }

    static constexpr int CUBES = 8;
    boost::intrusive_ptr<CMaterial> lit;
    scene::ISceneNode::NodeArray cubes;
};

TEST(CGenericBakerTest, DynamicBatchingDrawsTheSamePictureInFewerCalls)
{
    // The programmable pipeline's generic baker; then the fixed pipeline's light baker, whose
    // batch must show the programmable picture.
    boost::intrusive_ptr<CImage> programmable;
    for (const int version : {2, 1})
    {
        SCOPED_TRACE(version == 2 ? "OpenGL ES 2.0" : "OpenGL ES 1.1");
        testing_support::GLDriverOnContext gl(version, SIZE_PX, SIZE_PX);
        ASSERT_NE(gl.driver, nullptr);
        CubeRow row(*gl.driver);
        ASSERT_NE(row.lit, nullptr);
        core::u32 separateCalls = 0;
        core::u32 batchedCalls = 0;
        const boost::intrusive_ptr<CImage> separate = row.draw(false, separateCalls);
        const boost::intrusive_ptr<CImage> batched = row.draw(true, batchedCalls);
        ASSERT_NE(separate, nullptr);
        ASSERT_NE(batched, nullptr);
        EXPECT_EQ(separateCalls, static_cast<core::u32>(CubeRow::CUBES));
        EXPECT_EQ(batchedCalls, 1u);
        if (version == 2)
        {
            EXPECT_EQ(testing_support::differingBytes(*separate, *batched), 0);
            programmable = separate;
        }
        else
        {
            // Both light per vertex; the pipelines round differently at a few edge pixels.
            EXPECT_LE(testing_support::differingBytes(*programmable, *separate), SIZE_PX);
            EXPECT_LE(testing_support::differingBytes(*programmable, *batched), SIZE_PX);
        }
        // A face the light does not reach shows the scene ambient times the white material,
        // batched or not (a fixed pipeline not tracking the colour gave 0.2 x 0.2).
        for (const CImage* picture : {separate.get(), batched.get()})
        {
            const core::u8* shadowed =
                picture->getData() + (SIZE_PX / 2) * picture->getPitch() + 26 * 3;
            EXPECT_NEAR(shadowed[0], 51, 2);
        }
        // Something was drawn: the row crosses the middle of the screen.
        const core::u8* middle = separate->getData() + (SIZE_PX / 2) * separate->getPitch();
        int lit = 0;
        for (core::s32 x = 0; x < SIZE_PX; ++x)
        {
            lit += middle[3 * x] != 0 ? 1 : 0;
        }
        EXPECT_GT(lit, SIZE_PX / 2);
    }
}

TEST(CGenericBakerTest, CompiledSceneDrawsTheSamePictureInFewerCalls)
{
    ES2DriverFixture gl(SIZE_PX, SIZE_PX);
    ASSERT_TRUE(gl.ready());
    CubeRow row(*gl.driver);
    core::u32 separateCalls = 0;
    const boost::intrusive_ptr<CImage> separate = row.draw(false, separateCalls);
    ASSERT_NE(separate, nullptr);

    row.manager->update(0.0f, false);
    scene::CBatchSceneNode* compiled =
        row.manager->compile(row.cubes, nullptr, false, nullptr, nullptr, core::vector3df(0, 0, 0));
    ASSERT_NE(compiled, nullptr);
    EXPECT_EQ(compiled->getBatchMesh()->getBatchCount(), 1u);
    for (scene::ISceneNode* cube : row.cubes)
    {
        cube->setVisible(false);
    }
    row.manager->getRootSceneNode()->addChild(compiled);
    compiled->drop();
    ++os::Timer::TickCount;
    core::u32 compiledCalls = 0;
    const boost::intrusive_ptr<CImage> picture = row.draw(false, compiledCalls);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(separateCalls, static_cast<core::u32>(CubeRow::CUBES));
    EXPECT_EQ(compiledCalls, 1u);
    EXPECT_EQ(testing_support::differingBytes(*separate, *picture), 0);
}

TEST(CGenericBakerTest, DrawsOfOneShaderUnderDifferentBlendingStayApart)
{
    // Two renderers over the lit shader with the same values, the second adding its colour to
    // what lies behind: batched they stay two draws, and the overlap shows both cubes added.
    ES2DriverFixture gl(SIZE_PX, SIZE_PX);
    ASSERT_TRUE(gl.ready());
    CMaterialRendererManager& renderers = *gl.driver->getMaterialRendererManager();
    const core::u16 litId = renderers.createLitMaterialRenderer();
    CMaterialRenderer* lit = renderers.getRenderer(litId);
    ASSERT_NE(lit, nullptr);
    const SRenderPass& litPass = *lit->getRenderPass(0, 0);
    detail::renderpass::SRenderState additive = litPass.RenderState;
    additive.setBlendEnable(true);
    additive.setBlendFunc(EBF_ONE, EBF_ONE);
    ASSERT_TRUE(renderers.beginMaterialRenderer("additive lit", true));
    ASSERT_TRUE(renderers.beginTechnique("t", true));
    ASSERT_TRUE(renderers.addRenderPass(litPass.Shader, additive));
    (void)renderers.endTechnique(true, lit->getBindedLightCount(0, 0));
    const core::u16 additiveId = renderers.endMaterialRenderer();
    ASSERT_NE(renderers.getRenderer(additiveId), nullptr);

    testing_support::BatchingScene scene(*gl.driver);
    const core::vector4df grey(0.4f, 0.4f, 0.4f, 1.0f);
    const core::u16 diffuse = lit->getParameterID(ESPT_DIFFUSE_COLOR);
    const boost::intrusive_ptr<CMaterial> opaque = CMaterial::allocate(lit, "opaque", 0);
    const boost::intrusive_ptr<CMaterial> added =
        CMaterial::allocate(renderers.getRenderer(additiveId), "added", 0);
    ASSERT_TRUE(opaque->setParameter(diffuse, 0, grey));
    ASSERT_TRUE(added->setParameter(diffuse, 0, grey));
    const core::quaternion turned = core::quaternion(0.3f, 0.4f, 0.0f, 1.0f).normalize();
    scene.addCube(1u << EVA_NORMAL, opaque, core::vector3df(-1.5f, 0, 0), turned, 3.0f);
    scene.addCube(1u << EVA_NORMAL, added, core::vector3df(0, 0, -2.0f), turned, 3.0f);
    core::u32 separateCalls = 0;
    core::u32 batchedCalls = 0;
    const boost::intrusive_ptr<CImage> separate = scene.draw(false, separateCalls);
    const boost::intrusive_ptr<CImage> batched = scene.draw(true, batchedCalls);
    ASSERT_NE(separate, nullptr);
    ASSERT_NE(batched, nullptr);
    EXPECT_EQ(separateCalls, 2u);
    EXPECT_EQ(batchedCalls, 2u);
    EXPECT_EQ(testing_support::differingBytes(*separate, *batched), 0);
    // Where the cubes overlap, the added one's colour comes on top of the opaque one's.
    core::u32 brightest = 0;
    for (core::s32 x = 0; x < SIZE_PX; ++x)
    {
        brightest =
            std::max(brightest, testing_support::pixelAt(*batched, x, SIZE_PX / 2).getRed());
    }
    EXPECT_GT(brightest, 0.4f * 255 + 10);
}

TEST(CGenericBakerTest, MaterialsThatFeedTheShaderDifferentlyDoNotJoin)
{
    ES2DriverFixture gl;
    ASSERT_TRUE(gl.ready());
    CMaterialRendererManager& renderers = *gl.driver->getMaterialRendererManager();
    const core::u16 id = renderers.createLitMaterialRenderer();
    const boost::intrusive_ptr<CMaterial> first =
        CMaterial::allocate(renderers.getRenderer(id), "a", 0);
    const boost::intrusive_ptr<CMaterial> same =
        CMaterial::allocate(renderers.getRenderer(id), "b", 0);
    const boost::intrusive_ptr<CMaterial> red =
        CMaterial::allocate(renderers.getRenderer(id), "c", 0);
    const core::u16 diffuse = renderers.getRenderer(id)->getParameterID(ESPT_DIFFUSE_COLOR);
    ASSERT_TRUE(red->setParameter(diffuse, 0, core::vector4df(1, 0, 0, 1)));
    const boost::intrusive_ptr<IBatchBaker> baker =
        renderers.getRenderer(id)->getRenderPass(0, 0)->Shader->getBatchBaker();
    ASSERT_NE(baker, nullptr);
    EXPECT_FALSE(baker->isCompatible(first.get(), 0)) << "no batch yet";
    const boost::intrusive_ptr<CMaterial> batch = baker->getBatchMaterial(first.get(), 0);
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(baker->getBatchMaterial(first.get(), 0), batch) << "one batch material";
    EXPECT_TRUE(baker->isCompatible(same.get(), 0));
    EXPECT_FALSE(baker->isCompatible(red.get(), 0));
    EXPECT_FALSE(baker->isCompatible(nullptr, 0));
    // A second baker's renderer never takes the first one's name.
    const char* name = batch->getRenderer()->getName().c_str();
    const boost::intrusive_ptr<IBatchBaker> other =
        new CGenericBaker(renderers.getRenderer(id)->getRenderPass(0, 0)->Shader.get());
    const boost::intrusive_ptr<CMaterial> otherBatch = other->getBatchMaterial(first.get(), 0);
    ASSERT_NE(otherBatch, nullptr);
    EXPECT_STRNE(otherBatch->getRenderer()->getName().c_str(), name);
}

TEST(CGenericBakerTest, TextureMatricesAreValuesLikeAnyOther)
{
    // Programmable batches keep their uniforms: a texture matrix is not baked into the
    // coordinates, so draws with different ones do not join.
    ES2DriverFixture gl;
    ASSERT_TRUE(gl.ready());
    const boost::intrusive_ptr<IShader> shader =
        gl.makeShader("texture matrix",
                      "attribute vec4 Vertex;\n"
                      "attribute vec2 TexCoord0;\n"
                      "uniform mat4 TextureMatrix0;\n"
                      "varying vec2 uv;\n"
                      "void main()\n"
                      "{\n"
                      "    uv = (TextureMatrix0 * vec4(TexCoord0, 0.0, 1.0)).xy;\n"
                      "    gl_Position = Vertex;\n"
                      "}\n",
                      "precision mediump float;\n"
                      "varying vec2 uv;\n"
                      "void main()\n"
                      "{\n"
                      "    gl_FragColor = vec4(uv, 0.0, 1.0);\n"
                      "}\n");
    ASSERT_NE(shader, nullptr);
    CMaterialRendererManager& renderers = *gl.driver->getMaterialRendererManager();
    ASSERT_TRUE(renderers.beginMaterialRenderer("texture matrix", true));
    ASSERT_TRUE(renderers.beginTechnique("t", true));
    ASSERT_TRUE(renderers.addRenderPass(shader, detail::renderpass::SRenderState()));
    (void)renderers.endTechnique(true, 0);
    CMaterialRenderer* renderer = renderers.getRenderer(renderers.endMaterialRenderer());
    ASSERT_NE(renderer, nullptr);
    const core::u16 matrix = renderer->getParameterID(ESPT_TEXTURE_MATRIX);
    ASSERT_NE(matrix, 0xFFFF);
    const boost::intrusive_ptr<CMaterial> first = CMaterial::allocate(renderer, "a", 0);
    const boost::intrusive_ptr<CMaterial> moved = CMaterial::allocate(renderer, "b", 0);
    core::matrix4 translation;
    translation.setTranslation(core::vector3df(0.5f, 0, 0));
    ASSERT_TRUE(moved->setParameter(matrix, 0, translation));
    const boost::intrusive_ptr<IBatchBaker> baker = shader->getBatchBaker();
    ASSERT_NE(baker, nullptr);
    ASSERT_NE(baker->getBatchMaterial(first.get(), 0), nullptr);
    EXPECT_TRUE(baker->isCompatible(first.get(), 0));
    EXPECT_FALSE(baker->isCompatible(moved.get(), 0));
}

}  // namespace
