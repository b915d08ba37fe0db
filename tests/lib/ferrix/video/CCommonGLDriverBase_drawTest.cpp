#include "ferrix/video/ITexture.h"
#include "support/video/DrawTestScene.h"
#include "support/video/PipelineStubGLDriver.h"
#include "video/CCommonGLDriverBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace
{

using namespace ferrix::video;
using namespace testing_support::draw_scene;
using ferrix::core::f32;
using ferrix::core::rect;
using ferrix::core::s32;
using ferrix::core::u32;
using ferrix::core::u8;
using testing_support::ProgrammableStubGLDriver;
using testing_support::StubDriverFixture;

/// The corners of the quads the driver drew: positions and texture coordinates.
struct DrawnQuad
{
    rect<f32> area;
    rect<f32> texCoords;
};

/// The bounding rectangle of the four vertices of attribute in streams.
rect<f32> boundsOf(const CVertexStreams& streams, const u8* attributeMap, u32 attribute)
{
    const SVertexStream& stream = streams.begin()[attributeMap[attribute]];
    const auto* bytes = static_cast<const u8*>(stream.Buffer->getLocalCopy()) + stream.Offset;
    rect<f32> bounds(1e9f, 1e9f, -1e9f, -1e9f);
    for (u32 v = 0; v < 4; ++v)
    {
        const auto* value = reinterpret_cast<const f32*>(bytes + v * stream.Stride);
        bounds.upperLeftCorner.x = std::min(bounds.upperLeftCorner.x, value[0]);
        bounds.upperLeftCorner.y = std::min(bounds.upperLeftCorner.y, value[1]);
        bounds.lowerRightCorner.x = std::max(bounds.lowerRightCorner.x, value[0]);
        bounds.lowerRightCorner.y = std::max(bounds.lowerRightCorner.y, value[1]);
    }
    return bounds;
}

class CCommonGLDriverBase_drawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(f.ready());
        f.driver->log.onArrays = [this](const CVertexStreams& streams, const u8* attributeMap)
        {
            quads.push_back({boundsOf(streams, attributeMap, EVA_POSITION),
                             boundsOf(streams, attributeMap, EVA_TEXCOORD0)});
        };
    }

    /// Sets a material with a texture parameter holding texture (may be null).
    void setTexturedMaterial(const boost::intrusive_ptr<ITexture>& texture)
    {
        CMaterialRenderer::Array<SShaderParameterDef> parameters(1);
        parameters[0].Name = "texture";
        parameters[0].Type = ESPT_TEXTURE;
        parameters[0].ValueType = ESPVT_SAMPLER2D;
        material = makeMaterial({makePass(makeShader())}, std::move(parameters));
        if (texture)
        {
            ASSERT_TRUE(material->setParameter(0, 0, texture));
        }
        f.driver->setMaterial(material, 0, nullptr);
    }

    boost::intrusive_ptr<ITexture> makeTexture(s32 width, s32 height)
    {
        STextureDesc desc;
        desc.Width = width;
        desc.Height = height;
        return f.driver->createTexture("texture", desc);
    }

    StubDriverFixture<ProgrammableStubGLDriver> f{32, 32};
    boost::intrusive_ptr<CMaterial> material;
    std::vector<DrawnQuad> quads;
};

TEST_F(CCommonGLDriverBase_drawTest, AnUntexturedRectangleIsCutToTheClipAndAlwaysDrawn)
{
    setTexturedMaterial(nullptr);
    const SColor white(0xFFFFFFFFu);
    const SColor colors[4] = {white, white, white, white};
    const rect<s32> clip(20, 0, 30, 10);

    f.driver->draw2DRectangle(rect<s32>(2, 3, 12, 13), rect<s32>(0, 0, 4, 4), colors, nullptr);
    f.driver->draw2DRectangle(rect<s32>(0, 0, 10, 10), rect<s32>(0, 0, 4, 4), colors, &clip);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].area, rect<f32>(2, 3, 12, 13));
    EXPECT_EQ(quads[0].texCoords, rect<f32>(0, 0, 0, 0));
    EXPECT_EQ(quads[1].area, rect<f32>(10, 0, 10, 10));
}

TEST_F(CCommonGLDriverBase_drawTest, ATexturedRectangleMapsItsSourceTexelsAndVanishesWhenClipped)
{
    const boost::intrusive_ptr<ITexture> texture = makeTexture(16, 8);
    ASSERT_TRUE(texture);
    setTexturedMaterial(texture);
    const rect<s32> outside(20, 20, 30, 30);

    f.driver->draw2DRectangle(rect<s32>(0, 0, 10, 10), rect<s32>(4, 2, 8, 6), nullptr, nullptr);
    f.driver->draw2DRectangle(rect<s32>(0, 0, 10, 10), rect<s32>(4, 2, 8, 6), nullptr, &outside);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].area, rect<f32>(0, 0, 10, 10));
    EXPECT_EQ(quads[0].texCoords, rect<f32>(0.25f, 0.25f, 0.5f, 0.75f));
}

TEST_F(CCommonGLDriverBase_drawTest, DrawsInTwoDModeCountAsTwoDDrawCalls)
{
    setTexturedMaterial(nullptr);
    ASSERT_TRUE(f.driver->beginScene());
    ASSERT_TRUE(f.driver->beginScene2D());
    f.driver->draw2DRectangle(rect<s32>(0, 0, 4, 4), rect<s32>(0, 0, 4, 4), nullptr, nullptr);
    EXPECT_EQ(f.driver->getSceneMode(), static_cast<u32>(ESM_2D));
    ASSERT_TRUE(f.driver->endScene2D());
    ASSERT_TRUE(f.driver->endScene());
    EXPECT_EQ(quads.size(), 1u);
    EXPECT_EQ(f.driver->getDrawCall2DCount(), 1u);
    EXPECT_EQ(f.driver->getDrawCallCount(), 0u);
    EXPECT_EQ(f.driver->getPrimitiveCountDrawn(0), 2u);
}

}  // namespace
