#include "ferrix/video/CGLSLShader.h"

#include "support/video/GLSLFixture.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace ferrix::video;
using ferrix::ELL_ERROR;
using ferrix::core::u16;
using ferrix::core::u32;
using testing_support::GLSLFixture;

const char* const SHADER_VERTEX = R"(
attribute vec4 Position;
attribute vec2 TexCoord0;
attribute vec4 Color;
attribute vec2 uvExtra;
uniform mat4 WorldViewProjectionMatrix;
uniform vec3 Light2Position;
uniform vec3 light1Direction;
uniform vec4 bones[3];
varying vec2 vUV;
varying vec4 vColor;
void main()
{
    vUV = TexCoord0 + uvExtra;
    vColor = Color * vec4(Light2Position + light1Direction, 1.0) + bones[0] + bones[1] + bones[2];
    gl_Position = WorldViewProjectionMatrix * Position;
}
)";

const char* const SHADER_FRAGMENT = R"(
precision mediump float;
uniform sampler2D texture0;
uniform sampler2D uDetailMap;
uniform sampler2D uSampler3;
uniform float Time;
uniform vec4 DiffuseColor;
varying vec2 vUV;
varying vec4 vColor;
void main()
{
    gl_FragColor = texture2D(texture0, vUV) * texture2D(uDetailMap, vUV) *
                   texture2D(uSampler3, vUV) * vColor * DiffuseColor * Time;
}
)";

class CGLSLShaderTest : public GLSLFixture
{
protected:
    boost::intrusive_ptr<IShader> build(const char* name, const char* vertex, const char* fragment)
    {
        return manager->createShader(name, writeFile("v.vsh", vertex).c_str(), nullptr,
                                     writeFile("f.fsh", fragment).c_str(), nullptr);
    }
    GLuint program(const boost::intrusive_ptr<IShader>& shader) const
    {
        return static_cast<CGLSLShader*>(shader.get())->getProgram();
    }
    /// The stage-0 parameter named name; fails the test when there is none.
    const SShaderParameterDef& parameter(const IShader& shader, const char* name) const
    {
        const u16 id = shader.getParameterID(name, 0);
        EXPECT_NE(id, 0xFFFF) << name;
        return shader.getParameterDef(0, id != 0xFFFF ? id : 0);
    }
};

TEST_F(CGLSLShaderTest, LinkedProgramDescribesItsUniformsAsParameters)
{
    boost::intrusive_ptr<IShader> shader = build("lit", SHADER_VERTEX, SHADER_FRAGMENT);
    ASSERT_NE(shader, nullptr);
    ASSERT_NE(program(shader), 0u);
    EXPECT_TRUE(shader->isValid());
    EXPECT_TRUE(static_cast<CGLSLShader*>(shader.get())->areParametersReady());
    ASSERT_EQ(shader->getParameterCount(0), 9);
    EXPECT_EQ(shader->getParameterCount(1), 0);

    // The automatic parameters (matrix, time) come first.
    ASSERT_EQ(shader->getAutomaticParameterCount(0), 2);
    for (u16 i = 0; i < shader->getParameterCount(0); ++i)
    {
        const SShaderParameterDef& def = shader->getParameterDef(0, i);
        EXPECT_EQ(isAutomaticShaderParameterType(def.Type), i < 2) << def.Name;
        EXPECT_EQ(def.Location,
                  static_cast<u32>(glGetUniformLocation(program(shader), def.Name.c_str())))
            << def.Name;
    }

    const struct
    {
        const char* name;
        u16 semantic;
        ferrix::core::u8 valueType;
        ferrix::core::u8 subId;
        u32 arraySize;
    } cases[] = {
        {"WorldViewProjectionMatrix", ESPT_MODEL_VIEW_PROJECTION_MATRIX, ESPVT_FLOAT4X4, 255, 1},
        {"Time", ESPT_TIME, ESPVT_FLOAT, 255, 1},
        {"Light2Position", ESPT_LIGHT_POSITION, ESPVT_FLOAT3, 2, 1},
        {"light1Direction", ESPT_LIGHT_DIRECTION, ESPVT_FLOAT3, 1, 1},
        {"bones[0]", ESPT_CONSTANT, ESPVT_FLOAT4, 255, 3},
        {"texture0", ESPT_TEXTURE, ESPVT_SAMPLER2D, 0, 1},
        {"uDetailMap", ESPT_TEXTURE, ESPVT_SAMPLER2D, 0, 1},
        // Not a known name, yet a sampler: a texture whose unit still comes from the name.
        {"uSampler3", ESPT_TEXTURE, ESPVT_SAMPLER2D, 3, 1},
        {"DiffuseColor", ESPT_DIFFUSE_COLOR, ESPVT_FLOAT4, 255, 1},
    };
    for (const auto& c : cases)
    {
        const SShaderParameterDef& def = parameter(*shader, c.name);
        EXPECT_EQ(def.Type, c.semantic) << c.name;
        EXPECT_EQ(def.ValueType, c.valueType) << c.name;
        EXPECT_EQ(def.Index, c.subId) << c.name;
        EXPECT_EQ(def.ArraySize, c.arraySize) << c.name;
    }
    EXPECT_EQ(shader->getLowestLightIndex(), 1);
}

