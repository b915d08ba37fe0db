#include "ferrix/core/matrixBuilders.h"
#include "ferrix/core/vector2d.h"
#include "ferrix/os/Timer.h"
#include "ferrix/video/CGlobalMaterialParameterManager.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/CLight.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "ferrix/video/CTextureManager.h"
#include "ferrix/video/CVertexStreams.h"
#include "support/video/ES2DriverFixture.h"
#include "video/CProgrammableGLDriver.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstring>

using namespace ferrix;
using namespace ferrix::video;
using testing_support::ES2DriverFixture;

namespace
{

constexpr const char* PARAMETERS_FRAGMENT =
    "precision mediump float;\n"
    "varying vec4 v;\n"
    "void main() { gl_FragColor = v; }\n";

constexpr const char* AUTOMATIC_VERTEX =
    "attribute vec4 Vertex;\n"
    "uniform mat4 WorldMatrix;\n"
    "uniform mat4 WorldViewMatrix;\n"
    "uniform vec4 EyePos;\n"
    "uniform vec3 CameraPos;\n"
    "uniform vec2 CamNearAndFar;\n"
    "uniform ivec2 CamNearAndFar1;\n"
    "uniform float Time;\n"
    "uniform int Time1;\n"
    "uniform vec2 ViewportSize;\n"
    "varying vec4 v;\n"
    "void main()\n"
    "{\n"
    "    gl_Position = WorldViewMatrix * WorldMatrix * Vertex;\n"
    "    v = EyePos + vec4(CameraPos, 1.0) + vec4(CamNearAndFar, vec2(CamNearAndFar1))\n"
    "        + vec4(Time + float(Time1)) + vec4(ViewportSize, 0.0, 0.0);\n"
    "}\n";

GLint location(const CGLSLShader& shader, const char* name)
{
    return glGetUniformLocation(shader.getProgram(), name);
}

std::vector<GLfloat> uniformFloats(const CGLSLShader& shader, const char* name, std::size_t count)
{
    std::vector<GLfloat> values(count > 16 ? count : 16, -99.0f);
    glGetUniformfv(shader.getProgram(), location(shader, name), values.data());
    values.resize(count);
    return values;
}

std::vector<GLint> uniformInts(const CGLSLShader& shader, const char* name, std::size_t count)
{
    std::vector<GLint> values(count > 16 ? count : 16, -99);
    glGetUniformiv(shader.getProgram(), location(shader, name), values.data());
    values.resize(count);
    return values;
}

std::vector<GLfloat> elements(const core::matrix4& m)
{
    return std::vector<GLfloat>(m.pointer(), m.pointer() + 16);
}

void expectFloats(const std::vector<GLfloat>& actual, const std::vector<GLfloat>& expected,
                  const char* what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR(actual[i], expected[i], 1e-3f) << what << " [" << i << "]";
    }
}

/// The stream set of a draw with a position stream only, and its attribute map.
struct SPositionOnly
{
    SPositionOnly() : streams(CVertexStreams::allocate(static_cast<core::u8>(0), 1u))
    {
        std::memset(map, 255, sizeof(map));
        map[EVA_POSITION] = 0;
    }
    boost::intrusive_ptr<CVertexStreams> streams;
    core::u8 map[EVA_COUNT];
};

}  // namespace

