#include "ferrix/video/CMaterial.h"

#include <gtest/gtest.h>

namespace
{

using namespace ferrix;
using namespace ferrix::video;

/// A renderer with one one-element parameter of every value type, id = value type.
boost::intrusive_ptr<CMaterial> everyTypeMaterial()
{
    CMaterialRenderer::Array<SShaderParameterDef> parameters;
    for (core::u8 type = ESPVT_UBYTE; type <= ESPVT_LIGHT; ++type)
    {
        SShaderParameterDef def;
        def.Name = "p";
        def.ValueType = type;
        parameters.push_back(def);
    }
    CMaterialRenderer::Array<CMaterialRenderer::STechnique> techniques(1);
    techniques[0].Passes.resize(1);
    boost::intrusive_ptr<CMaterialRenderer> renderer =
        new CMaterialRenderer("every type", std::move(parameters), std::move(techniques));
    return CMaterial::allocate(renderer, "m", 0);
}

}  // namespace

TEST(CMaterial_convertTest, ConvertingSettersAcceptTheDocumentedPairsOnly)
{
    boost::intrusive_ptr<CMaterial> m = everyTypeMaterial();
    core::s32 i = 0;
    EXPECT_TRUE(m->setParameterCvt(ESPVT_INT, 0, 2.9f));
    EXPECT_TRUE(m->getParameter(ESPVT_INT, 0, i));
    EXPECT_EQ(i, 2);
    EXPECT_TRUE(m->setParameterCvt(ESPVT_INT, 0, -2.9f));
    EXPECT_TRUE(m->getParameter(ESPVT_INT, 0, i));
    EXPECT_EQ(i, -2);

    SColor c;
    EXPECT_TRUE(m->setParameterCvt(ESPVT_COLOR, 0, SColorf(1.0f, 0.5f, 0.0f, 1.0f)));
    EXPECT_TRUE(m->getParameter(ESPVT_COLOR, 0, c));
    EXPECT_EQ(c, SColor(255, 255, 127, 0));
    // No clamping: 1.2 × 255 = 306 keeps its low byte, 50.
    EXPECT_TRUE(m->setParameterCvt(ESPVT_COLOR, 0, core::vector4df(1.2f, -1.0f, 0.0f, 1.0f)));
    EXPECT_TRUE(m->getParameter(ESPVT_COLOR, 0, c));
    EXPECT_EQ(c, SColor(255, 50, 0, 0));

    SColorf f;
    EXPECT_TRUE(m->setParameterCvt(ESPVT_COLORF, 0, SColor(255, 255, 0, 128)));
    EXPECT_TRUE(m->getParameter(ESPVT_COLORF, 0, f));
    EXPECT_FLOAT_EQ(f.r, 1.0f);
    EXPECT_FLOAT_EQ(f.b, 128 * 0.003921569f);
    core::vector4df v;
    EXPECT_TRUE(m->setParameterCvt(ESPVT_FLOAT4, 0, SColorf(0.25f, 0.5f, 0.75f, 1.0f)));
    EXPECT_TRUE(m->getParameter(ESPVT_FLOAT4, 0, v));
    EXPECT_EQ(v, core::vector4df(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_TRUE(m->setParameterCvt(ESPVT_COLORF, 0, core::vector4df(0.5f, 0, 0, 1)));
    EXPECT_TRUE(m->getParameter(ESPVT_COLORF, 0, f));
    EXPECT_FLOAT_EQ(f.r, 0.5f);

    // Refused pairs, ids and elements change nothing.
    m->clearDirty(0);
    EXPECT_FALSE(m->setParameterCvt(ESPVT_FLOAT3, 0, core::vector2df(1, 2)));
    EXPECT_FALSE(m->setParameterCvt(ESPVT_FLOAT2, 0, 1.0f));
    EXPECT_FALSE(m->setParameterCvt(ESPVT_FLOAT3, 0, SColor(1, 2, 3, 4)));
    EXPECT_FALSE(m->setParameterCvt(ESPVT_FLOAT, 1, 1.0f));
    EXPECT_FALSE(m->setParameterCvt(0xFFFF, 0, 1.0f));
    EXPECT_FALSE(m->isDirty(0));
    EXPECT_EQ(m->getRenderer()->getParameterID("p", 3), 3);
    EXPECT_EQ(m->getRenderer()->getParameterID("q", 0), 0xFFFF);
}

TEST(CMaterial_convertTest, ArraySettersNeedAStrideToConvert)
{
    CMaterialRenderer::Array<SShaderParameterDef> parameters(1);
    parameters[0].Name = "colors";
    parameters[0].ValueType = ESPVT_COLOR;
    parameters[0].ArraySize = 3;
    CMaterialRenderer::Array<CMaterialRenderer::STechnique> techniques(1);
    techniques[0].Passes.resize(1);
    boost::intrusive_ptr<CMaterial> m = CMaterial::allocate(
        new CMaterialRenderer("array", std::move(parameters), std::move(techniques)), "m", 0);

    const SColor packed[3] = {SColor(1, 2, 3, 4), SColor(5, 6, 7, 8), SColor(9, 10, 11, 12)};
    EXPECT_TRUE(m->setParameterCvt(0, packed, 0));
    SColor c;
    EXPECT_TRUE(m->getParameter(0, 2, c));
    EXPECT_EQ(c, packed[2]);

    // Interleaved float colours convert element by element at their stride.
    struct SVertexColour
    {
        SColorf Colour;
        core::f32 Pad;
    };
    const SVertexColour spaced[3] = {
        {SColorf(1, 0, 0, 1), 0}, {SColorf(0, 1, 0, 1), 0}, {SColorf(0, 0, 1, 1), 0}};
    EXPECT_TRUE(m->setParameterCvt(0, &spaced[0].Colour, sizeof(SVertexColour)));
    EXPECT_TRUE(m->getParameter(0, 1, c));
    EXPECT_EQ(c, SColor(255, 0, 255, 0));

    // A conversion without a stride would read element 0 three times: refused, nothing written.
    m->clearDirty(0);
    const SColorf noStride[3] = {SColorf(0.5f, 0.5f, 0.5f, 1), SColorf(), SColorf()};
    EXPECT_FALSE(m->setParameterCvt(0, noStride, 0));
    EXPECT_TRUE(m->getParameter(0, 0, c));
    EXPECT_EQ(c, SColor(255, 255, 0, 0));
    EXPECT_FALSE(m->isDirty(0));
    const core::vector4df wrongType[3] = {};
    EXPECT_FALSE(m->setParameterCvt(1, wrongType, sizeof(core::vector4df)));
}