TEST_F(CGLSLShaderTest, KnownAttributesMapToVertexAttributesAtTheirLocations)
{
    boost::intrusive_ptr<IShader> shader = build("lit", SHADER_VERTEX, SHADER_FRAGMENT);
    ASSERT_NE(shader, nullptr);
    // uvExtra names no engine attribute and is left out.
    ASSERT_EQ(shader->getVertexAttributeCount(), 3);
    EXPECT_EQ(shader->getVertexAttributeMask(),
              (1u << EVA_POSITION) | (1u << EVA_TEXCOORD0) | (1u << EVA_COLOR0));
    for (ferrix::core::u8 i = 0; i < shader->getVertexAttributeCount(); ++i)
    {
        const SShaderVertexAttribute& attribute = shader->getVertexAttribute(i);
        EXPECT_EQ(attribute.Location, glGetAttribLocation(program(shader), attribute.Name.c_str()))
            << attribute.Name;
        EXPECT_EQ(attribute.Attribute, guessShaderVertexAttribute(attribute.Name.c_str()));
    }
}

TEST_F(CGLSLShaderTest, ProgramsWithoutUniformsOrAttributesAreStillShaders)
{
    const struct
    {
        const char* name;
        const char* vertex;
        const char* fragment;
        u16 parameters;
        u32 attributeMask;
    } cases[] = {
        {"no uniforms", "attribute vec4 pos;\nvoid main() { gl_Position = pos; }\n",
         "void main() { gl_FragColor = vec4(1.0); }\n", 0, 1u},
        {"no attributes", "uniform vec4 corner;\nvoid main() { gl_Position = corner; }\n",
         "precision mediump float;\nuniform vec4 DiffuseColor;\n"
         "void main() { gl_FragColor = DiffuseColor; }\n",
         2, 0u},
        {"neither", "void main() { gl_Position = vec4(0.0); }\n",
         "void main() { gl_FragColor = vec4(1.0); }\n", 0, 0u},
    };
    for (const auto& c : cases)
    {
        boost::intrusive_ptr<IShader> shader = build(c.name, c.vertex, c.fragment);
        ASSERT_NE(shader, nullptr) << c.name;
        EXPECT_TRUE(shader->isValid()) << c.name;
        EXPECT_NE(program(shader), 0u) << c.name;
        EXPECT_TRUE(static_cast<CGLSLShader*>(shader.get())->areParametersReady()) << c.name;
        EXPECT_EQ(shader->getParameterCount(0), c.parameters) << c.name;
        EXPECT_EQ(shader->getLowestLightIndex(), 255) << c.name;
        EXPECT_EQ(shader->getVertexAttributeMask(), c.attributeMask) << c.name;
    }
    EXPECT_FALSE(logged("information", ELL_ERROR));
}

