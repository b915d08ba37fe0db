#include "ferrix/io/IAttributeExchangingObject.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRendererManager.h"
#include "io/CAttributes.h"
#include "support/CapturingLogger.h"
#include "support/video/RendererBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{

using namespace ferrix;
using namespace ferrix::video;
using testing_support::CapturingLogger;
using testing_support::RendererBuilder;

TEST(CMaterialRendererManager_finishTest, AutomaticBindingFeedsEveryUniform)
{
    // A material light count of 1: the first light becomes a material parameter, the others
    // go to the driver's dynamic lights (eight on this driver); sub id 9 is past them.
    const std::map<std::string, std::string> common = {
        {"Light9Position", "global DynamicLight7"}, {"FogColor", "global FogColor0"},
        {"Weights[0]", "material Weights[0]"},      {"DiffuseColor", "material DiffuseColor"},
        {"texture0", "material texture0"},          {"texture0_bias", "material texture0"}};
    struct Case
    {
        core::u16 materialLights;
        std::map<std::string, std::string> lights;
    };
    const Case cases[] = {
        {1,
         {{"Light0Position", "material light0"},
          {"Light1Position", "global DynamicLight0"},
          {"Light2Position", "global DynamicLight1"}}},
        {0,
         {{"Light0Position", "global DynamicLight0"},
          {"Light1Position", "global DynamicLight1"},
          {"Light2Position", "global DynamicLight2"}}},
        {2,
         {{"Light0Position", "material light0"},
          {"Light1Position", "material light1"},
          {"Light2Position", "global DynamicLight0"}}},
    };
    for (const Case& c : cases)
    {
        RendererBuilder b;
        ASSERT_TRUE(b.ready());
        CapturingLogger logger;
        ASSERT_TRUE(b.begin("auto", true, c.materialLights).isValid());
        const core::u16 id = b.manager->endMaterialRenderer();
        std::map<std::string, std::string> expected = common;
        expected.insert(c.lights.begin(), c.lights.end());
        EXPECT_EQ(b.sources(id), expected) << c.materialLights;
        EXPECT_EQ(b.manager->getRenderer(id)->getBindedLightCount(0, 0), c.materialLights);
        // Sub id 9 less the material lights is past the eight dynamic lights below two of them.
        EXPECT_EQ(logger.text().find("Light9Position: light ID exceeds max dynamic light count") !=
                      std::string::npos,
                  c.materialLights < 2)
            << logger.text();
        // Deduced from the uniforms: types, value types and array sizes.
        const CMaterialRenderer& renderer = *b.manager->getRenderer(id);
        core::u16 weights = 0;
        while (weights < renderer.getParameterCount() &&
               renderer.getParameterDef(weights).Name != "Weights[0]")
        {
            ++weights;
        }
        ASSERT_LT(weights, renderer.getParameterCount());
        EXPECT_EQ(renderer.getParameterDef(weights).ValueType, ESPVT_FLOAT);
        EXPECT_EQ(renderer.getParameterDef(weights).ArraySize, 3u);
        const core::u16 texture = renderer.getParameterID(ESPT_TEXTURE);
        ASSERT_NE(texture, 0xFFFF);
        EXPECT_EQ(renderer.getParameterDef(texture).ValueType, ESPVT_SAMPLER2D);
    }
}

