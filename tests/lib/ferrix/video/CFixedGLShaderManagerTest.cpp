#include "ferrix/video/CFixedGLShaderManager.h"

#include "ferrix/video/CFixedGLShader.h"
#include "ferrix/video/EVertexAttribute.h"
#include "io/CAttributes.h"
#include "video/CNullDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace ferrix;
using namespace ferrix::video;

/// A null driver with units and clip planes to spare; one light, as the null driver has.
class FixedCapsDriver : public CNullDriver
{
public:
    explicit FixedCapsDriver(core::u32 units) : CNullDriver(nullptr, {64, 64})
    {
        setTextureUnitCount(units);
    }
    core::u32 getMaxUserClipPlanes() const override { return 6; }
};

struct FixedShaderFixture : testing::Test
{
    void makeManager(core::u32 units)
    {
        TearDown();
        driver = adopt<IVideoDriver>(new FixedCapsDriver(units));
        manager = new CFixedGLShaderManager();
        manager->init(driver.get(), false);
    }
    void SetUp() override { makeManager(4); }
    void TearDown() override
    {
        shaders.clear();
        manager.reset();
        driver.reset();
    }

    CFixedGLShader* make(const SFixedGLShaderVertexState& vertex,
                         const SFixedGLShaderFragmentState& fragment, const char* name = "")
    {
        shaders.push_back(manager->createShader(name, vertex, fragment));
        return static_cast<CFixedGLShader*>(shaders.back().get());
    }

    static std::vector<core::u16> attributesOf(const IShader& shader)
    {
        std::vector<core::u16> result;
        for (core::u8 i = 0; i < shader.getVertexAttributeCount(); ++i)
        {
            result.push_back(shader.getVertexAttribute(i).Attribute);
        }
        return result;
    }
    static std::vector<std::string> parametersOf(const IShader& shader)
    {
        std::vector<std::string> result;
        for (core::u16 i = 0; i < shader.getParameterCount(0); ++i)
        {
            result.push_back(shader.getParameterDef(0, i).Name.c_str());
        }
        return result;
    }

    boost::intrusive_ptr<IVideoDriver> driver;
    boost::intrusive_ptr<CFixedGLShaderManager> manager;
    std::vector<boost::intrusive_ptr<IShader>> shaders;
};

TEST_F(FixedShaderFixture, EqualStatesShareOneShaderAndNamesAddAnEntry)
{
    SFixedGLShaderVertexState vertex;
    SFixedGLShaderFragmentState fragment;
    IShader* first = make(vertex, fragment);
    EXPECT_EQ(make(vertex, fragment), first);
    // States already made: the shader is returned and the name is not registered.
    EXPECT_EQ(make(vertex, fragment, "Pink"), first);
    EXPECT_EQ(manager->getShader("Pink"), nullptr);
    EXPECT_EQ(manager->getShaderCount(), 1);

    // New states under a name: registered under the made name and under the given one.
    SFixedGLShaderFragmentState sprite = fragment;
    sprite.setPointSpriteCoordReplace(1, true);
    IShader* named = make(vertex, sprite, "Sprites");
    EXPECT_NE(named, first);
    EXPECT_EQ(manager->getShader("Sprites"), named);
    EXPECT_EQ(manager->getShaderCount(), 3);
    EXPECT_EQ(named->getID(), manager->getShaderID(named->getName()));
    EXPECT_EQ(manager->getFragmentStateCount(), 2u);
    EXPECT_EQ(manager->getVertexStateCount(), 1u);
    // A taken name returns its shader whatever the states.
    EXPECT_EQ(make(vertex, fragment, "Sprites"), named);
}

TEST_F(FixedShaderFixture, UnlitUntexturedReadsPositionAndColour)
{
    const CFixedGLShader* shader = make({}, {});
    EXPECT_EQ(attributesOf(*shader), (std::vector<core::u16>{EVA_POSITION, EVA_COLOR0}));
    EXPECT_EQ(parametersOf(*shader), (std::vector<std::string>{"Diffuse Color"}));
    EXPECT_EQ(shader->getClientArrayMask(), (1u << EVA_POSITION) | (1u << EVA_COLOR0));
    EXPECT_EQ(shader->getLowestLightIndex(), 255);
    EXPECT_EQ(shader->getVertexAttribute(0).Name, "Position");
}

TEST_F(FixedShaderFixture, OneLightWithoutColourMaterial)
{
    SFixedGLShaderVertexState vertex;
    vertex.setLightCount(1);
    const CFixedGLShader* shader = make(vertex, {});
    EXPECT_EQ(attributesOf(*shader), (std::vector<core::u16>{EVA_POSITION, EVA_NORMAL}));
    EXPECT_EQ(parametersOf(*shader),
              (std::vector<std::string>{
                  "Diffuse Color", "Ambient Color", "Specular Color", "Emsission Color",
                  "Shininess", "Scene Ambient Light", "Light Position [0]", "Light Direction [0]",
                  "Light Attenuation [0]", "Light Ambient Color [0]", "Light Diffuse Color [0]",
                  "Light Specular Color [0]", "Light Spot Exponent [0]", "Light Spot Cutoff [0]"}));
    EXPECT_EQ(shader->getLowestLightIndex(), 0);
    const SShaderParameterDef& position = shader->getParameterDef(0, 6);
    EXPECT_EQ(position.Type, ESPT_LIGHT_POSITION);
    EXPECT_EQ(position.ValueType, ESPVT_FLOAT4);
    EXPECT_EQ(position.Index, 0);
}

