#include "ferrix/video/CMaterial.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

using namespace ferrix;
using namespace ferrix::video;

using Parameters = CMaterialRenderer::Array<SShaderParameterDef>;

SShaderParameterDef parameter(core::u8 valueType, core::u32 arraySize = 2)
{
    SShaderParameterDef def;
    def.Name = "p";
    def.Type = 0;
    def.ValueType = valueType;
    def.ArraySize = arraySize;
    return def;
}

/// A renderer with one two-element parameter of every value type, id = value type, and one
/// technique of one pass.
boost::intrusive_ptr<CMaterialRenderer> everyTypeRenderer()
{
    Parameters parameters;
    for (core::u8 type = ESPVT_UBYTE; type <= ESPVT_LIGHT; ++type)
    {
        parameters.push_back(parameter(type));
    }
    // Its one pass binds every parameter, so that all of them count in hashes and comparisons.
    CMaterialRenderer::Array<CMaterialRenderer::STechnique> techniques(1);
    SRenderPass& pass = techniques[0].Passes.emplace_back();
    for (core::u16 id = 0; id < parameters.size(); ++id)
    {
        pass.Bindings.push_back({id, id});
    }
    pass.MaterialBindingCount = static_cast<core::u16>(parameters.size());
    return new CMaterialRenderer("every type", std::move(parameters), std::move(techniques));
}

// Stores sample in element 1 of parameter id (value type) and reads it back; every other
// parameter and an element past the array refuse the type and leave the value untouched.
template <class T>
void expectRoundTrip(CMaterial& material, core::u8 id, const T& sample, const T& untouched)
{
    SCOPED_TRACE(std::string("value type ") + std::to_string(id));
    EXPECT_TRUE(material.setParameter(id, 1, sample));
    T read = untouched;
    EXPECT_TRUE(material.getParameter(id, 1, read));
    EXPECT_TRUE(read == sample);
    EXPECT_FALSE(material.setParameter(id, 2, sample));
    for (core::u8 other = ESPVT_UBYTE; other <= ESPVT_LIGHT + 1; ++other)
    {
        if (other == id)
        {
            continue;
        }
        T kept = untouched;
        EXPECT_FALSE(material.getParameter(other, 0, kept)) << int(other);
        EXPECT_TRUE(kept == untouched) << int(other);
        EXPECT_FALSE(material.setParameter(other, 0, sample)) << int(other);
    }
}

TEST(CMaterialParameters, EveryAccessorReadsAndWritesOnlyItsOwnValueType)
{
    boost::intrusive_ptr<CMaterial> material = CMaterial::allocate(everyTypeRenderer(), "m", 0);
    expectRoundTrip<core::s32>(*material, ESPVT_INT, -7, 99);
    expectRoundTrip(*material, ESPVT_INT2, core::vector2di(1, -2), core::vector2di(9, 9));
    expectRoundTrip(*material, ESPVT_INT3, core::vector3di(1, -2, 3), core::vector3di(9, 9, 9));
    expectRoundTrip(*material, ESPVT_INT4, core::vector4di(1, -2, 3, -4), core::vector4di(9));
    expectRoundTrip(*material, ESPVT_FLOAT, 0.25f, 9.0f);
    expectRoundTrip(*material, ESPVT_FLOAT2, core::vector2df(0.5f, -1.5f), core::vector2df(9.f));
    expectRoundTrip(*material, ESPVT_FLOAT3, core::vector3df(0.5f, -1.5f, 2.f),
                    core::vector3df(9.f));
    expectRoundTrip(*material, ESPVT_FLOAT4, core::vector4df(0.5f, -1.5f, 2.f, 3.f),
                    core::vector4df(9.f));
    core::matrix4 translation;
    translation.setTranslation(core::vector3df(1.f, 2.f, 3.f));
    expectRoundTrip(*material, ESPVT_FLOAT4X4, translation, core::matrix4());
    expectRoundTrip(*material, ESPVT_COLOR, SColor(0x80402010u), SColor(0u));
    expectRoundTrip(*material, ESPVT_COLORF, SColorf(0.1f, 0.2f, 0.3f, 0.4f), SColorf());
    boost::intrusive_ptr<CLight> light = CLight::allocate();
    expectRoundTrip(*material, ESPVT_LIGHT, light, boost::intrusive_ptr<CLight>());
    // Element 0 of every parameter kept its zero value while element 1 was written.
    core::s32 first = 5;
    EXPECT_TRUE(material->getParameter(ESPVT_INT, 0, first));
    EXPECT_EQ(first, 0);
}