TEST(CMaterialRendererManager_finishTest, BindingsGroupByCommitAndCountTheGlobalsTheyUse)
{
    RendererBuilder b;
    ASSERT_TRUE(b.ready());
    CapturingLogger logger;
    CGlobalMaterialParameterManager& globals = *b.gl.driver->getGlobalMaterialParameterManager();
    const core::u16 light = globals.getId("DynamicLight0");
    const core::u16 fog = globals.getId("FogColor0");
    const core::s32 lightUses = globals.getInternalReferenceCount(light);
    const core::s32 fogUses = globals.getInternalReferenceCount(fog);

    ASSERT_TRUE(b.begin("grouped", true, 1).isValid());
    const core::u16 id = b.manager->endMaterialRenderer();
    boost::intrusive_ptr<CMaterialRenderer> renderer = b.manager->getRenderer(id);
    ASSERT_TRUE(renderer);
    const SRenderPass& pass = *renderer->getRenderPass(0, 0);
    // Plain values (weights, colour), then what changes per draw (texture, its bias, light 0).
    std::vector<std::string> plain;
    std::vector<std::string> perDraw;
    for (std::size_t i = 0; i < pass.getLocalBindingCount(); ++i)
    {
        const SShaderParameterBinding& binding = pass.Bindings[i];
        const std::string uniform =
            pass.Shader
                ->getParameterDef(binding.ShaderParameter >> 15, binding.ShaderParameter & 0x7FFF)
                .Name.c_str();
        (i < pass.MaterialBindingCount ? plain : perDraw).push_back(uniform);
    }
    std::sort(plain.begin(), plain.end());
    std::sort(perDraw.begin(), perDraw.end());
    EXPECT_EQ(plain, (std::vector<std::string>{"DiffuseColor", "Weights[0]"}));
    EXPECT_EQ(perDraw, (std::vector<std::string>{"Light0Position", "texture0", "texture0_bias"}));

    // Light 1 and 2 read dynamic lights 0 and 1; fog colour 0 is read once.
    EXPECT_EQ(globals.getInternalReferenceCount(light), lightUses + 1);
    EXPECT_EQ(globals.getInternalReferenceCount(fog), fogUses + 1);
    // Still counted while a holder keeps the renderer past its removal; given back at the end.
    EXPECT_TRUE(b.manager->remove(id, true));
    EXPECT_EQ(globals.getInternalReferenceCount(fog), fogUses + 1);
    renderer.reset();
    EXPECT_EQ(globals.getInternalReferenceCount(light), lightUses);
    EXPECT_EQ(globals.getInternalReferenceCount(fog), fogUses);
}

TEST(CMaterialRendererManager_finishTest, EndingDeducesNumbersAndLeavesOutWhatIsUnused)
{
    RendererBuilder b;
    ASSERT_TRUE(b.ready());
    CapturingLogger logger;
    const STemporaryID technique = b.begin("deduced", false);
    ASSERT_TRUE(technique.isValid());
    // One open parameter bound to two uniforms of different value types and array sizes: the
    // uniform that comes first in the shader decides, the other warns once for each.
    const STemporaryID shared =
        b.manager->addParameterInternal("shared", ESPT_UNKNOWN, ESPVT_UNKNOWN, 0xFFFFFFFF, false);
    const STemporaryID unused =
        b.manager->addParameterInternal("unused", ESPT_COLOR, ESPVT_COLOR, 1, false);
    const STemporaryID tint =
        b.manager->addParameterInternal("tint", ESPT_UNKNOWN, ESPVT_UNKNOWN, 0xFFFFFFFF, false);
    const STemporaryID pink = b.manager->addParameterInternal("invalid pink stuff", ESPT_UNKNOWN,
                                                              ESPVT_UNKNOWN, 0xFFFFFFFF, true);
    ASSERT_TRUE(shared.isValid() && unused.isValid() && tint.isValid() && pink.isValid());
    const core::u16 weights = b.uniform("Weights");
    const core::u16 fog = b.uniform("FogColor");
    EXPECT_TRUE(b.manager->bindParameter(shared, ESPT_UNKNOWN, technique, 0, weights, ESS_VERTEX));
    EXPECT_TRUE(b.manager->bindParameter(shared, ESPT_UNKNOWN, technique, 0, fog, ESS_VERTEX));
    EXPECT_TRUE(b.manager->bindParameter(pink, ESPT_UNKNOWN, technique, 0,
                                         b.uniform("Light2Position"), ESS_VERTEX));
    EXPECT_TRUE(b.manager->bindParameter(tint, ESPT_UNKNOWN, technique, 0,
                                         b.uniform("DiffuseColor"), ESS_VERTEX));
    const core::u16 id = b.manager->endMaterialRenderer();
    const CMaterialRenderer& renderer = *b.manager->getRenderer(id);
    EXPECT_NE(logger.text().find("finalizing renderer deduced: unused parameter: unused"),
              std::string::npos)
        << logger.text();
    const CapturingLogger::Line unbound{"unbound parameter texture0 for shader of renderer deduced",
                                        ELL_WARNING};
    EXPECT_NE(std::find(logger.lines.begin(), logger.lines.end(), unbound), logger.lines.end())
        << "uniforms the caller left open are bound, with a one-line warning\n"
        << logger.text();
    // Declared ones first, in declaration order and without gaps, then the automatic ones.
    ASSERT_GE(renderer.getParameterCount(), 2u);
    EXPECT_EQ(renderer.getParameterDef(0).Name, "shared");
    EXPECT_EQ(renderer.getParameterDef(0).ValueType, weights < fog ? ESPVT_FLOAT : ESPVT_FLOAT4);
    EXPECT_EQ(renderer.getParameterDef(0).ArraySize, weights < fog ? 3u : 1u);
    const auto count = [&](const std::string& text)
    {
        return std::count_if(logger.lines.begin(), logger.lines.end(),
                             [&](const CapturingLogger::Line& line) { return line.text == text; });
    };
    EXPECT_EQ(count("parameter value type deduction ambiguous: shared"), 1);
    EXPECT_EQ(count("finalizing renderer deduced: parameter shared array size deduction ambiguous"),
              1);
    EXPECT_EQ(renderer.getParameterDef(1).Name, "tint");
    EXPECT_EQ(renderer.getParameterDef(1).Type, ESPT_DIFFUSE_COLOR);
    EXPECT_EQ(renderer.getParameterDef(1).ValueType, ESPVT_FLOAT4);
    // Whatever binds it, "invalid pink stuff" defaults to the pink of the wireframe shader.
    ASSERT_EQ(renderer.getParameterDef(2).Name, "invalid pink stuff");
    core::vector4df pinkDefault;
    ASSERT_TRUE(
        CMaterial::allocate(b.manager->getRenderer(id), "m", 0)->getParameter(2, 0, pinkDefault));
    EXPECT_NEAR(pinkDefault.x * 255.0f, 204.0f, 1e-3f);
    EXPECT_NEAR(pinkDefault.y * 255.0f, 76.0f, 1e-3f);
    EXPECT_NEAR(pinkDefault.z * 255.0f, 127.0f, 1e-3f);
    EXPECT_EQ(pinkDefault.w, 1.0f);
    for (core::u16 i = 0; i < renderer.getParameterCount(); ++i)
    {
        EXPECT_NE(renderer.getParameterDef(i).Name, "unused");
    }
    EXPECT_EQ(b.sources(id).at("DiffuseColor"), "material tint");
}

