#include "ferrix/video/CMaterial.h"

#include <gtest/gtest.h>

#include <string>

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
    CMaterialRenderer::Array<CMaterialRenderer::STechnique> techniques(1);
    techniques[0].Passes.resize(1);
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
