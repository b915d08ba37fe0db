#include "ferrix/video/CGlobalMaterialParameterManager.h"

#include "support/CapturingLogger.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

using ferrix::ELL_ERROR;
using ferrix::ELL_WARNING;
using ferrix::core::f32;
using ferrix::core::u16;
using ferrix::core::vector2df;
using namespace ferrix::video;
using Line = testing_support::CapturingLogger::Line;

constexpr u16 NONE = 0xFFFF;

TEST(CGlobalMaterialParameterManagerTest, RefusedParametersLogTheirCauseAndAddNothing)
{
    testing_support::CapturingLogger logger;
    CGlobalMaterialParameterManager globals(nullptr);
    const u16 fog = globals.addParameter("FogDensity0", ESPT_FOG_DENSITY, ESPVT_FLOAT, 1, 255);
    ASSERT_EQ(fog, 0);
    logger.lines.clear();

    struct Case
    {
        const char* name;
        u16 type;
        ferrix::core::u8 valueType;
        ferrix::core::u32 count;
        u16 id;
        Line line;
    };
    const Case cases[] = {
        {nullptr,
         ESPT_FOG_DENSITY,
         ESPVT_FLOAT,
         1,
         NONE,
         {"addParameter: invalid parameter name", ELL_ERROR}},
        {"",
         ESPT_FOG_DENSITY,
         ESPVT_FLOAT,
         1,
         NONE,
         {"addParameter: invalid parameter name", ELL_ERROR}},
        // An existing name wins over every other fault and keeps its definition.
        {"FogDensity0",
         ESPT_UNKNOWN,
         ESPVT_UNKNOWN,
         0,
         fog,
         {"Global parameter exists already: FogDensity0", ELL_WARNING}},
        {"a", ESPT_UNKNOWN, ESPVT_UNKNOWN, 0, NONE, {"a: unknown parameter type", ELL_ERROR}},
        {"b",
         ESPT_FOG_DENSITY,
         ESPVT_UNKNOWN,
         0,
         NONE,
         {"b: unknown parameter value type", ELL_ERROR}},
        {"c", ESPT_FOG_DENSITY, ESPVT_FLOAT, 0, NONE, {"c: null array size", ELL_ERROR}},
    };
    for (const Case& c : cases)
    {
        logger.lines.clear();
        EXPECT_EQ(globals.addParameter(c.name, c.type, c.valueType, c.count, 255), c.id)
            << (c.name != nullptr ? c.name : "null");
        EXPECT_EQ(logger.lines, std::vector<Line>{c.line});
    }
    EXPECT_EQ(globals.getParameterCount(), 1u);
    EXPECT_EQ(globals.getValueBlockSize(), 4u);
    EXPECT_EQ(globals.getParameterDef(fog)->ValueType, ESPVT_FLOAT);
    EXPECT_EQ(globals.getId("a"), NONE);
    EXPECT_EQ(globals.getId(nullptr), NONE);
}

TEST(CGlobalMaterialParameterManagerTest, ValuesLieBackToBackInTheBlock)
{
    CGlobalMaterialParameterManager globals(nullptr);
    const u16 light = globals.addParameter("DynamicLight0", ESPT_LIGHT, ESPVT_LIGHT, 1, 0);
    const u16 density = globals.addParameter("FogDensity0", ESPT_FOG_DENSITY, ESPVT_FLOAT, 1, 255);
    const u16 pair = globals.addParameter("Pair", ESPT_CONSTANT, ESPVT_FLOAT4, 2, 255);
    const u16 startEnd =
        globals.addParameter("FogStartEnd0", ESPT_FOG_START_END, ESPVT_FLOAT2, 1, 255);
    EXPECT_EQ(light, 0);
    EXPECT_EQ(density, 1);
    EXPECT_EQ(pair, 2);
    EXPECT_EQ(globals.getId("Pair"), pair);
    EXPECT_EQ(globals.getParameterDef(density)->Location, 0u);
    EXPECT_EQ(globals.getParameterDef(pair)->Location, 4u);
    EXPECT_EQ(globals.getParameterDef(startEnd)->Location, 36u);
    ASSERT_EQ(globals.getValueBlockSize(), 44u);
    for (ferrix::core::u8 byte : globals.getParameterValues())
    {
        EXPECT_EQ(byte, 0);
    }

    ASSERT_TRUE(globals.setParameter(density, 0, 0.5f));
    ASSERT_TRUE(globals.setParameter(startEnd, 0, vector2df(2.0f, 8.0f)));
    f32 stored[3];
    std::memcpy(stored, globals.getParameterValues().data(), sizeof(f32));
    std::memcpy(stored + 1, globals.getParameterValues().data() + 36, 2 * sizeof(f32));
    EXPECT_EQ(stored[0], 0.5f);
    EXPECT_EQ(stored[1], 2.0f);
    EXPECT_EQ(stored[2], 8.0f);
    vector2df startEndValue;
    ASSERT_TRUE(globals.getParameter(startEnd, 0, startEndValue));
    EXPECT_EQ(startEndValue, vector2df(2.0f, 8.0f));
}