TEST(CMaterialRendererManager_finishTest, NothingToDrawBecomesThePinkWireframe)
{
    RendererBuilder b;
    ASSERT_TRUE(b.ready());
    CapturingLogger logger;
    // No technique at all.
    ASSERT_TRUE(b.manager->beginMaterialRenderer("empty", true));
    const CMaterialRenderer* empty = b.manager->getRenderer(b.manager->endMaterialRenderer());
    ASSERT_NE(empty, nullptr);
    ASSERT_EQ(empty->getTechniqueCount(), 1u);
    EXPECT_EQ(empty->getTechniqueID("**invalid**"), 0u);
    // A pass whose shader could not be made.
    ASSERT_TRUE(b.manager->beginMaterialRenderer("broken", true));
    ASSERT_TRUE(b.manager->beginTechnique("t", true));
    EXPECT_FALSE(b.manager->addRenderPass(nullptr, {}));
    EXPECT_TRUE(b.manager->endTechnique(true, 0).isValid());
    CMaterialRenderer* broken = b.manager->getRenderer(b.manager->endMaterialRenderer());
    ASSERT_NE(broken, nullptr);
    for (CMaterialRenderer* renderer : {const_cast<CMaterialRenderer*>(empty), broken})
    {
        const SRenderPass& pass = *renderer->getRenderPass(0, 0);
        ASSERT_NE(pass.Shader, nullptr);
        EXPECT_STREQ(pass.Shader->getName(), "Pink Bad Shader");
        EXPECT_EQ(pass.RenderState.getPolygonModeFront(), EPM_LINE);
        EXPECT_FALSE(pass.RenderState.has(detail::renderpass::SRenderState::EF_CULL_FACE));
    }
    // The named pink renderer is made once.
    const boost::intrusive_ptr<CMaterialRenderer> pink =
        b.manager->createPinkWireFrameMaterialRenderer("Material PinkWireFrame");
    ASSERT_NE(pink, nullptr);
    EXPECT_EQ(pink->getTechniqueID("invalid"), 0u);
    EXPECT_EQ(b.manager->createPinkWireFrameMaterialRenderer("Material PinkWireFrame"), pink);
}

