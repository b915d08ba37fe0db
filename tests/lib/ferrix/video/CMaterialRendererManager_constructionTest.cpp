#include "ferrix/video/CGlobalMaterialParameterManager.h"
#include "ferrix/video/CMaterialRendererManager.h"
#include "support/CapturingLogger.h"
#include "support/video/RendererBuilder.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace ferrix;
using namespace ferrix::video;
using testing_support::CapturingLogger;
using testing_support::RendererBuilder;

TEST(CMaterialRendererManager_constructionTest, NamesAreMadeUniqueOrRefused)
{
    RendererBuilder b;
    ASSERT_TRUE(b.ready());
    CapturingLogger logger;
    const STemporaryID technique = b.begin("MaterialRenderer", false);
    ASSERT_TRUE(technique.isValid());
    const core::u16 first = b.manager->endMaterialRenderer();
    ASSERT_NE(first, 0xFFFF);

    // A null name starts from "MaterialRenderer", which is taken.
    ASSERT_TRUE(b.manager->beginMaterialRenderer(nullptr, false));
    // One renderer at a time: the refused begin leaves the first one under construction.
    EXPECT_FALSE(b.manager->beginMaterialRenderer("other", false));
    ASSERT_TRUE(b.manager->beginTechnique(nullptr, false));
    ASSERT_TRUE(b.manager->addRenderPass(b.shader, {}));
    EXPECT_TRUE(b.manager->endTechnique(true, 0).isValid());
    ASSERT_TRUE(b.manager->beginTechnique(nullptr, false));
    ASSERT_TRUE(b.manager->addRenderPass(b.shader, {}));
    EXPECT_TRUE(b.manager->endTechnique(true, 0).isValid());
    const core::u16 second = b.manager->endMaterialRenderer();
    EXPECT_STREQ(b.manager->getRenderer(second)->getName().c_str(), "MaterialRendererA");
    EXPECT_EQ(b.manager->getRenderer(second)->getTechniqueID("TechniqueA"), 1u);

    // An exact name that exists is refused, and ending gives the existing renderer.
    EXPECT_FALSE(b.manager->beginMaterialRenderer("MaterialRenderer", true));
    EXPECT_EQ(b.manager->endMaterialRenderer(), first);
    EXPECT_EQ(b.manager->getRendererCount(), 2u);
    EXPECT_EQ(b.manager->endMaterialRenderer(), 0xFFFF) << "nothing left to end";
    EXPECT_NE(logger.text().find("Trying to create a newly material renderer while already"),
              std::string::npos);
}

TEST(CMaterialRendererManager_constructionTest, TechniquesNeedPassesAndStopAtThirtyTwo)
{
    RendererBuilder b;
    ASSERT_TRUE(b.ready());
    CapturingLogger logger;
    ASSERT_TRUE(b.manager->beginMaterialRenderer("many", true));
    // Without a pass the technique is dropped silently.
    ASSERT_TRUE(b.manager->beginTechnique("empty", true));
    EXPECT_FALSE(b.manager->endTechnique(true, 0).isValid());
    EXPECT_TRUE(logger.lines.empty()) << logger.text();
    for (int i = 0; i < 32; ++i)
    {
        ASSERT_TRUE(b.manager->beginTechnique(nullptr, false)) << i;
        ASSERT_TRUE(b.manager->addRenderPass(b.shader, {}));
        ASSERT_TRUE(b.manager->endTechnique(true, 0).isValid());
    }
    EXPECT_FALSE(b.manager->beginTechnique(nullptr, false));
    EXPECT_NE(logger.text().find("maximum number of techniques reached (32)"), std::string::npos);
    EXPECT_EQ(b.manager->getRenderer(b.manager->endMaterialRenderer())->getTechniqueCount(), 32u);
}

