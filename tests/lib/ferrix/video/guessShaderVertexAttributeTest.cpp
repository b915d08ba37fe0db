#include "ferrix/video/EVertexAttribute.h"

#include <gtest/gtest.h>

namespace
{

using namespace ferrix::video;

TEST(guessShaderVertexAttributeTest, AttributeNamesGiveAttributes)
{
    const struct
    {
        const char* name;
        ferrix::core::u16 attribute;
    } cases[] = {
        {"TexCoord3", EVA_TEXCOORD3},
        {"texcoord3", EVA_TEXCOORD3},
        {"a.texCoord3", EVA_TEXCOORD3},
        {"texcoord8", 255},
        {"TexCoord15", 255},
        {"Color", EVA_COLOR0},
        {"diffuse", EVA_COLOR0},
        {"SecondaryColor", EVA_COLOR1},
        {"uv", 255},
        {"Position", EVA_POSITION},
        {"in.normal", EVA_NORMAL},
        {"coord", EVA_TEXCOORD0},
        {"skinIndex", EVA_SKIN_INDICES},
        {"Binormal3", EVA_BINORMAL3},
        {"", 255},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(guessShaderVertexAttribute(c.name), c.attribute) << c.name;
    }
    EXPECT_EQ(guessShaderVertexAttribute(nullptr), 255);
}

}  // namespace