TEST(CMaterialRendererManager_finishTest, RenderersWriteTheirTechniquesPassesAndStates)
{
    RendererBuilder b;
    ASSERT_TRUE(b.ready());
    detail::renderpass::SRenderState blended;
    blended.set(detail::renderpass::SRenderState::EF_BLEND, true);
    blended.setBlendFunc(EBF_SRC_ALPHA, EBF_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(blended.Word0 & 0xFF, 0x54u);
    ASSERT_TRUE(b.manager->beginMaterialRenderer("written", true));
    ASSERT_TRUE(b.manager->beginTechnique("Shadow", true));
    ASSERT_TRUE(b.manager->addRenderPass(b.shader, {}));
    ASSERT_TRUE(b.manager->addRenderPass(b.shader, blended));
    ASSERT_TRUE(b.manager->endTechnique(true, 0).isValid());
    CMaterialRenderer* renderer = b.manager->getRenderer(b.manager->endMaterialRenderer());
    ASSERT_NE(renderer, nullptr);

    // A state is replaced, and marked for the driver, only when it differs.
    SRenderPass& second = *renderer->getRenderPass(0, 1);
    EXPECT_EQ(second.Changed, 1) << "a new pass is applied at its first draw";
    second.Changed = 0;
    renderer->setRenderState(0, 1, blended);
    EXPECT_EQ(second.Changed, 0);
    detail::renderpass::SRenderState lines = blended;
    lines.setPolygonModes(EPM_LINE, EPM_LINE);
    renderer->setRenderState(0, 1, lines);
    EXPECT_EQ(second.Changed, 1);

    for (core::u32 flags : {0u, io::ATTRIBUTES_FOR_EDITOR})
    {
        io::CAttributes out;
        const io::SAttributeReadWriteOptions options{flags};
        renderer->serializeAttributes(&out, &options);
        EXPECT_EQ(out.getString("Name"), "written");
        out.push("Techniques");
        ASSERT_EQ(out.getGroupsCount(), 1);
        out.setGroup(0);
        EXPECT_EQ(out.getGroupName(), "Shadow");
        ASSERT_EQ(out.getGroupsCount(), 2);
        out.setGroup(1);
        EXPECT_EQ(out.getGroupName(), "Pass 1");
        // The shader comes first, for the editor only.
        ASSERT_EQ(out.getGroupsCount(), flags == 0 ? 1 : 2) << flags;
        out.setGroup(flags == 0 ? 0 : 1);
        EXPECT_EQ(out.getGroupName(), "Render States");
        EXPECT_TRUE(out.getBool("BlendEnable"));
        EXPECT_STREQ(out.getEnum("BlendFactorSrc"), "Source Alpha");
        EXPECT_STREQ(out.getEnum("BlendFactorDest"), "1 - Source Alpha");
        EXPECT_STREQ(out.getEnum("DepthFunc"), "Less or Equal");
        EXPECT_STREQ(out.getEnum("PolygonModeBack"), "Line");
        EXPECT_STREQ(out.getEnum("StencilOpZPass"), "Keep");
        EXPECT_EQ(out.getInt("StencilFuncMask"), 255);
    }
}

TEST(CMaterialRendererManager_finishTest, PassesOfAutomaticUniformsOnlyBindNothing)
{
    RendererBuilder b;
    ASSERT_TRUE(b.ready());
    const boost::intrusive_ptr<CGLSLShader> shader =
        b.gl.makeShader("automatic",
                        "attribute vec4 Vertex;\n"
                        "uniform mat4 WorldViewProjectionMatrix;\n"
                        "void main()\n"
                        "{\n"
                        "    gl_Position = WorldViewProjectionMatrix * Vertex;\n"
                        "}\n",
                        "precision mediump float;\n"
                        "void main()\n"
                        "{\n"
                        "    gl_FragColor = vec4(1.0);\n"
                        "}\n");
    ASSERT_TRUE(shader);
    CapturingLogger logger;
    ASSERT_TRUE(b.manager->beginMaterialRenderer("automatic", true));
    ASSERT_TRUE(b.manager->beginTechnique("t", true));
    ASSERT_TRUE(b.manager->addRenderPass(shader, {}));
    ASSERT_TRUE(b.manager->endTechnique(true, 0).isValid());
    CMaterialRenderer* renderer = b.manager->getRenderer(b.manager->endMaterialRenderer());
    ASSERT_NE(renderer, nullptr);
    const SRenderPass& pass = *renderer->getRenderPass(0, 0);
    EXPECT_TRUE(pass.Bindings.empty());
    EXPECT_EQ(pass.MaterialBindingCount, 0u);
    EXPECT_EQ(pass.DrawBindingCount, 0u);
    EXPECT_EQ(renderer->getParameterCount(), 0u);
    EXPECT_TRUE(logger.lines.empty()) << logger.text();
}

}  // namespace
