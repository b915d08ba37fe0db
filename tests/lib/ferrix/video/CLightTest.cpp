#include "ferrix/video/CLight.h"

#include "io/CAttributes.h"

#include <gtest/gtest.h>

namespace
{

using ferrix::core::matrix4;
using ferrix::core::vector3df;
using ferrix::video::CLight;
using ferrix::video::SColorf;
using ferrix::video::STransformationSource;

void expectSameSettings(const CLight& a, const CLight& b)
{
    EXPECT_EQ(a.Type, b.Type);
    EXPECT_EQ(a.AmbientColor, b.AmbientColor);
    EXPECT_EQ(a.DiffuseColor, b.DiffuseColor);
    EXPECT_EQ(a.SpecularColor, b.SpecularColor);
    EXPECT_EQ(a.Attenuation, b.Attenuation);
    EXPECT_EQ(a.Radius, b.Radius);
    EXPECT_EQ(a.InnerCone, b.InnerCone);
    EXPECT_EQ(a.OuterCone, b.OuterCone);
    EXPECT_EQ(a.Falloff, b.Falloff);
    EXPECT_EQ(a.CastShadows, b.CastShadows);
}

boost::intrusive_ptr<CLight> spotLight()
{
    boost::intrusive_ptr<CLight> light = CLight::allocate();
    light->Type = ferrix::video::ELT_SPOT;
    light->AmbientColor = SColorf(0.1f, 0.2f, 0.3f, 0.4f);
    light->DiffuseColor = SColorf(0.5f, 0.25f, 0.125f, 1.0f);
    light->SpecularColor = SColorf(0.0f, 1.0f, 0.5f, 0.75f);
    light->Attenuation = vector3df(0.5f, 0.25f, 0.125f);
    light->Radius = 12.5f;
    light->InnerCone = 10.0f;
    light->OuterCone = 30.0f;
    light->Falloff = 4.0f;
    light->CastShadows = false;
    return light;
}

TEST(CLightTest, ANewLightHasTheDefaultSettingsAndAnOwnIdentityMatrix)
{
    boost::intrusive_ptr<CLight> light = CLight::allocate();
    EXPECT_EQ(light->getReferenceCount(), 1);
    EXPECT_EQ(light->Type, ferrix::video::ELT_POINT);
    EXPECT_EQ(light->AmbientColor, SColorf(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(light->DiffuseColor, SColorf(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(light->SpecularColor, SColorf(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(light->Attenuation, vector3df(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(light->Radius, 3.4028235e38f);
    EXPECT_EQ(light->InnerCone, 0.0f);
    EXPECT_EQ(light->OuterCone, 45.0f);
    EXPECT_EQ(light->Falloff, 2.0f);
    EXPECT_TRUE(light->CastShadows);

    const STransformationSource& source = light->getTransformationSource();
    ASSERT_NE(source.Matrix, nullptr);
    EXPECT_FALSE(source.Borrowed);
    EXPECT_TRUE(source.Matrix->getDefinitelyIdentityMatrix());
}

TEST(CLightTest, ACreatorGivenTheSourceLendsItsOwnMatrixWhichOutlivesTheLight)
{
    matrix4 nodeMatrix;
    nodeMatrix.setTranslation(vector3df(1.0f, 2.0f, 3.0f));
    {
        STransformationSource* source = nullptr;
        boost::intrusive_ptr<CLight> light = CLight::allocate(&source);
        ASSERT_EQ(source, &light->getTransformationSource());
        EXPECT_EQ(source->Matrix, nullptr);
        EXPECT_TRUE(source->Borrowed);
        EXPECT_EQ(light->getPosition(), vector3df(0.0f, 0.0f, 0.0f));

        // Pointing the light straight at the matrix must not make it the light's to free.
        source->Matrix = &nodeMatrix;
        EXPECT_EQ(light->getPosition(), vector3df(1.0f, 2.0f, 3.0f));
    }
    EXPECT_EQ(nodeMatrix.getTranslation(), vector3df(1.0f, 2.0f, 3.0f));
}

TEST(CLightTest, ACloneCopiesTheSettingsButNotTheMatrix)
{
    boost::intrusive_ptr<CLight> original = spotLight();
    matrix4 moved;
    moved.setTranslation(vector3df(4.0f, 5.0f, 6.0f));
    STransformationSource& originalSource =
        const_cast<STransformationSource&>(original->getTransformationSource());
    originalSource.own(&moved);

    boost::intrusive_ptr<CLight> copy = original->clone(nullptr);
    ASSERT_NE(copy, original);
    expectSameSettings(*copy, *original);
    ASSERT_NE(copy->getTransformationSource().Matrix, nullptr);
    EXPECT_NE(copy->getTransformationSource().Matrix, original->getTransformationSource().Matrix);
    EXPECT_FALSE(copy->getTransformationSource().Borrowed);
    EXPECT_TRUE(copy->getTransformationSource().Matrix->getDefinitelyIdentityMatrix());
    EXPECT_EQ(original->getPosition(), vector3df(4.0f, 5.0f, 6.0f));

    STransformationSource* source = nullptr;
    boost::intrusive_ptr<CLight> lent = original->clone(&source);
    expectSameSettings(*lent, *original);
    EXPECT_EQ(source, &lent->getTransformationSource());
    EXPECT_EQ(source->Matrix, nullptr);
    EXPECT_TRUE(source->Borrowed);
}

TEST(CLightTest, AttributesRestoreEverySettingAndLeaveTheMatrixAlone)
{
    boost::intrusive_ptr<CLight> original = spotLight();
    boost::intrusive_ptr<ferrix::io::CAttributes> attributes(new ferrix::io::CAttributes(nullptr),
                                                             false);
    original->serializeAttributes(attributes.get());

    const char* const order[] = {"Type",        "AmbientColor", "DiffuseColor",   "SpecularColor",
                                 "Attenuation", "Radius",       "InnerConeAngle", "OuterConeAngle",
                                 "Falloff",     "CastShadows"};
    ASSERT_EQ(attributes->getAttributeCount(), 10);
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_STREQ(attributes->getAttributeName(i), order[i]);
    }
    EXPECT_STREQ(attributes->getEnum("Type"), "Spot");
    const char* const* names =
        getStringsInternal(static_cast<ferrix::video::E_LIGHT_TYPE*>(nullptr));
    EXPECT_STREQ(names[ferrix::video::ELT_AMBIENT], "Ambient");
    EXPECT_EQ(names[ferrix::video::ELT_AMBIENT + 1], nullptr);

    STransformationSource* source = nullptr;
    boost::intrusive_ptr<CLight> restored = CLight::allocate(&source);
    matrix4 nodeMatrix;
    source->Matrix = &nodeMatrix;
    restored->deserializeAttributes(attributes.get());
    expectSameSettings(*restored, *original);
    EXPECT_EQ(source->Matrix, &nodeMatrix);
    EXPECT_TRUE(source->Borrowed);
}

}  // namespace