TEST(CProgrammableGLDriverParametersTest, AutomaticParametersOfADraw)
{
    ES2DriverFixture gl;
    ASSERT_TRUE(gl.ready());
    COpenGLES2Driver& driver = *gl.driver;
    const auto shader = gl.makeShader("automatic", AUTOMATIC_VERTEX, PARAMETERS_FRAGMENT);
    ASSERT_NE(shader, nullptr);
    driver.getGLCalls().useProgram(shader->getProgram());

    core::matrix4 world;
    world[0] = 2.0f;
    world[12] = 1.0f;
    world[13] = 2.0f;
    core::matrix4 view;
    view[12] = 1.0f;
    view[13] = -2.0f;
    view[14] = 5.0f;
    driver.setTransform(ETS_WORLD, world);
    driver.setTransform(ETS_VIEW, view);
    driver.setTransform(ETS_PROJECTION,
                        core::buildProjectionMatrixPerspectiveFov(1.0f, 1.0f, 1.5f, 100.7f));
    os::Timer::stopTimer();
    os::Timer::setTime(2500);

    // A quantised position stream: the world takes scale and offset over for this draw.
    SPositionOnly quantised;
    quantised.streams->setFlags(quantised.streams->getFlags() | CVertexStreams::EF_QUANTIZED_BASE);
    quantised.streams->getDequantizationScale(0) = core::vector3df(2.0f, 3.0f, 4.0f);
    quantised.streams->getDequantizationOffset(0) = core::vector3df(10.0f, 20.0f, 30.0f);
    driver.commitCurrentMaterialAutomaticParameters(*shader, *quantised.streams, quantised.map);
    os::Timer::startTimer();

    core::matrix4 offset;
    offset[12] = 10.0f;
    offset[13] = 20.0f;
    offset[14] = 30.0f;
    core::matrix4 scale;
    scale[0] = 2.0f;
    scale[5] = 3.0f;
    scale[10] = 4.0f;
    const core::matrix4 dequantising = world * offset * scale;
    expectFloats(uniformFloats(*shader, "WorldMatrix", 16), elements(dequantising),
                 "dequantising model matrix");
    expectFloats(uniformFloats(*shader, "WorldViewMatrix", 16), elements(view * dequantising),
                 "dequantising model-view matrix");
    EXPECT_TRUE(driver.getTransform(ETS_WORLD) == world);
    EXPECT_TRUE(driver.getWorldCopy() == world) << "the world is restored after the draw";

    // Eye position: the inverse view's translation, with w for a float4.
    expectFloats(uniformFloats(*shader, "EyePos", 4), {-1.0f, 2.0f, -5.0f, 1.0f}, "eye float4");
    expectFloats(uniformFloats(*shader, "CameraPos", 3), {-1.0f, 2.0f, -5.0f}, "eye float3");
    // Near and far of the projection as set; integers truncated.
    expectFloats(uniformFloats(*shader, "CamNearAndFar", 2), {1.5f, 100.7f}, "near/far");
    EXPECT_EQ(uniformInts(*shader, "CamNearAndFar1", 2), (std::vector<GLint>{1, 100}));
    // Time in seconds as a float, in milliseconds as an int.
    expectFloats(uniformFloats(*shader, "Time", 1), {2.5f}, "time float");
    EXPECT_EQ(uniformInts(*shader, "Time1", 1), (std::vector<GLint>{2500}));
    expectFloats(uniformFloats(*shader, "ViewportSize", 2), {64.0f, 64.0f}, "viewport size");

    // The next draw, unquantised, sees the world as it was set.
    SPositionOnly plain;
    driver.commitCurrentMaterialAutomaticParameters(*shader, *plain.streams, plain.map);
    expectFloats(uniformFloats(*shader, "WorldMatrix", 16), elements(world), "plain model matrix");
}

