#include "ferrix/video/CMaterialRenderer.h"

#include "ferrix/video/CLight.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{

using namespace ferrix;
using namespace ferrix::video;

enum EParameter : core::u16
{
    KEY_LIGHT,
    TINT,
    FILL_LIGHT,
    PARAMETER_COUNT
};

constexpr core::u16 FRAGMENT = 0x8000;

SRenderPass pass(std::initializer_list<SShaderParameterBinding> local,
                 std::initializer_list<SShaderParameterBinding> global = {})
{
    SRenderPass out;
    out.Bindings = local;
    out.DrawBindingCount = static_cast<core::u16>(local.size());
    out.Bindings.insert(out.Bindings.end(), global.begin(), global.end());
    return out;
}

/// Technique "Base" of one pass, technique "Shadow" of two: the first binds the key light in
/// both stages, the second the key light in the vertex stage and the fill light in the
/// fragment stage only, plus a global whose id equals a light parameter's.
boost::intrusive_ptr<CMaterialRenderer> makeRenderer()
{
    CMaterialRenderer::Array<SShaderParameterDef> parameters(PARAMETER_COUNT);
    parameters[KEY_LIGHT] = {"key", ESPT_LIGHT, ESPVT_LIGHT};
    parameters[TINT] = {"tint", ESPT_DIFFUSE_COLOR, ESPVT_FLOAT4};
    parameters[FILL_LIGHT] = {"fill", ESPT_LIGHT, ESPVT_LIGHT};
    CMaterialRenderer::Array<CMaterialRenderer::STechnique> techniques(2);
    techniques[0].Name = "Base";
    techniques[0].Passes = {pass({{0, TINT}})};
    techniques[1].Name = "Shadow";
    techniques[1].Passes = {
        pass({{0, KEY_LIGHT}, {FRAGMENT | 0, KEY_LIGHT}, {FRAGMENT | 1, TINT}}),
        pass({{0, KEY_LIGHT}, {FRAGMENT | 0, FILL_LIGHT}, {FRAGMENT | 1, PARAMETER_COUNT}},
             {{FRAGMENT | 2, FILL_LIGHT}})};
    return new CMaterialRenderer("renderer", std::move(parameters), std::move(techniques));
}

TEST(CMaterialRendererTest, LookupsFindTheFirstMatchFromTheirStart)
{
    const boost::intrusive_ptr<CMaterialRenderer> renderer = makeRenderer();
    EXPECT_EQ(renderer->getPassCount(0), 1u);
    EXPECT_EQ(renderer->getPassCount(1), 2u);
    EXPECT_EQ(renderer->getPassCount(2), 0u);
    EXPECT_EQ(renderer->getRenderPass(1, 2), nullptr);

    EXPECT_EQ(renderer->getTechniqueID("Shadow"), 1u);
    EXPECT_EQ(renderer->getTechniqueID("Missing"), 255u);
    EXPECT_EQ(renderer->getTechniqueID(nullptr), 255u);

    struct Case
    {
        core::u32 semantic;
        core::u16 first;
        core::u16 expected;
    };
    const Case bySemantic[] = {
        {ESPT_LIGHT, 0, KEY_LIGHT},
        {ESPT_LIGHT, 1, FILL_LIGHT},
        {ESPT_LIGHT, 3, 0xFFFF},
        {ESPT_TEXTURE, 0, 0xFFFF},
    };
    for (const Case& c : bySemantic)
    {
        EXPECT_EQ(renderer->getParameterID(c.semantic, c.first), c.expected)
            << c.semantic << " from " << c.first;
    }
    EXPECT_EQ(renderer->getParameterID("tint", 0), TINT);
    EXPECT_EQ(renderer->getParameterID("tint", 2), 0xFFFF);
    EXPECT_EQ(renderer->getParameterID(nullptr, 0), 0xFFFF);
}

TEST(CMaterialRendererTest, LightCountTakesDistinctMaterialLightsOfBothStages)
{
    const boost::intrusive_ptr<CMaterialRenderer> renderer = makeRenderer();
    EXPECT_EQ(renderer->getBindedLightCount(0, 0), 0u);
    EXPECT_EQ(renderer->getBindedLightCount(1, 0), 1u) << "one light read by both stages";
    EXPECT_EQ(renderer->getBindedLightCount(1, 1), 2u)
        << "the fill light only in the fragment stage; globals and bad ids not counted";
    EXPECT_EQ(renderer->getBindedLightCount(1, 2), 0u) << "no such pass";
}

TEST(CMaterialRendererTest, DefaultsAreReleasedWithTheRenderer)
{
    boost::intrusive_ptr<CMaterialRenderer> renderer = makeRenderer();
    const boost::intrusive_ptr<CLight> light = CLight::allocate();
    ASSERT_TRUE(renderer->setParameter(FILL_LIGHT, 0, light));
    EXPECT_EQ(light->getReferenceCount(), 2);
    renderer.reset();
    EXPECT_EQ(light->getReferenceCount(), 1);
}

}  // namespace