TEST_F(FixedShaderFixture, UnitsTexGenFogClipPlanesAndColourGeneration)
{
    SFixedGLShaderVertexState vertex;
    vertex.setTexGen(1, ETGT_SPHERE_MAP);
    vertex.setTexGen(3, ETGT_SIMPLE_SPHERE_MAP);
    vertex.setFogMode(EFM_LINEAR);
    vertex.setColorGen(ECG_TANGENTSPACE_DIRECTIONAL);
    SFixedGLShaderFragmentState fragment;
    // Unit 2 combines the primary colour with the environment colour: no texture.
    SFixedGLShaderTexEnv& combine = fragment.TexEnv[2];
    combine.EnvMode = ETEM_COMBINE;
    combine.setRGBMode(ETCM_INTERPOLATE);
    combine.setAlphaMode(ETCM_INTERPOLATE);
    const E_TEXTURE_COMBINE_SOURCE sources[3] = {ETCS_PREVIOUS, ETCS_PRIMARY_COLOR, ETCS_CONSTANT};
    for (core::u32 i = 0; i < 3; ++i)
    {
        combine.setRGBSource(i, sources[i]);
        combine.setAlphaSource(i, sources[i]);
    }
    combine.updateTextureFlags();
    fragment.setActiveUnitCount(4);
    fragment.setAlphaTestEnable(true);
    fragment.setClipPlaneEnable(2, true);
    const CFixedGLShader* shader = make(vertex, fragment);

    EXPECT_EQ(attributesOf(*shader),
              (std::vector<core::u16>{EVA_POSITION, EVA_TEXCOORD0, EVA_NORMAL, EVA_COLOR0,
                                      EVA_TANGENT0, EVA_BINORMAL0}));
    EXPECT_EQ(parametersOf(*shader),
              (std::vector<std::string>{"Diffuse Color", "Alpha Ref", "Texture0", "Texture Matrix0",
                                        "Texture1", "Texture Env Color2", "Texture3", "Clip Plane2",
                                        "Fog Start End0", "Fog Color0", "Light Position [0]"}));
    const core::u8* units = shader->getUnitList();
    EXPECT_EQ(shader->getUnitListSplit(), 2u);
    EXPECT_EQ(shader->getUnitListEnd(), 3u);
    EXPECT_EQ((std::vector<core::u8>(units, units + 4)), (std::vector<core::u8>{0, 3, 1, 255}));
    EXPECT_EQ(shader->getClientArrayMask(), (0x1Eu & ~(1u << 3)) | (1u << EVA_POSITION) |
                                                (1u << EVA_NORMAL) | (1u << EVA_COLOR0) |
                                                (1u << EVA_TANGENT0) | (1u << EVA_BINORMAL0));
    EXPECT_EQ(shader->getLowestLightIndex(), 0);
}

TEST_F(FixedShaderFixture, DriverUnitsLimitTheParameters)
{
    makeManager(2);
    SFixedGLShaderFragmentState fragment;
    fragment.setActiveUnitCount(4);
    SFixedGLShaderVertexState vertex;
    vertex.setColorGen(ECG_CONSTANT_COLOR);
    const CFixedGLShader* shader = make(vertex, fragment);
    EXPECT_EQ(parametersOf(*shader),
              (std::vector<std::string>{"Diffuse Color", "Texture0", "Texture Matrix0", "Texture1",
                                        "Texture Matrix1", "ColorGen Constant Color"}));
    EXPECT_EQ(attributesOf(*shader),
              (std::vector<core::u16>{EVA_POSITION, EVA_TEXCOORD0, EVA_TEXCOORD1}));
}

TEST_F(FixedShaderFixture, PointSpriteUnitsTakeNoCoordinates)
{
    // Unit 0 replaces its coordinates by the sprite's: the first coordinate set goes to unit 1.
    SFixedGLShaderFragmentState fragment;
    fragment.setActiveUnitCount(2);
    fragment.setPointSpriteCoordReplace(0, true);
    const CFixedGLShader* shader = make({}, fragment);
    EXPECT_EQ(attributesOf(*shader),
              (std::vector<core::u16>{EVA_POSITION, EVA_TEXCOORD0, EVA_COLOR0}));
    EXPECT_EQ(parametersOf(*shader), (std::vector<std::string>{"Diffuse Color", "Texture0",
                                                               "Texture1", "Texture Matrix1"}));
    EXPECT_EQ(shader->getUnitListEnd(), 1u);
    EXPECT_EQ(shader->getUnitList()[0], 1);
    EXPECT_EQ(shader->getClientArrayMask(), (1u << EVA_POSITION) | (1u << 2) | (1u << EVA_COLOR0));
}

TEST_F(FixedShaderFixture, AttributesRoundTripThroughTheCanonicalStates)
{
    SFixedGLShaderVertexState vertex;
    vertex.setLightCount(1);
    vertex.setFogMode(EFM_EXP);
    CFixedGLShader* shader = make(vertex, {});
    io::CAttributes attributes;
    shader->serializeAttributes(&attributes);
    attributes.push("FixedGLShader");
    attributes.push("VertexAttributes");
    EXPECT_STREQ(attributes.getEnum("FogMode"), "Exp");
    attributes.setAttribute("FogMode", "Linear",
                            getStringsInternal(static_cast<E_FOG_MODE*>(nullptr)));
    attributes.pop();
    attributes.pop();
    shader->deserializeAttributes(&attributes);
    EXPECT_EQ(shader->getVertexState().getFogMode(), EFM_LINEAR);
    EXPECT_EQ(shader->getVertexState().getLightCount(), 1u);
}

}  // namespace