TEST(CProgrammableGLDriverParametersTest, MaterialAndGlobalBindings)
{
    ES2DriverFixture gl;
    ASSERT_TRUE(gl.ready());
    COpenGLES2Driver& driver = *gl.driver;
    const auto shader = gl.makeShader(
        "material",
        "attribute vec4 Vertex;\n"
        "uniform vec4 Colors[3];\n"
        "uniform ivec2 Counts;\n"
        "uniform vec2 Globals;\n"
        "varying vec4 v;\n"
        "void main()\n"
        "{\n"
        "    gl_Position = Vertex;\n"
        "    v = Colors[0] + Colors[1] + Colors[2] + vec4(vec2(Counts), Globals);\n"
        "}\n",
        "precision mediump float;\n"
        "uniform sampler2D texture0;\n"
        "uniform sampler2D texture1;\n"
        "uniform float texture_bias;\n"
        "varying vec4 v;\n"
        "void main()\n"
        "{\n"
        "    gl_FragColor = v + texture2D(texture0, v.xy) + texture2D(texture1, v.zw)\n"
        "        + vec4(texture_bias);\n"
        "}\n");
    ASSERT_NE(shader, nullptr);
    driver.getGLCalls().useProgram(shader->getProgram());
    // Values the commit must overwrite.
    glUniform1f(location(*shader, "texture_bias"), 7.0f);
    glUniform1i(location(*shader, "texture0"), 5);
    glUniform1i(location(*shader, "texture1"), 5);

    const auto definition =
        [](const char* name, core::u16 type, core::u8 valueType, core::u32 count)
    {
        SShaderParameterDef def;
        def.Name = name;
        def.Type = type;
        def.ValueType = valueType;
        def.ArraySize = count;
        return def;
    };
    CMaterialRenderer::Array<SShaderParameterDef> parameters;
    parameters.push_back(definition("colors", ESPT_CONSTANT, ESPVT_COLOR, 3));
    parameters.push_back(definition("missing", ESPT_TEXTURE, ESPVT_SAMPLER2D, 1));
    parameters.push_back(definition("bias", ESPT_TEXTURE, ESPVT_SAMPLER2D, 1));
    parameters.push_back(definition("second", ESPT_TEXTURE, ESPVT_SAMPLER2D, 1));
    parameters.push_back(definition("counts", ESPT_CONSTANT, ESPVT_INT2, 1));
    CMaterialRenderer::Array<CMaterialRenderer::STechnique> techniques(1);
    techniques[0].Passes.resize(1);
    const boost::intrusive_ptr<CMaterialRenderer> renderer = new (memory::EMH_DEFAULT)
        CMaterialRenderer("test", std::move(parameters), std::move(techniques));
    const boost::intrusive_ptr<CMaterial> material = CMaterial::allocate(renderer, nullptr, 0);
    const SColor colors[3] = {SColor(255, 255, 0, 0), SColor(128, 0, 255, 0), SColor(0, 0, 0, 255)};
    for (core::u32 i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(material->setParameter(0, i, colors[i]));
    }
    const boost::intrusive_ptr<CImage> image =
        new (memory::EMH_DEFAULT) CImage(EPF_R8G8B8A8, core::dimension2d<core::s32>(2, 2));
    std::memset(image->getData(), 0x80, 16);
    const boost::intrusive_ptr<ITexture> texture =
        driver.getTextureManager()->addTexture("second", image, false);
    ASSERT_NE(texture, nullptr);
    ASSERT_TRUE(material->setParameter(2, 0, texture));
    ASSERT_TRUE(material->setParameter(3, 0, texture));
    ASSERT_TRUE(material->setParameter(4, 0, core::vector2d<core::s32>(3, -4)));

    const auto index = [&](const char* name)
    {
        const core::u16 found = ES2DriverFixture::parameterIndex(*shader, name);
        EXPECT_NE(found, 0xFFFF) << name;
        return found;
    };
    const SShaderParameterBinding bindings[] = {{index("Colors"), 0},
                                                {index("texture0"), 1},
                                                {index("texture_bias"), 2},
                                                {index("texture1"), 3},
                                                {index("Counts"), 4}};
    driver.commitCurrentMaterialParametersAux(*shader, *material, std::begin(bindings),
                                              std::end(bindings));

    // A colour array gives one float4 per colour, from its own colour.
    const std::vector<GLfloat> expected = {
        1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 128.0f / 255.0f, 0.0f, 0.0f, 1.0f, 0.0f};
    std::vector<GLfloat> uploaded;
    for (const char* name : {"Colors[0]", "Colors[1]", "Colors[2]"})
    {
        const std::vector<GLfloat> one = uniformFloats(*shader, name, 4);
        uploaded.insert(uploaded.end(), one.begin(), one.end());
    }
    expectFloats(uploaded, expected, "colour array");
    EXPECT_EQ(uniformInts(*shader, "Counts", 2), (std::vector<GLint>{3, -4}));
    // The bias binding takes no unit: the next sampler gets unit 1.
    expectFloats(uniformFloats(*shader, "texture_bias", 1), {texture->getLODBias()}, "bias");
    EXPECT_EQ(uniformInts(*shader, "texture0", 1), (std::vector<GLint>{0}));
    EXPECT_EQ(uniformInts(*shader, "texture1", 1), (std::vector<GLint>{1}));
    // A null texture binds the not-found placeholder of its type.
    auto* placeholder = static_cast<CCommonGLDriverBase::CTextureBase*>(
        driver.getTextureManager()->getPlaceHolder(CTextureManager::EPH_TEXTURE_NOT_FOUND, ETT_2D));
    ASSERT_NE(placeholder, nullptr);
    GLint bound[2] = {-1, -1};
    for (GLint unit = 0; unit < 2; ++unit)
    {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound[unit]);
    }
    EXPECT_EQ(bound[0], static_cast<GLint>(placeholder->getGLName()));
    EXPECT_EQ(bound[1],
              static_cast<GLint>(
                  static_cast<CCommonGLDriverBase::CTextureBase*>(texture.get())->getGLName()));

    // The global source, through the same upload.
    CGlobalMaterialParameterManager& globals = *driver.getGlobalMaterialParameterManager();
    const core::u16 global = globals.addParameter("testGlobals", ESPT_CONSTANT, ESPVT_FLOAT2, 1, 0);
    ASSERT_NE(global, 0xFFFF);
    ASSERT_TRUE(globals.setParameter(global, 0, core::vector2df(1.5f, -2.0f)));
    const SShaderParameterBinding globalBinding[] = {{index("Globals"), global}};
    driver.commitCurrentMaterialParametersAux(*shader, globals, std::begin(globalBinding),
                                              std::end(globalBinding));
    expectFloats(uniformFloats(*shader, "Globals", 2), {1.5f, -2.0f}, "global float2");
}

