#include "ferrix/video/SFixedGLShaderState.h"

#include "io/CAttributes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

using namespace ferrix;
using namespace ferrix::video;

TEST(SFixedGLShaderStateTest, DefaultEnvironmentAndFieldLayout)
{
    SFixedGLShaderTexEnv env;
    EXPECT_EQ(env.EnvMode, static_cast<core::u32>(ETEM_MODULATE));
    EXPECT_EQ(env.Combiner, 0x5862A000u);
    EXPECT_EQ(env.getRGBSource(0), ETCS_TEXTURE);
    EXPECT_EQ(env.getRGBSource(1), ETCS_PREVIOUS);
    EXPECT_EQ(env.getAlphaSource(2), ETCS_CONSTANT);
    EXPECT_EQ(env.getAlphaOperand(1), ETCO_SRC_ALPHA);
    EXPECT_TRUE(env.usesTexture());
    EXPECT_FALSE(env.usesConstantColor());

    SFixedGLShaderVertexState vertex;
    vertex.setLightCount(300);
    vertex.setTexGen(3, ETGT_SPHERE_MAP);
    vertex.setColorGen(ECG_CONSTANT_COLOR);
    vertex.setFogHint(ERH_DONT_CARE);
    EXPECT_EQ(vertex.Word, (44u << 4) | (2u << 14) | (2u << 25) | (7u << 28));

    SFixedGLShaderFragmentState fragment;
    fragment.setPointSpriteCoordReplace(2, true);
    fragment.setClipPlaneEnable(5, true);
    EXPECT_EQ(fragment.Word, (1u << 15) | (1u << 12));
}

TEST(SFixedGLShaderStateTest, TextureFlagsFollowModesAndSources)
{
    struct SCase
    {
        const char* what;
        core::u32 envMode;
        core::u32 mode;
        E_TEXTURE_COMBINE_SOURCE sources[3];
        bool texture;
        bool constant;
    };
    const SCase cases[] = {
        {"modulate env",
         ETEM_MODULATE,
         ETCM_MODULATE,
         {ETCS_PREVIOUS, ETCS_PREVIOUS, ETCS_PREVIOUS},
         true,
         false},
        {"blend env",
         ETEM_BLEND,
         ETCM_MODULATE,
         {ETCS_PREVIOUS, ETCS_PREVIOUS, ETCS_PREVIOUS},
         true,
         true},
        {"interpolate reads the third",
         ETEM_COMBINE,
         ETCM_INTERPOLATE,
         {ETCS_PREVIOUS, ETCS_PRIMARY_COLOR, ETCS_CONSTANT},
         false,
         true},
        {"add ignores the third",
         ETEM_COMBINE,
         ETCM_ADD,
         {ETCS_PREVIOUS, ETCS_PRIMARY_COLOR, ETCS_TEXTURE},
         false,
         false},
        {"replace reads the first",
         ETEM_COMBINE,
         ETCM_REPLACE,
         {ETCS_CONSTANT, ETCS_TEXTURE, ETCS_TEXTURE},
         false,
         true},
        {"dot3",
         ETEM_COMBINE,
         ETCM_DOT3_RGB,
         {ETCS_PREVIOUS, ETCS_TEXTURE, ETCS_PREVIOUS},
         true,
         false},
        {"mode past the list",
         ETEM_COMBINE,
         7,
         {ETCS_CONSTANT, ETCS_CONSTANT, ETCS_CONSTANT},
         true,
         false},
    };
    for (const SCase& c : cases)
    {
        SFixedGLShaderTexEnv env;
        env.EnvMode = c.envMode;
        env.setRGBMode(c.mode);
        env.setAlphaMode(c.mode);
        for (core::u32 i = 0; i < 3; ++i)
        {
            env.setRGBSource(i, c.sources[i]);
            env.setAlphaSource(i, c.sources[i]);
        }
        env.updateTextureFlags();
        EXPECT_EQ(env.usesTexture(), c.texture) << c.what;
        EXPECT_EQ(env.usesConstantColor(), c.constant) << c.what;
    }
}

TEST(SFixedGLShaderStateTest, AttributesRoundTripAndActiveUnitsRecomputeFlags)
{
    SFixedGLShaderVertexState vertex;
    vertex.setColorMaterialEnable(true);
    vertex.setShadeModel(ESM_SMOOTH);
    vertex.setLightCount(3);
    vertex.setFogMode(EFM_EXP2);
    vertex.setTexGen(1, ETGT_SIMPLE_SPHERE_MAP);
    vertex.setColorGen(ECG_TANGENTSPACE_POINT);
    SFixedGLShaderFragmentState fragment;
    fragment.TexEnv[1].EnvMode = ETEM_COMBINE;
    fragment.TexEnv[1].setRGBMode(ETCM_SUBTRACT);
    fragment.TexEnv[1].setRGBSource(1, ETCS_CONSTANT);
    fragment.TexEnv[1].RGBScale = 2.0f;
    fragment.TexEnv[1].updateTextureFlags();
    fragment.setAlphaTestEnable(true);
    fragment.setAlphaFunc(ECF_GREATER_OR_EQUAL);
    fragment.setActiveUnitCount(2);
    fragment.setClipPlaneEnable(4, true);

    io::CAttributes attributes;
    vertex.serializeAttributes(&attributes);
    fragment.serializeAttributes(&attributes);
    attributes.push("TexEnv", 1);
    EXPECT_STREQ(attributes.getEnum("RGBMode"), "Substract");
    attributes.pop();
    EXPECT_STREQ(attributes.getEnum("AlphaFunc"), "Greater or Equal");

    SFixedGLShaderVertexState vertexBack;
    vertexBack.deserializeAttributes(&attributes);
    EXPECT_EQ(vertexBack, vertex);
    // Point-sprite bits are not written and survive reading.
    SFixedGLShaderFragmentState fragmentBack;
    fragmentBack.setPointSpriteCoordReplace(0, true);
    fragmentBack.deserializeAttributes(&attributes);
    fragmentBack.setPointSpriteCoordReplace(0, false);
    EXPECT_EQ(fragmentBack, fragment);

    // Units that become active get flags derived from their fields.
    SFixedGLShaderFragmentState stale;
    stale.TexEnv[0].Combiner = 0;
    stale.TexEnv[1].Combiner = 0;
    stale.TexEnv[2].Combiner = 0;
    io::CAttributes count;
    count.addInt("ActiveUnitCount", 2);
    stale.deserializeAttributes(&count);
    EXPECT_EQ(stale.getActiveUnitCount(), 2u);
    EXPECT_TRUE(stale.TexEnv[0].usesTexture());
    EXPECT_TRUE(stale.TexEnv[1].usesTexture());
    EXPECT_FALSE(stale.TexEnv[2].usesTexture());
}

TEST(SFixedGLShaderStateTest, HashOfZeroBytesIsZeroAndUnknownNamesKeepFields)
{
    SFixedGLShaderFragmentState zero;
    std::memset(static_cast<void*>(&zero), 0, sizeof(zero));
    EXPECT_EQ(zero.getHash(), 0u);
    SFixedGLShaderFragmentState one = zero;
    reinterpret_cast<core::u8*>(&one)[66] = 1;
    EXPECT_EQ(one.getHash(), 13u);

    SFixedGLShaderVertexState vertex;
    vertex.setFogMode(EFM_LINEAR);
    io::CAttributes attributes;
    attributes.addString("FogMode", "Fogginess");
    vertex.deserializeAttributes(&attributes);
    EXPECT_EQ(vertex.getFogMode(), EFM_LINEAR);
}

}  // namespace
