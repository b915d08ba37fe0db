#include "ferrix/core/materialParameters.h"

#include "ferrix/video/CMaterial.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace
{

using namespace ferrix;
using namespace ferrix::video;
using core::compareParameter;
using core::copyMaterialParameters;
using core::copyParameter;

/// A shader reporting fixed parameter counts for its two stages.
class CountingShader : public IShader
{
public:
    CountingShader(core::u16 first, core::u16 second) : m_counts{first, second} {}
    core::u16 getParameterCount(core::u8 stage) const override
    {
        return stage < 2 ? m_counts[stage] : 0;
    }

private:
    core::u16 m_counts[2];
};

/// A material over a renderer of the given (value type, array size) parameters and one
/// technique of one pass with the shader and the binding source ids.
boost::intrusive_ptr<CMaterial> makeMaterial(
    std::initializer_list<std::pair<core::u8, core::u32>> parameters,
    boost::intrusive_ptr<IShader> shader = nullptr, std::initializer_list<core::u16> boundIds = {})
{
    CMaterialRenderer::Array<SShaderParameterDef> defs;
    for (const auto& [valueType, arraySize] : parameters)
    {
        SShaderParameterDef def;
        def.Name = "p";
        def.Type = 0;
        def.ValueType = valueType;
        def.ArraySize = arraySize;
        defs.push_back(def);
    }
    CMaterialRenderer::Array<CMaterialRenderer::STechnique> techniques(1);
    techniques[0].Passes.resize(1);
    techniques[0].Passes[0].Shader = std::move(shader);
    for (const core::u16 id : boundIds)
    {
        techniques[0].Passes[0].Bindings.push_back(SShaderParameterBinding{0, id});
    }
    return CMaterial::allocate(
        new CMaterialRenderer("test", std::move(defs), std::move(techniques)), "m", 0);
}

TEST(CompareParameter, ValueTypesCompareAsTheirKindAsks)
{
    // Parameters 0 and 1 of two materials, set to the given values.
    struct SCase
    {
        const char* name;
        core::u8 valueType;
        bool (*fill)(CMaterial& a, CMaterial& b);
        bool equal;
    };
    const SCase cases[] = {
        {"float exact", ESPVT_FLOAT,
         [](CMaterial& a, CMaterial& b)
         { return a.setParameter(0, 0, 1.0f) && b.setParameter(0, 0, 1.0000001f); },
         false},
        {"int4", ESPVT_INT4,
         [](CMaterial& a, CMaterial& b)
         {
             return a.setParameter(0, 0, core::vector4di(1, 2, 3, 4)) &&
                    b.setParameter(0, 0, core::vector4di(1, 2, 3, 5));
         },
         false},
        {"colorf within tolerance", ESPVT_COLORF,
         [](CMaterial& a, CMaterial& b)
         {
             return a.setParameter(0, 0, SColorf(1.f, 0.f, 0.f, 1.f)) &&
                    b.setParameter(0, 0, SColorf(1.0000005f, 0.f, 0.f, 1.f));
         },
         true},
        {"colorf beyond tolerance", ESPVT_COLORF,
         [](CMaterial& a, CMaterial& b)
         {
             return a.setParameter(0, 0, SColorf(1.f, 0.f, 0.f, 1.f)) &&
                    b.setParameter(0, 0, SColorf(1.f, 0.f, 0.00001f, 1.f));
         },
         false},
        {"float4x4 both identity-marked", ESPVT_FLOAT4X4,
         [](CMaterial& a, CMaterial& b)
         {
             return a.setParameter(0, 0, core::IdentityMatrix) &&
                    b.setParameter(0, 0, core::IdentityMatrix);
         },
         true},
        {"float4x4 elements differ", ESPVT_FLOAT4X4,
         [](CMaterial& a, CMaterial& b)
         {
             core::matrix4 moved;
             moved.setTranslation(core::vector3df(0.f, 0.f, 1.f));
             return a.setParameter(0, 0, core::IdentityMatrix) && b.setParameter(0, 0, moved);
         },
         false},
        {"color", ESPVT_COLOR,
         [](CMaterial& a, CMaterial& b)
         { return a.setParameter(0, 0, SColor(7u)) && b.setParameter(0, 0, SColor(7u)); },
         true},
        {"textures by object", ESPVT_SAMPLER2D,
         [](CMaterial& a, CMaterial& b)
         {
             return a.setParameter(0, 0, boost::intrusive_ptr<ITexture>(new ITexture())) &&
                    b.setParameter(0, 0, boost::intrusive_ptr<ITexture>(new ITexture()));
         },
         false},
        {"lights by object", ESPVT_LIGHT,
         [](CMaterial& a, CMaterial& b)
         {
             boost::intrusive_ptr<CLight> light = CLight::allocate();
             return a.setParameter(0, 0, light) && b.setParameter(0, 0, light);
         },
         true},
        {"float2x2 unread", ESPVT_FLOAT2X2, [](CMaterial&, CMaterial&) { return true; }, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        boost::intrusive_ptr<CMaterial> a = makeMaterial({{c.valueType, 1}});
        boost::intrusive_ptr<CMaterial> b = makeMaterial({{c.valueType, 1}});
        ASSERT_TRUE(c.fill(*a, *b));
        EXPECT_EQ(compareParameter(a, 0, b, 0), c.equal);
        EXPECT_TRUE(compareParameter(a, 0, a, 0));
    }
}

TEST(CompareParameter, ArraySizesAndValueTypesMustMatch)
{
    boost::intrusive_ptr<CMaterial> a =
        makeMaterial({{ESPVT_FLOAT, 2}, {ESPVT_FLOAT, 3}, {ESPVT_INT, 2}, {ESPVT_FLOAT, 0}});
    boost::intrusive_ptr<CMaterial> b = makeMaterial({{ESPVT_FLOAT, 2}, {ESPVT_INT, 0}});
    EXPECT_TRUE(compareParameter(a, 0, b, 0));
    EXPECT_FALSE(compareParameter(a, 1, b, 0));
    EXPECT_FALSE(compareParameter(a, 2, b, 0));
    EXPECT_TRUE(compareParameter(a, 3, a, 3));
    EXPECT_FALSE(compareParameter(a, 3, b, 1));
    // Every element counts, not only the first.
    ASSERT_TRUE(b->setParameter(0, 1, 4.0f));
    EXPECT_FALSE(compareParameter(a, 0, b, 0));
}

TEST(CopyParameter, CopiesTheSmallerArraySize)
{
    boost::intrusive_ptr<CMaterial> four = makeMaterial({{ESPVT_FLOAT, 4}});
    boost::intrusive_ptr<CMaterial> two = makeMaterial({{ESPVT_FLOAT, 2}});
    for (core::u32 i = 0; i < 4; ++i)
    {
        ASSERT_TRUE(four->setParameter(0, i, 1.0f + static_cast<core::f32>(i)));
    }
    EXPECT_TRUE(copyParameter(two, 0, four, 0));
    core::f32 value = 0.f;
    ASSERT_TRUE(two->getParameter(0, 0, value));
    EXPECT_EQ(value, 1.0f);
    ASSERT_TRUE(two->getParameter(0, 1, value));
    EXPECT_EQ(value, 2.0f);

    // From two elements into four: elements 2 and 3 keep their values.
    boost::intrusive_ptr<CMaterial> target = makeMaterial({{ESPVT_FLOAT, 4}});
    ASSERT_TRUE(target->setParameter(0, 3, 9.0f));
    EXPECT_TRUE(copyParameter(target, 0, two, 0));
    ASSERT_TRUE(target->getParameter(0, 1, value));
    EXPECT_EQ(value, 2.0f);
    ASSERT_TRUE(target->getParameter(0, 2, value));
    EXPECT_EQ(value, 0.0f);
    ASSERT_TRUE(target->getParameter(0, 3, value));
    EXPECT_EQ(value, 9.0f);
}

TEST(CopyParameter, ReferencesAndMatricesKeepWhatTheyAre)
{
    boost::intrusive_ptr<CMaterial> source =
        makeMaterial({{ESPVT_SAMPLERCUBE, 1}, {ESPVT_LIGHT, 1}, {ESPVT_FLOAT4X4, 1}});
    boost::intrusive_ptr<CMaterial> copy =
        makeMaterial({{ESPVT_SAMPLERCUBE, 1}, {ESPVT_LIGHT, 1}, {ESPVT_FLOAT4X4, 1}});
    boost::intrusive_ptr<ITexture> texture(new ITexture());
    boost::intrusive_ptr<CLight> light = CLight::allocate();
    ASSERT_TRUE(source->setParameter(0, 0, texture));
    ASSERT_TRUE(source->setParameter(1, 0, light));
    ASSERT_TRUE(source->setParameter(2, 0, core::IdentityMatrix));
    for (core::u16 id = 0; id < 3; ++id)
    {
        EXPECT_TRUE(copyParameter(copy, id, source, id));
        EXPECT_TRUE(compareParameter(copy, id, source, id)) << id;
    }
    EXPECT_EQ(texture->getReferenceCount(), 3);
    EXPECT_EQ(light->getReferenceCount(), 3);
    core::matrix4 read(core::matrix4::EM4CONST_NOTHING);
    ASSERT_TRUE(copy->getParameter(2, 0, read));
    EXPECT_TRUE(read.getDefinitelyIdentityMatrix());
}

TEST(CopyMaterialParameters, CopiesBoundParametersPairwiseOverTheShaderCounts)
{
    // Destination slots bind ids 1, 0, 7 (not a parameter), 2; only the first three entries
    // belong to the shader's two stages (2 + 1), so the fourth pair is not copied.
    boost::intrusive_ptr<CMaterial> destination =
        makeMaterial({{ESPVT_FLOAT, 1}, {ESPVT_INT, 1}, {ESPVT_FLOAT, 1}}, new CountingShader(2, 1),
                     {1, 0, 7, 2});
    boost::intrusive_ptr<CMaterial> source =
        makeMaterial({{ESPVT_INT, 1}, {ESPVT_FLOAT, 1}, {ESPVT_FLOAT, 1}}, nullptr, {0, 1, 2, 2});
    ASSERT_TRUE(source->setParameter(0, 0, core::s32(42)));
    ASSERT_TRUE(source->setParameter(1, 0, 0.5f));
    ASSERT_TRUE(source->setParameter(2, 0, 8.0f));
    copyMaterialParameters(destination, source);

    core::s32 integer = 0;
    core::f32 value = -1.f;
    ASSERT_TRUE(destination->getParameter(1, 0, integer));
    EXPECT_EQ(integer, 42);
    ASSERT_TRUE(destination->getParameter(0, 0, value));
    EXPECT_EQ(value, 0.5f);
    ASSERT_TRUE(destination->getParameter(2, 0, value));
    EXPECT_EQ(value, 0.0f);
}

TEST(CopyMaterialParameters, BindingListsShorterThanTheCountsAreWalkedOnlyToTheirEnd)
{
    boost::intrusive_ptr<CMaterial> destination =
        makeMaterial({{ESPVT_FLOAT, 1}}, new CountingShader(40, 40), {0});
    boost::intrusive_ptr<CMaterial> source = makeMaterial({{ESPVT_FLOAT, 1}}, nullptr, {0});
    ASSERT_TRUE(source->setParameter(0, 0, 3.0f));
    copyMaterialParameters(destination, source);
    EXPECT_TRUE(compareParameter(destination, 0, source, 0));
}

}  // namespace