TEST(CProgrammableGLDriverParametersTest, LightPropertiesByTypeAndValueType)
{
    ES2DriverFixture gl;
    ASSERT_TRUE(gl.ready());
    COpenGLES2Driver& driver = *gl.driver;
    const auto shader = gl.makeShader("light",
                                      "attribute vec4 Vertex;\n"
                                      "uniform vec4 LightPos;\n"
                                      "uniform vec3 LightDir;\n"
                                      "uniform vec4 LightColor;\n"
                                      "uniform vec3 Light_Attenuation;\n"
                                      "uniform float LightSpotCutoff;\n"
                                      "varying vec4 v;\n"
                                      "void main()\n"
                                      "{\n"
                                      "    gl_Position = Vertex;\n"
                                      "    v = LightPos + vec4(LightDir + Light_Attenuation, "
                                      "LightSpotCutoff) + LightColor;\n"
                                      "}\n",
                                      PARAMETERS_FRAGMENT);
    ASSERT_NE(shader, nullptr);
    driver.getGLCalls().useProgram(shader->getProgram());
    STransformationSource* source = nullptr;
    const boost::intrusive_ptr<CLight> light = CLight::allocate(&source);
    core::matrix4 transformation;
    transformation[8] = 0.0f;
    transformation[9] = 1.0f;
    transformation[10] = 0.0f;
    transformation[12] = 4.0f;
    transformation[13] = 5.0f;
    transformation[14] = 6.0f;
    source->own(&transformation);
    light->DiffuseColor = SColorf(0.25f, 0.5f, 0.75f, 1.0f);
    light->Attenuation = core::vector3df(1.0f, 0.5f, 0.25f);
    light->OuterCone = 30.0f;

    const auto commit = [&](const char* name)
    {
        const core::u16 index = ES2DriverFixture::parameterIndex(*shader, name);
        ASSERT_NE(index, 0xFFFF) << name;
        driver.commitLightParameter(*shader, light.get(), shader->getParameterDef(0, index));
    };
    for (const char* name :
         {"LightPos", "LightDir", "LightColor", "Light_Attenuation", "LightSpotCutoff"})
    {
        commit(name);
    }
    expectFloats(uniformFloats(*shader, "LightPos", 4), {4.0f, 5.0f, 6.0f, 1.0f}, "point position");
    expectFloats(uniformFloats(*shader, "LightDir", 3), {0.0f, 1.0f, 0.0f}, "direction");
    expectFloats(uniformFloats(*shader, "LightColor", 4), {0.25f, 0.5f, 0.75f, 1.0f}, "diffuse");
    expectFloats(uniformFloats(*shader, "Light_Attenuation", 3), {1.0f, 0.5f, 0.25f},
                 "attenuation");
    expectFloats(uniformFloats(*shader, "LightSpotCutoff", 1), {30.0f}, "cutoff");

    // A directional light's position is its direction with w 0.
    light->Type = ELT_DIRECTIONAL;
    commit("LightPos");
    expectFloats(uniformFloats(*shader, "LightPos", 4), {0.0f, 1.0f, 0.0f, 0.0f},
                 "directional position");
    // No light: nothing is sent.
    driver.getGLCalls().resetCounts();
    driver.commitLightParameter(*shader, nullptr, shader->getParameterDef(0, 0));
    EXPECT_EQ(driver.getGLCalls().getCallCount(), 0u);
}
