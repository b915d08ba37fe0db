// Batching of flash vertices on the OpenGL ES 2.0 driver: how strips are joined, when a batch
// is drawn, how the arrays grow, how the colour parameter follows the texture and how colour
// fills draw (an opaque one in normal blending without blending).
#include "quire/BufferedRenderer.h"

#include "quire/render_handler_ferrix.h"
#include "support/video/ES2DriverFixture.h"

#include "ferrix/core/vector4d.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CTextureManager.h"
#include "ferrix/video/IMaterialParameters.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace ferrix::video;
using quire::Vertex;

/// n vertices whose x numbers them from first on.
std::vector<Vertex> numbered(int first, int n)
{
    std::vector<Vertex> vertices(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        vertices[i].m_x = static_cast<float>(first + i);
    }
    return vertices;
}

class BufferedRenderer : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(gl.ready()); }

    testing_support::ES2DriverFixture gl{16, 16};
    // The renderer's batcher carries the blend-mode materials of the flash effects.
    quire::render_handler_ferrix renderer{gl.driver.get()};
    quire::BufferedRenderer& batcher = renderer.get_batcher();
};

TEST_F(BufferedRenderer, StripsAreJoinedByRepeatedVerticesAndOtherTypesFlushFirst)
{
    batcher.reset();
    const std::vector<Vertex> a = numbered(0, 4);
    const std::vector<Vertex> b = numbered(10, 4);
    batcher.queueBuffer(a.data(), 4, EPT_TRIANGLE_STRIP);
    batcher.queueBuffer(b.data(), 4, EPT_TRIANGLE_STRIP);
    ASSERT_EQ(batcher.getVertexCount(), 11);
    const float expected[11] = {0, 1, 2, 3, 3, 10, 10, 11, 12, 13, 13};
    for (int i = 0; i < 11; ++i)
    {
        EXPECT_EQ(batcher.getVertices()[i].m_x, expected[i]) << i;
        EXPECT_EQ(batcher.getIndices()[i], i);
    }
    EXPECT_EQ(batcher.getPrimitives().Count, 11u);

    // Indexed triangles after strips draw the strips first.
    const std::uint16_t indices[3] = {2, 1, 0};
    batcher.queueIndexedTriangles(a.data(), 3, indices, 3);
    EXPECT_EQ(batcher.getVertexCount(), 3);
    EXPECT_EQ(batcher.getPrimitives().PrimitiveType, EPT_TRIANGLES);
    batcher.queueIndexedTriangles(b.data(), 3, indices, 3);
    EXPECT_EQ(batcher.getIndices()[3], 5);  // offset by the vertices already there
    batcher.flush();
    EXPECT_EQ(batcher.getVertexCount(), 0);
    batcher.flush();  // empty: nothing to draw

    // Keeping drawn vertices: the next batch starts after them.
    batcher.setBufferMode(quire::BufferedRenderer::BUFFER_KEEP);
    batcher.queueBuffer(a.data(), 3, EPT_TRIANGLES);
    batcher.flush();
    EXPECT_EQ(batcher.getBase(), 3);
    EXPECT_EQ(batcher.getVertexCount(), 3);
}

TEST_F(BufferedRenderer, TheWireFrameDrawsLinesWithoutBlendingOrDepthTest)
{
    batcher.reset();
    batcher.setWireFrame(true);
    const std::vector<Vertex> triangle = numbered(0, 3);
    batcher.queueBuffer(triangle.data(), 3, EPT_TRIANGLES);
    batcher.flush();
    CMaterial* wire = batcher.slot(quire::BufferedRenderer::WIRE_SLOT).m_material.get();
    ASSERT_NE(wire, nullptr);
    EXPECT_EQ(gl.driver->getCurrentMaterial(), wire);
    const auto& state = wire->getRenderer()->getRenderPass(wire->getTechnique(), 0)->RenderState;
    EXPECT_EQ(state.getPolygonModeFront(), EPM_LINE);
    EXPECT_FALSE(state.has(state.EF_BLEND));
    EXPECT_FALSE(state.has(state.EF_DEPTH_TEST));
    EXPECT_EQ(state.LineWidth, 1.0f);
    // The next display puts the shared default pass back to filled, blended drawing.
    batcher.setWireFrame(false);
    batcher.reset();
    EXPECT_EQ(state.getPolygonModeFront(), EPM_FILL);
    EXPECT_TRUE(state.has(state.EF_BLEND));
}