TEST(CMaterialRendererManager_constructionTest, ParametersThatMaterialsCannotHoldAreRefused)
{
    RendererBuilder b;
    ASSERT_TRUE(b.ready());
    CapturingLogger logger;
    ASSERT_TRUE(b.manager->beginMaterialRenderer("parameters", true));
    struct Case
    {
        core::u16 semantic;
        core::u8 valueType;
        const char* message;
    };
    const Case cases[] = {
        {ESPT_DIFFUSE_COLOR, ESPVT_SAMPLER2D, "texture parameter type and value type mismatch"},
        {ESPT_TEXTURE, ESPVT_FLOAT4, "texture parameter type and value type mismatch"},
        {ESPT_LIGHT_POSITION, ESPVT_FLOAT4,
         "Light parameter subtypes not allowed in materials, only in shaders."},
        {ESPT_MODEL_VIEW_PROJECTION_MATRIX, ESPVT_FLOAT4X4,
         "Can not add automatic parameters to materials."},
        {ESPT_TEXTURE_BIAS, ESPVT_FLOAT,
         "Can not add automatically bound parameters to materials."},
    };
    for (const Case& c : cases)
    {
        logger.lines.clear();
        EXPECT_FALSE(
            b.manager->addParameterInternal("p", c.semantic, c.valueType, 1, true).isValid())
            << c.message;
        ASSERT_EQ(logger.lines.size(), 1u) << c.message;
        EXPECT_EQ(logger.lines[0].text, c.message);
    }
    // A whole light is a material parameter; a second declaration returns the first unless
    // duplicates are reported.
    const STemporaryID light =
        b.manager->addParameterInternal("lamp", ESPT_LIGHT, ESPVT_LIGHT, 1, true);
    EXPECT_TRUE(light.isValid());
    EXPECT_EQ(b.manager->addParameterInternal("lamp", ESPT_UNKNOWN, ESPVT_UNKNOWN, 1, false).Record,
              light.Record);
    logger.lines.clear();
    EXPECT_FALSE(
        b.manager->addParameterInternal("lamp", ESPT_LIGHT, ESPVT_LIGHT, 1, true).isValid());
    EXPECT_EQ(logger.text(), "Duplicate parameter name : lamp\n");
    EXPECT_EQ(b.manager->getParameterIDInternal("lamp").Record, light.Record);
    (void)b.manager->endMaterialRenderer();
}

TEST(CMaterialRendererManager_constructionTest, BindingsThatDoNotFitAreRefusedWithoutRetyping)
{
    RendererBuilder b;
    ASSERT_TRUE(b.ready());
    CapturingLogger logger;
    const STemporaryID technique = b.begin("bindings", false);
    ASSERT_TRUE(technique.isValid());
    const core::u16 fog = b.uniform("FogColor");
    const core::u16 weights = b.uniform("Weights");
    const core::u16 sampler = b.uniform("texture0");
    struct Case
    {
        const char* parameter;
        core::u16 semantic;
        core::u8 valueType;
        core::u32 arraySize;
        core::u16 subtype;
        core::u16 uniform;
        const char* message;
    };
    const Case cases[] = {
        {"a", ESPT_UNKNOWN, ESPVT_UNKNOWN, 0xFFFFFFFF, ESPT_UNKNOWN, 0x7FFF,
         "invalid shader parameter id"},
        {"b", ESPT_DIFFUSE_COLOR, ESPVT_FLOAT4, 1, ESPT_DIFFUSE_COLOR, sampler,
         "texture parameter type mismatch"},
        {"c", ESPT_DIFFUSE_COLOR, ESPVT_FLOAT4, 1, ESPT_AMBIENT_COLOR, fog, "invalid subtype"},
        // The fog colour may be retyped to a diffuse colour, but not from an int.
        {"d", ESPT_DIFFUSE_COLOR, ESPVT_INT, 1, ESPT_DIFFUSE_COLOR, fog,
         "parameter value type mismatch"},
        {"e", ESPT_UNKNOWN, ESPVT_FLOAT, 2, ESPT_UNKNOWN, weights, "parameter array size mismatch"},
    };
    for (const Case& c : cases)
    {
        logger.lines.clear();
        const STemporaryID parameter = b.manager->addParameterInternal(
            c.parameter, c.semantic, c.valueType, c.arraySize, false);
        ASSERT_TRUE(parameter.isValid()) << c.message;
        EXPECT_FALSE(
            b.manager->bindParameter(parameter, c.subtype, technique, 0, c.uniform, ESS_VERTEX))
            << c.message;
        ASSERT_EQ(logger.lines.size(), 1u) << c.message;
        EXPECT_EQ(logger.lines[0].text, c.message);
    }
    EXPECT_EQ(b.shader->getParameterDef(ESS_VERTEX, fog).Type, ESPT_FOG_COLOR)
        << "a refused binding leaves the uniform's semantic alone";
    EXPECT_FALSE(b.manager->bindParameter(b.manager->getParameterIDInternal("b"),
                                          ESPT_DIFFUSE_COLOR, technique, 1, fog, ESS_VERTEX));
    EXPECT_EQ(logger.lines.back().text, "invalid pass");

    // A fitting binding retypes the uniform.
    const STemporaryID tint =
        b.manager->addParameterInternal("tint", ESPT_DIFFUSE_COLOR, ESPVT_COLOR, 1, false);
    EXPECT_TRUE(b.manager->bindParameter(tint, ESPT_DIFFUSE_COLOR, technique, 0, fog, ESS_VERTEX));
    EXPECT_EQ(b.shader->getParameterDef(ESS_VERTEX, fog).Type, ESPT_DIFFUSE_COLOR);
    (void)b.manager->endMaterialRenderer();
}

