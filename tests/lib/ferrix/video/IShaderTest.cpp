#include "ferrix/video/IShader.h"

#include "ferrix/video/EVertexAttribute.h"
#include "io/CAttributes.h"

#include <gtest/gtest.h>

namespace
{

using namespace ferrix;
using namespace ferrix::video;
using ferrix::core::u16;

/// A shader with two attributes and three stage-0 parameters; scrambled gives every field
/// other values under the same names.
class TableShader : public IShader
{
public:
    explicit TableShader(bool scrambled = false) : IShader(3, "table", nullptr)
    {
        AttributeArray attributes(2);
        attributes[0].Name = "pos";
        attributes[0].Attribute = scrambled ? EVA_NORMAL : EVA_POSITION;
        attributes[0].Location = scrambled ? 5 : 1;
        attributes[1].Name = "uv";
        attributes[1].Attribute = scrambled ? EVA_COLOR1 : EVA_TEXCOORD0;
        attributes[1].Location = scrambled ? 6 : 0;
        ParameterArray defs(3);
        const char* names[] = {"wvp", "tex", "tex2"};
        const u16 types[] = {ESPT_MODEL_VIEW_PROJECTION_MATRIX, ESPT_TEXTURE, ESPT_TEXTURE};
        for (u16 i = 0; i < 3; ++i)
        {
            defs[i].Name = names[i];
            defs[i].Type = scrambled ? u16{ESPT_CONSTANT} : types[i];
            defs[i].Index = static_cast<core::u8>(scrambled ? 9 : i);
        }
        setTables(std::move(attributes), std::move(defs), 1);
    }
};

TEST(IShaderTest, ParametersAreFoundByNameAndSemanticFromAStart)
{
    TableShader shader;
    EXPECT_EQ(shader.getParameterCount(0), 3);
    EXPECT_EQ(shader.getAutomaticParameterCount(0), 1);
    EXPECT_EQ(shader.getParameterCount(1), 0);
    EXPECT_EQ(shader.getParameterCount(7), 0);
    EXPECT_EQ(shader.getParameterID("tex", 0), 1);
    EXPECT_EQ(shader.getParameterID("tex", 0, 2), 0xFFFF);
    EXPECT_EQ(shader.getParameterID("never used", 0), 0xFFFF);
    EXPECT_EQ(shader.getParameterID(ESPT_TEXTURE, 0, 2), 2);
    EXPECT_EQ(shader.getParameterID(ESPT_TEXTURE, 1), 0xFFFF);
    EXPECT_EQ(shader.getParameters(1), nullptr);
    EXPECT_EQ(shader.getVertexAttributeMask(), (1u << EVA_POSITION) | (1u << EVA_TEXCOORD0));
    EXPECT_EQ(shader.getLowestLightIndex(), 255);
    // Not registered anywhere: no baker.
    EXPECT_EQ(shader.getBatchBaker(), nullptr);
}

TEST(IShaderTest, AttributesWrittenAndReadBackRestoreTheTables)
{
    TableShader original;
    boost::intrusive_ptr<io::CAttributes> attributes(new io::CAttributes(nullptr), false);
    original.serializeAttributes(attributes.get());

    TableShader copy(true);
    copy.deserializeAttributes(attributes.get());
    EXPECT_STREQ(copy.getName(), "table");
    EXPECT_EQ(copy.getVertexAttributeMask(), original.getVertexAttributeMask());
    for (core::u8 i = 0; i < 2; ++i)
    {
        EXPECT_EQ(copy.getVertexAttribute(i).Attribute, original.getVertexAttribute(i).Attribute);
        EXPECT_EQ(copy.getVertexAttribute(i).Location, original.getVertexAttribute(i).Location);
    }
    for (u16 i = 0; i < 3; ++i)
    {
        EXPECT_EQ(copy.getParameterDef(0, i).Type, original.getParameterDef(0, i).Type);
        EXPECT_EQ(copy.getParameterDef(0, i).Index, original.getParameterDef(0, i).Index);
    }
}

}  // namespace