TEST(CGlobalMaterialParameterManagerTest, AccessorsRefuseAnotherTypeAnIndexOrAnIdNotHeld)
{
    CGlobalMaterialParameterManager globals(nullptr);
    const u16 ambient =
        globals.addParameter("SceneAmbientLight", ESPT_SCENE_AMBIENT_LIGHT, ESPVT_COLORF, 1, 255);
    const u16 color = globals.addParameter("FogColor0", ESPT_FOG_COLOR, ESPVT_COLOR, 1, 255);
    ASSERT_TRUE(globals.setParameter(ambient, 0, SColorf(0.25f, 0.5f, 0.75f, 1.0f)));
    ASSERT_TRUE(globals.setParameter(color, 0, SColor(255, 255, 0, 128)));

    EXPECT_FALSE(globals.setParameter(ambient, 0, 1.0f));
    EXPECT_FALSE(globals.setParameter(ambient, 1, SColorf(1.0f, 1.0f, 1.0f, 1.0f)));
    EXPECT_FALSE(globals.setParameter(7, 0, SColor(0)));
    EXPECT_FALSE(globals.setParameter(color, 0, CLight::allocate()));
    f32 f = 3.0f;
    EXPECT_FALSE(globals.getParameter(ambient, 0, f));
    EXPECT_EQ(f, 3.0f);
    EXPECT_EQ(globals.getLightSlot(ambient, 0), nullptr);
    EXPECT_EQ(globals.getParameterDef(7), nullptr);
    EXPECT_FALSE(globals.dropParameter(7));

    SColorf ambientValue;
    ASSERT_TRUE(globals.getParameter(ambient, 0, ambientValue));
    EXPECT_EQ(ambientValue, SColorf(0.25f, 0.5f, 0.75f, 1.0f));
    SColor colorValue;
    ASSERT_TRUE(globals.getParameter(color, 0, colorValue));
    EXPECT_EQ(colorValue, SColor(255, 255, 0, 128));
}

TEST(CGlobalMaterialParameterManagerTest, ClearingReleasesTheLightsAndKeepsEveryParameter)
{
    CGlobalMaterialParameterManager globals(nullptr);
    const u16 second = globals.addParameter("DynamicLight1", ESPT_LIGHT, ESPVT_LIGHT, 1, 1);
    const u16 first = globals.addParameter("DynamicLight0", ESPT_LIGHT, ESPVT_LIGHT, 2, 0);
    const u16 density = globals.addParameter("FogDensity0", ESPT_FOG_DENSITY, ESPVT_FLOAT, 1, 255);
    boost::intrusive_ptr<CLight> light = CLight::allocate();
    ASSERT_TRUE(globals.setParameter(first, 1, light));
    ASSERT_TRUE(globals.setParameter(second, 0, light));
    ASSERT_TRUE(globals.setParameter(density, 0, 0.25f));
    EXPECT_EQ(light->getReferenceCount(), 3);

    globals.clearParameters();
    EXPECT_EQ(light->getReferenceCount(), 1);
    EXPECT_EQ(globals.getParameterCount(), 3u);
    EXPECT_EQ(globals.getId("DynamicLight0"), first);
    EXPECT_EQ(globals.getId("DynamicLight1"), second);
    boost::intrusive_ptr<CLight> read = light;
    ASSERT_TRUE(globals.getParameter(first, 1, read));
    EXPECT_EQ(read, nullptr);
    f32 f = 0.0f;
    ASSERT_TRUE(globals.getParameter(density, 0, f));
    EXPECT_EQ(f, 0.25f);
    EXPECT_TRUE(globals.setParameter(second, 0, light));
}

TEST(CGlobalMaterialParameterManagerTest, UseCountsBelowZeroRemoveNothing)
{
    CGlobalMaterialParameterManager globals(nullptr);
    const u16 density = globals.addParameter("FogDensity0", ESPT_FOG_DENSITY, ESPVT_FLOAT, 1, 255);
    globals.grabInternal(density);
    globals.dropInternal(density);
    globals.dropInternal(density);
    EXPECT_EQ(globals.getInternalReferenceCount(density), -1);
    EXPECT_EQ(globals.getId("FogDensity0"), density);
    EXPECT_TRUE(globals.setParameter(density, 0, 2.0f));
    globals.dropInternal(NONE);
    EXPECT_EQ(globals.getInternalReferenceCount(NONE), 0);
}

}  // namespace
