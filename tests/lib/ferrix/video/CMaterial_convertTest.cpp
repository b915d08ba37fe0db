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