TEST_F(CGLSLShaderTest, LinkingOnRequestBuildsTheTablesOnceHoweverOftenItRuns)
{
    const std::string vertex = writeFile("v.vsh", SHADER_VERTEX);
    const std::string fragment = writeFile("f.fsh", SHADER_FRAGMENT);
    boost::intrusive_ptr<CGLSLShaderCode> vertexCode =
        manager->createShaderCode(vertex.c_str(), EST_VERTEX_SHADER, nullptr);
    boost::intrusive_ptr<CGLSLShaderCode> fragmentCode =
        manager->createShaderCode(fragment.c_str(), EST_FRAGMENT_SHADER, nullptr);
    ASSERT_NE(vertexCode, nullptr);
    ASSERT_NE(fragmentCode, nullptr);

    boost::intrusive_ptr<CGLSLShader> shader(
        new CGLSLShader(1, "unlinked", vertexCode, fragmentCode, gl.driver.get(), false), false);
    EXPECT_NE(shader->getProgram(), 0u);
    EXPECT_FALSE(shader->areParametersReady());
    EXPECT_EQ(shader->getParameterCount(0), 0);
    for (int link = 0; link < 2; ++link)
    {
        ASSERT_TRUE(shader->linkProgram()) << link;
        EXPECT_TRUE(shader->areParametersReady());
        EXPECT_EQ(shader->getParameterCount(0), 9) << link;
        EXPECT_EQ(shader->getAutomaticParameterCount(0), 2) << link;
        EXPECT_EQ(shader->getVertexAttributeCount(), 3) << link;
    }
    // Without GL objects there is nothing to link any more.
    shader->releaseDriverSpecificResources();
    EXPECT_FALSE(shader->linkProgram());
    EXPECT_EQ(shader->getParameterCount(0), 9);
}

TEST_F(CGLSLShaderTest, LinkErrorIsLoggedWithTheInfoLogAndGivesNull)
{
    boost::intrusive_ptr<IShader> shader =
        build("broken", "attribute vec4 pos;\nvoid main() { gl_Position = pos; }\n",
              "precision mediump float;\nvarying vec4 vMissing;\n"
              "void main() { gl_FragColor = vMissing; }\n");
    EXPECT_EQ(shader, nullptr);
    EXPECT_TRUE(logged("broken : GLSL shader program failed to link\n", ELL_ERROR));
    EXPECT_EQ(manager->getShader("broken"), nullptr);
    EXPECT_EQ(manager->getShaderCount(), 0);
}

TEST_F(CGLSLShaderTest, ReleasingGLObjectsKeepsTheTables)
{
    boost::intrusive_ptr<IShader> shader = build("lit", SHADER_VERTEX, SHADER_FRAGMENT);
    ASSERT_NE(shader, nullptr);
    const GLuint name = program(shader);
    manager->clearDriverSpecificResources();
    auto* glsl = static_cast<CGLSLShader*>(shader.get());
    EXPECT_EQ(glsl->getProgram(), 0u);
    EXPECT_EQ(glsl->getVertexCode(), nullptr);
    EXPECT_FALSE(glIsProgram(name));
    EXPECT_EQ(shader->getParameterCount(0), 9);
    EXPECT_EQ(shader->getVertexAttributeCount(), 3);
}

TEST(CGLSLShaderTypesTest, UniformTypesGiveValueTypes)
{
    const struct
    {
        u32 glType;
        ferrix::core::u8 valueType;
    } cases[] = {{GL_BOOL, ESPVT_INT},
                 {GL_INT_VEC3, ESPVT_INT3},
                 {GL_BOOL_VEC4, ESPVT_INT4},
                 {GL_FLOAT, ESPVT_FLOAT},
                 {GL_FLOAT_VEC2, ESPVT_FLOAT2},
                 {GL_FLOAT_MAT3, ESPVT_FLOAT3X3},
                 {GL_SAMPLER_CUBE, ESPVT_SAMPLERCUBE},
                 {0x8B5F, ESPVT_SAMPLER3D},
                 {0x8B63, ESPVT_SAMPLERRECT},
                 {GL_UNSIGNED_BYTE, ESPVT_UNKNOWN}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(CGLSLShader::getValueTypeOfGLType(c.glType), c.valueType) << c.glType;
    }
}

}  // namespace