TEST_F(BufferedRenderer, ALongStripGrowsTheArraysWithoutAFlush)
{
    batcher.reset();
    ASSERT_EQ(batcher.getCapacity(), 1024);
    const std::vector<Vertex> strip = numbered(0, 1023);
    batcher.queueBuffer(strip.data(), 1023, EPT_TRIANGLE_STRIP);
    EXPECT_EQ(batcher.getCapacity(), 1025);
    EXPECT_EQ(batcher.getVertexCount(), 1024);
    EXPECT_EQ(batcher.getVertices()[1023].m_x, 1022.0f);
    batcher.flush();
}

TEST_F(BufferedRenderer, TheColourParameterFollowsTheTexturesFormat)
{
    CTextureManager* textures = gl.driver->getTextureManager();
    const boost::intrusive_ptr<ITexture> alpha =
        textures->addTexture({4, 4}, "batch_alpha", EPF_A8, false);
    const boost::intrusive_ptr<ITexture> colour =
        textures->addTexture({4, 4}, "batch_colour", EPF_A8R8G8B8, false);
    ASSERT_TRUE(alpha && colour);
    quire::BufferedRenderer::MaterialData& slot = batcher.slot(0);
    ASSERT_NE(slot.m_color_param, 0xFFFF);
    const std::vector<Vertex> triangle = numbered(0, 3);
    ferrix::core::vector4df value;

    struct Case
    {
        ITexture* texture;
        float expected;
    } cases[] = {{alpha.get(), 1.0f}, {colour.get(), 0.0f}, {nullptr, 0.0f}};
    for (const Case& c : cases)
    {
        batcher.reset();
        batcher.setTexture(c.texture);
        batcher.queueBuffer(triangle.data(), 3, EPT_TRIANGLES);
        batcher.flush();
        ASSERT_TRUE(slot.m_material->getParameter(slot.m_color_param, 0, value));
        EXPECT_EQ(value.x, c.expected);  // with no texture the value stays as it was
        EXPECT_EQ(value.w, 0.0f);
    }
    batcher.clearTextures();
}

TEST_F(BufferedRenderer, ColourFillsDrawWithTheFillTechniqueInTheStateOfTheMaterialsOwn)
{
    CTextureManager* textures = gl.driver->getTextureManager();
    const boost::intrusive_ptr<ITexture> blank =
        textures->addTexture({4, 4}, "batch_blank", EPF_A8, false);
    ASSERT_TRUE(blank);
    // Slot 0 blends normally: an opaque fill there draws without blending. The other modes
    // blend whatever the fill's alpha.
    struct Case
    {
        int slot;
        std::uint8_t alpha;
        bool blends;
    } cases[] = {{0, 255, false}, {0, 254, true}, {3, 255, true}, {4, 255, true}, {13, 255, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << ", alpha " << int{c.alpha});
        std::vector<Vertex> triangle = numbered(0, 3);
        triangle[2].m_a = c.alpha;
        quire::BufferedRenderer::MaterialData& slot = batcher.slot(c.slot);
        ASSERT_NE(slot.m_fill_technique, 255);
        CMaterial& material = *slot.m_material;
        const auto& own =
            material.getRenderer()->getRenderPass(material.getTechnique(), 0)->RenderState;
        const auto& fill =
            material.getRenderer()->getRenderPass(slot.m_fill_technique, 0)->RenderState;
        batcher.reset();
        batcher.setBlendMode(c.slot);
        // Inside a mask the fill pass tests the stencil as the material's own does.
        batcher.applyMaskState(quire::BufferedRenderer::MASK_INSIDE, 1);
        batcher.setTexture(blank.get(), true);
        batcher.queueBuffer(triangle.data(), 3, EPT_TRIANGLES);
        batcher.flush();
        EXPECT_EQ(gl.driver->getCurrentMaterial(), &material);
        EXPECT_EQ(gl.driver->getCurrentTechnique(), slot.m_fill_technique);
        EXPECT_TRUE(fill.has(fill.EF_STENCIL_TEST));
        EXPECT_TRUE(own.has(own.EF_BLEND));
        auto expected = own;
        expected.set(expected.EF_BLEND, c.blends);
        EXPECT_TRUE(fill == expected);
        batcher.applyMaskState(quire::BufferedRenderer::MASK_NONE, 0);

        // The same texture, not taken as blank, is read: its batch draws with the own.
        batcher.setTexture(blank.get());
        EXPECT_EQ(batcher.getVertexCount(), 0);
        batcher.queueBuffer(triangle.data(), 3, EPT_TRIANGLES);
        batcher.flush();
        EXPECT_EQ(gl.driver->getCurrentTechnique(), material.getTechnique());
    }
    batcher.setBlendMode(0);
    batcher.clearTextures();
}

}  // namespace