// Reads n floats of element index of parameter id straight from the renderer's defaults.
std::vector<core::f32> defaultFloats(const CMaterialRenderer& renderer, core::u16 id,
                                     core::u32 index, core::u32 n)
{
    const SShaderParameterDef& def = renderer.getParameterDef(id);
    std::vector<core::f32> floats(n);
    std::memcpy(floats.data(),
                renderer.getParameterValues().data() + def.Location +
                    index * getShaderParameterValueSize(def.ValueType),
                n * sizeof(core::f32));
    return floats;
}

TEST(CMaterialParameters, NewMaterialsStartFromTheRenderersDefaults)
{
    boost::intrusive_ptr<CMaterialRenderer> renderer = everyTypeRenderer();
    boost::intrusive_ptr<CMaterial> before = CMaterial::allocate(renderer, "before", 0);
    ASSERT_TRUE(before->setParameter(ESPVT_FLOAT, 0, 4.0f));
    renderer->initParametersToIdentity();
    boost::intrusive_ptr<CMaterial> after = CMaterial::allocate(renderer, "after", 0);

    for (core::u32 element = 0; element < 2; ++element)
    {
        SCOPED_TRACE(element);
        core::matrix4 matrix(core::matrix4::EM4CONST_NOTHING);
        ASSERT_TRUE(after->getParameter(ESPVT_FLOAT4X4, element, matrix));
        EXPECT_TRUE(matrix.getDefinitelyIdentityMatrix());
        EXPECT_TRUE(matrix.isIdentity());
        SColor color;
        ASSERT_TRUE(after->getParameter(ESPVT_COLOR, element, color));
        EXPECT_EQ(color.color, 0xFFFFFFFFu);
        SColorf colorf(0.f, 0.f, 0.f, 0.f);
        ASSERT_TRUE(after->getParameter(ESPVT_COLORF, element, colorf));
        EXPECT_TRUE(colorf.r == 1.f && colorf.g == 1.f && colorf.b == 1.f && colorf.a == 1.f);
        EXPECT_EQ(defaultFloats(*renderer, ESPVT_FLOAT2X2, element, 4),
                  (std::vector<core::f32>{1, 0, 0, 1}));
        EXPECT_EQ(defaultFloats(*renderer, ESPVT_FLOAT3X3, element, 9),
                  (std::vector<core::f32>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
        core::f32 scalar = 9.f;
        ASSERT_TRUE(after->getParameter(ESPVT_FLOAT, element, scalar));
        EXPECT_EQ(scalar, 0.f);
        core::vector4di vector(9);
        ASSERT_TRUE(after->getParameter(ESPVT_INT4, element, vector));
        EXPECT_TRUE(vector == core::vector4di(0));
        boost::intrusive_ptr<CLight> light = CLight::allocate();
        ASSERT_TRUE(after->getParameter(ESPVT_LIGHT, element, light));
        EXPECT_FALSE(light);
        boost::intrusive_ptr<ITexture> texture;
        ASSERT_TRUE(after->getParameter(ESPVT_SAMPLER2D, element, texture));
        EXPECT_FALSE(texture);
    }
    EXPECT_EQ(after->getHashCode(0), CMaterial::allocate(renderer, "same", 0)->getHashCode(0));

    // A material made earlier keeps the values it had, zero defaults included.
    core::f32 kept = 0.f;
    ASSERT_TRUE(before->getParameter(ESPVT_FLOAT, 0, kept));
    EXPECT_EQ(kept, 4.0f);
    core::matrix4 zero(core::matrix4::EM4CONST_NOTHING);
    ASSERT_TRUE(before->getParameter(ESPVT_FLOAT4X4, 0, zero));
    EXPECT_FALSE(zero.getDefinitelyIdentityMatrix());
    EXPECT_EQ(zero.pointer()[0], 0.f);
    SColor black;
    ASSERT_TRUE(before->getParameter(ESPVT_COLOR, 1, black));
    EXPECT_EQ(black.color, 0u);
}

TEST(CMaterialParameters, MatrixKeepsItsIdentityMarkAndElements)
{
    boost::intrusive_ptr<CMaterial> material = CMaterial::allocate(everyTypeRenderer(), "m", 0);
    ASSERT_TRUE(material->setParameter(ESPVT_FLOAT4X4, 0, core::IdentityMatrix));
    // Writable access clears the mark and leaves the identity's elements.
    core::matrix4 elementwiseIdentity;
    (void)elementwiseIdentity.pointer();
    ASSERT_FALSE(elementwiseIdentity.getDefinitelyIdentityMatrix());
    ASSERT_TRUE(material->setParameter(ESPVT_FLOAT4X4, 1, elementwiseIdentity));

    core::matrix4 read(core::matrix4::EM4CONST_NOTHING);
    ASSERT_TRUE(material->getParameter(ESPVT_FLOAT4X4, 0, read));
    EXPECT_TRUE(read.getDefinitelyIdentityMatrix());
    core::matrix4 unmarked;
    ASSERT_TRUE(material->getParameter(ESPVT_FLOAT4X4, 1, unmarked));
    EXPECT_FALSE(unmarked.getDefinitelyIdentityMatrix());
    EXPECT_TRUE(unmarked.isIdentity());
}

TEST(CMaterialParameters, LightsAreHeldAndReleased)
{
    boost::intrusive_ptr<CMaterial> material = CMaterial::allocate(everyTypeRenderer(), "m", 0);
    boost::intrusive_ptr<CLight> first = CLight::allocate();
    boost::intrusive_ptr<CLight> second = CLight::allocate();
    ASSERT_TRUE(material->setParameter(ESPVT_LIGHT, 0, first));
    EXPECT_EQ(first->getReferenceCount(), 2);
    ASSERT_TRUE(material->setParameter(ESPVT_LIGHT, 0, second));
    EXPECT_EQ(first->getReferenceCount(), 1);
    EXPECT_EQ(second->getReferenceCount(), 2);
    material.reset();
    EXPECT_EQ(second->getReferenceCount(), 1);

    // A renderer's default light is held by the renderer and by every material made after it
    // was set; only light parameters take one.
    boost::intrusive_ptr<CMaterialRenderer> renderer = everyTypeRenderer();
    ASSERT_TRUE(renderer->setParameter(ESPVT_LIGHT, 1, first));
    EXPECT_FALSE(renderer->setParameter(ESPVT_LIGHT, 2, first));
    EXPECT_FALSE(renderer->setParameter(ESPVT_COLOR, 0, first));
    material = CMaterial::allocate(renderer, "lit", 0);
    boost::intrusive_ptr<CLight> read;
    ASSERT_TRUE(material->getParameter(ESPVT_LIGHT, 1, read));
    EXPECT_EQ(read, first);
    ASSERT_TRUE(material->getParameter(ESPVT_LIGHT, 0, read));
    EXPECT_FALSE(read);
    EXPECT_EQ(first->getReferenceCount(), 3);
}

TEST(CMaterialParameters, ValuesTakePartInCloningHashingAndEquality)
{
    boost::intrusive_ptr<CMaterial> material = CMaterial::allocate(everyTypeRenderer(), "m", 0);
    ASSERT_TRUE(material->setParameter(ESPVT_FLOAT, 1, 2.5f));
    CMaterial* clone = material->cloneHeap("clone");
    ASSERT_NE(clone, nullptr);
    core::f32 value = 0.f;
    EXPECT_TRUE(clone->getParameter(ESPVT_FLOAT, 1, value));
    EXPECT_EQ(value, 2.5f);
    EXPECT_TRUE(material->areParametersEqual(0, 1, *clone, 0));
    EXPECT_EQ(material->getHashCode(0), clone->getHashCode(0));

    material->clearDirty(0);
    ASSERT_TRUE(material->setParameter(ESPVT_FLOAT, 1, 3.0f));
    EXPECT_TRUE(material->isDirty(0));
    EXPECT_FALSE(material->areParametersEqual(0, 1, *clone, 0));
    EXPECT_NE(material->getHashCode(0), clone->getHashCode(0));
    EXPECT_NE(material->compare(0, 1, *clone, 0), clone->compare(0, 1, *material, 0));

    // Writing the value it already holds changes nothing.
    material->clearDirty(0);
    ASSERT_TRUE(material->setParameter(ESPVT_FLOAT, 1, 3.0f));
    EXPECT_FALSE(material->isDirty(0));
    CMaterial::destroyHeapClone(clone);
}

}  // namespace
