#include "ferrix/io/EAttributeKind.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "io/CAttributes.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{

using namespace ferrix;
using namespace ferrix::video;

}  // namespace

TEST(CMaterialRenderer_attributesTest, DefaultsComeBeforeTheTechniques)
{
    CMaterialRenderer::Array<SShaderParameterDef> parameters;
    parameters.push_back({"tint", ESPT_DIFFUSE_COLOR, ESPVT_COLORF});
    parameters.push_back({"sun", ESPT_LIGHT, ESPVT_LIGHT, 0, 2});
    parameters.push_back({"diffuse", ESPT_TEXTURE, ESPVT_SAMPLER2D});
    CMaterialRenderer::Array<CMaterialRenderer::STechnique> techniques(1);
    techniques[0].Name = "Shadow";
    techniques[0].Passes.resize(2);
    const boost::intrusive_ptr<CMaterialRenderer> renderer =
        new CMaterialRenderer("lit", std::move(parameters), std::move(techniques));
    ASSERT_TRUE(renderer->setParameterCvt(0, 0, SColor(255, 255, 0, 128)));
    const boost::intrusive_ptr<CLight> sun = CLight::allocate();
    ASSERT_TRUE(renderer->setParameter(1, 1, sun));

    io::CAttributes out;
    renderer->serializeAttributes(&out);
    EXPECT_EQ(out.getString("Name"), "lit");
    ASSERT_EQ(out.getGroupsCount(), 2);
    out.setGroup(1);
    EXPECT_EQ(out.getGroupName(), "Techniques");
    out.pop();
    out.setGroup(0);
    EXPECT_EQ(out.getGroupName(), "Parameter Defaults");
    ASSERT_EQ(out.getGroupsCount(), 3);

    out.push("tint");
    const SColorf tint = out.getColorf("value");
    EXPECT_FLOAT_EQ(tint.r, 1.0f);
    EXPECT_FLOAT_EQ(tint.g, 0.0f);
    EXPECT_NEAR(tint.b, 0.50196f, 1e-5f);
    out.pop();
    out.push("sun");
    EXPECT_EQ(out.getInt("Array Size"), 2);
    EXPECT_EQ(out.getLight("[0]"), nullptr);
    EXPECT_EQ(out.getLight("[1]"), sun);
    out.pop();
    // Textures belong to materials: the default is written empty.
    out.push("diffuse");
    EXPECT_EQ(out.getAttributeType("value"), io::EAK_TEXTURE);
    EXPECT_EQ(out.getTexture("value"), nullptr);
}