TEST(CMaterialRendererManager_constructionTest, TechniquesFollowTheCallingOrder)
{
    RendererBuilder b;
    ASSERT_TRUE(b.ready());
    CapturingLogger logger;
    EXPECT_FALSE(b.manager->beginTechnique("t", true));
    ASSERT_TRUE(b.manager->beginMaterialRenderer("order", true));
    EXPECT_FALSE(b.manager->addRenderPass(b.shader, {}));
    EXPECT_FALSE(b.manager->endTechnique(true, 0).isValid());
    ASSERT_TRUE(b.manager->beginTechnique("t", true));
    ASSERT_TRUE(b.manager->addRenderPass(b.shader, {}));
    EXPECT_FALSE(b.manager->beginTechnique("u", true));
    ASSERT_TRUE(b.manager->endTechnique(false, 0).isValid());
    EXPECT_FALSE(b.manager->beginTechnique("", false));
    EXPECT_FALSE(b.manager->beginTechnique("t", true));
    EXPECT_EQ(logger.text(),
              "Trying to create a technique with no renderer in construction\n"
              "Adding a renderpass outside of technique definition\n"
              "Ending a technique when none is begun\n"
              "Trying to create a technique while already creating one\n"
              "Empty technique name\n"
              "Technique name exists already in material renderer under construction\n");

    // A technique still open when the renderer ends is dropped with it.
    ASSERT_TRUE(b.manager->beginTechnique("t", false));
    ASSERT_TRUE(b.manager->addRenderPass(b.shader, {}));
    const CMaterialRenderer* renderer = b.manager->getRenderer(b.manager->endMaterialRenderer());
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->getTechniqueCount(), 1u);
    EXPECT_EQ(renderer->getTechniqueID("t"), 0u);
    EXPECT_EQ(renderer->getTechniqueID("tA"), 255u);
}

TEST(CMaterialRendererManager_constructionTest, GlobalBindingsNeedAGlobalATechniqueAndAPass)
{
    RendererBuilder b;
    ASSERT_TRUE(b.ready());
    CapturingLogger logger;
    const STemporaryID technique = b.begin("globals", false);
    ASSERT_TRUE(technique.isValid());
    const CGlobalMaterialParameterManager& globals =
        *b.gl.driver->getGlobalMaterialParameterManager();
    const core::u16 light = globals.getId("DynamicLight3");
    const core::u16 fog = globals.getId("FogColor1");
    const core::u16 lightUniform = b.uniform("Light1Position");
    const core::u16 fogUniform = b.uniform("FogColor");
    struct Case
    {
        core::u16 global;
        bool withSubtype;
        STemporaryID technique;
        core::u8 pass;
        core::u16 uniform;
        const char* message;
    };
    const Case cases[] = {
        {0x7FFF, true, technique, 0, fogUniform, "invalid global parameter"},
        {0x7FFF, false, technique, 0, fogUniform, "invalid global parameter"},
        {fog, true, {}, 0, fogUniform, "invalid technique"},
        {light, false, {}, 0, lightUniform, "invalid technique"},
        {fog, true, technique, 1, fogUniform, "invalid pass"},
        {light, false, technique, 1, lightUniform, "invalib global bind parameters"},
        {light, false, technique, 0, 0x7FFF, "invalib global bind parameters"},
    };
    for (const Case& c : cases)
    {
        logger.lines.clear();
        const bool bound =
            c.withSubtype ? b.manager->bindGlobalParameter(c.global, ESPT_FOG_COLOR, c.technique,
                                                           c.pass, c.uniform, ESS_VERTEX)
                          : b.manager->bindGlobalParameter(c.global, c.technique, c.pass, c.uniform,
                                                           ESS_VERTEX);
        EXPECT_FALSE(bound) << c.message;
        ASSERT_EQ(logger.lines.size(), 1u) << c.message;
        EXPECT_EQ(logger.lines[0].text, c.message);
    }
    // Without a subtype a light global feeds the property its uniform asks for.
    EXPECT_TRUE(b.manager->bindGlobalParameter(light, technique, 0, lightUniform, ESS_VERTEX));
    EXPECT_TRUE(b.manager->bindGlobalParameter(fog, technique, 0, fogUniform, ESS_VERTEX));
    const core::u16 id = b.manager->endMaterialRenderer();
    EXPECT_EQ(b.sources(id).at("Light1Position"), "global DynamicLight3");
    EXPECT_EQ(b.sources(id).at("FogColor"), "global FogColor1");
}

}  // namespace
