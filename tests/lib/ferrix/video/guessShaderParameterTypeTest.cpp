#include "ferrix/video/guessShaderParameterType.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace ferrix::video;
using ferrix::core::u16;
using ferrix::core::u8;

TEST(guessShaderParameterTypeTest, UniformNamesGiveSemanticAndSubId)
{
    const struct
    {
        const char* name;
        u16 semantic;
        u8 subId;
    } cases[] = {
        {"WorldViewProjectionMatrix", ESPT_MODEL_VIEW_PROJECTION_MATRIX, 255},
        {"WorldViewProjection", ESPT_MODEL_VIEW_PROJECTION_MATRIX, 255},
        {"wvp", ESPT_MODEL_VIEW_PROJECTION_MATRIX, 255},
        {"Light[3].Position", ESPT_LIGHT_POSITION, 3},
        {"Light[i[0]].Position", ESPT_LIGHT_POSITION, 0},  // brackets nest
        {"Bone[2]_Matrices", ESPT_BONE_MATRICES, 255},
        {"uLight2Pos", ESPT_UNKNOWN, 255},  // normalised to "ulightpos"
        {"lightPos2", ESPT_LIGHT_POSITION, 2},
        {"LightDir", ESPT_LIGHT_DIRECTION, 0},
        {"texture_bias0", ESPT_TEXTURE_BIAS, 0},
        {"sampler2", ESPT_TEXTURE, 2},
        {"texture1", ESPT_TEXTURE, 1},
        {"Texture", ESPT_TEXTURE, 0},
        {"boneQuat", ESPT_BONE_QUATERNIONS, 255},
        {"boneQuat4", ESPT_BONE_QUATERNIONS, 4},
        {"fogColor1", ESPT_FOG_COLOR, 1},
        {"fog", ESPT_UNKNOWN, 255},
        {"clip_plane3", ESPT_CLIP_PLANE, 3},
        {"viewinversetransposed", ESPT_UNKNOWN, 255},
        {"ViewIT", ESPT_VIEW_MATRIX_INVERSE_TRANSPOSE, 255},
        {"DiffuseColor", ESPT_DIFFUSE_COLOR, 255},
        {"color", ESPT_COLOR, 255},
        {"Light", ESPT_LIGHT, 255},
        {"Time", ESPT_TIME, 255},
        {"camNearAndFar", ESPT_CAMERA_NEAR_AND_FAR, 255},
        {"lightpos257", ESPT_LIGHT_POSITION, 1},
        {"uMyValue", ESPT_UNKNOWN, 255},
        {"", ESPT_UNKNOWN, 255},
    };
    for (const auto& c : cases)
    {
        const E_SHADER_PARAMETER_TYPE semantic = guessShaderParameterType(c.name);
        EXPECT_EQ(semantic, c.semantic) << c.name;
        EXPECT_EQ(guessSubIdFromName(c.name, semantic), c.subId) << c.name;
    }
    EXPECT_EQ(guessShaderParameterType(nullptr), ESPT_UNKNOWN);
}

TEST(guessShaderParameterTypeTest, SubIdByKeyReadsTheDigitsAfterTheKey)
{
    EXPECT_EQ(guessSubIdFromName("u_light2_pos", "light"), 2);
    EXPECT_EQ(guessSubIdFromName("u_LIGHT_x12y", "light"), 12);
    EXPECT_EQ(guessSubIdFromName("texture", "texture"), 255);
    EXPECT_EQ(guessSubIdFromName("pos3", "light"), 255);
    EXPECT_EQ(guessSubIdFromName("light999", "light"), 999 % 256);
    // Clip planes try their second spelling when the first gives nothing.
    EXPECT_EQ(guessSubIdFromName("clip_plane5", ESPT_CLIP_PLANE), 5);
    EXPECT_EQ(guessSubIdFromName("light3", ESPT_LIGHT), 255);
}

TEST(guessShaderParameterTypeTest, SortingMovesAutomaticParametersFirstKeepingOrder)
{
    std::vector<SShaderParameterDef> defs(5);
    const u16 types[] = {ESPT_DIFFUSE_COLOR, ESPT_MODEL_MATRIX, ESPT_TEXTURE, ESPT_TIME,
                         ESPT_POINT_SIZE};
    for (std::size_t i = 0; i < defs.size(); ++i)
    {
        defs[i].Type = types[i];
        defs[i].Name = "p" + std::to_string(i);
    }
    EXPECT_EQ(sortParameters(defs.data(), 5), 3);
    const char* order[] = {"p1", "p3", "p4", "p0", "p2"};
    for (std::size_t i = 0; i < defs.size(); ++i)
    {
        EXPECT_EQ(defs[i].Name, order[i]);
    }
    EXPECT_EQ(sortParameters(defs.data(), 0), 0);
}

TEST(guessShaderParameterTypeTest, LightParameterNameKeepsTheLightNumber)
{
    EXPECT_EQ(getLightParameterName("Light0Position"), "light0");
    EXPECT_EQ(getLightParameterName("spotLight12_dir"), "light12");
    EXPECT_EQ(getLightParameterName("lightPosition"), "light");
    EXPECT_EQ(getLightParameterName("fogColor"), "");
}

TEST(guessShaderParameterTypeTest, SemanticNamesTableEndsAfterTime)
{
    const char* const* names = getStringsInternal(static_cast<E_SHADER_PARAMETER_TYPE*>(nullptr));
    EXPECT_STREQ(names[ESPT_MODEL_VIEW_PROJECTION_MATRIX], "Model View Projection Matrix");
    EXPECT_STREQ(names[ESPT_TIME], "Time");
    EXPECT_EQ(names[ESPT_COUNT], nullptr);
}

}  // namespace
