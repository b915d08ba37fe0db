#include "ferrix/video/CVertexStreams.h"
#include "support/video/ES2DriverFixture.h"
#include "video/CProgrammableGLDriver.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>

using namespace ferrix;
using namespace ferrix::video;
using testing_support::ES2DriverFixture;

namespace
{

constexpr const char* VERTEX =
    "attribute vec4 Vertex;\n"
    "attribute vec3 Normal;\n"
    "attribute vec4 Color;\n"
    "attribute vec2 TexCoord0;\n"
    "varying vec4 v;\n"
    "void main()\n"
    "{\n"
    "    gl_Position = Vertex;\n"
    "    v = vec4(Normal, 0.0) + Color + vec4(TexCoord0, 0.0, 0.0);\n"
    "}\n";
constexpr const char* FRAGMENT =
    "precision mediump float;\n"
    "varying vec4 v;\n"
    "void main() { gl_FragColor = v; }\n";

struct SAttributeState
{
    GLint Enabled = -1;
    GLint Normalized = -1;
    GLint Size = -1;
    std::array<GLfloat, 4> Current{};
};

SAttributeState attributeState(const CGLSLShader& shader, const char* name)
{
    SAttributeState state;
    const GLint location = glGetAttribLocation(shader.getProgram(), name);
    EXPECT_GE(location, 0) << name;
    const GLuint index = static_cast<GLuint>(location);
    glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &state.Enabled);
    glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &state.Normalized);
    glGetVertexAttribiv(index, GL_VERTEX_ATTRIB_ARRAY_SIZE, &state.Size);
    glGetVertexAttribfv(index, GL_CURRENT_VERTEX_ATTRIB, state.Current.data());
    return state;
}

}  // namespace

TEST(CProgrammableGLDriverArraysTest, StreamsFeedAttributesAndMissingOnesGetDefaults)
{
    ES2DriverFixture gl;
    ASSERT_TRUE(gl.ready());
    COpenGLES2Driver& driver = *gl.driver;
    const auto shader = gl.makeShader("arrays", VERTEX, FRAGMENT);
    ASSERT_NE(shader, nullptr);
    driver.getGLCalls().useProgram(shader->getProgram());

    // Three vertices of a float3 position and a ubyte4 colour, interleaved in one buffer.
    struct SVertex
    {
        float X, Y, Z;
        core::u8 Color[4];
    };
    const SVertex vertices[3] = {
        {0, 0, 0, {255, 0, 0, 255}}, {1, 0, 0, {0, 255, 0, 255}}, {0, 1, 0, {0, 0, 255, 255}}};
    const boost::intrusive_ptr<IBuffer> buffer = driver.createBuffer(
        EBT_VERTEX, EBU_STATIC, sizeof(vertices), const_cast<SVertex*>(vertices), false);
    ASSERT_NE(buffer, nullptr);
    const boost::intrusive_ptr<CVertexStreams> streams =
        CVertexStreams::allocate(static_cast<core::u8>(0), 1u << EVA_COLOR0);
    streams->setStream(0u, SVertexStreamData{buffer, 0, EVAVT_FLOAT, 3, sizeof(SVertex)}, false);
    streams->setStream(1u, SVertexStreamData{buffer, 12, EVAVT_UBYTE, 4, sizeof(SVertex)}, false);
    core::u8 map[EVA_COUNT];
    std::memset(map, 255, sizeof(map));
    map[EVA_POSITION] = 0;
    map[EVA_COLOR0] = 1;

    driver.setupArrays(*shader, *streams, map);
    const SAttributeState position = attributeState(*shader, "Vertex");
    EXPECT_EQ(position.Enabled, GL_TRUE);
    EXPECT_EQ(position.Normalized, GL_FALSE) << "positions are never normalised";
    EXPECT_EQ(position.Size, 3);
    const SAttributeState color = attributeState(*shader, "Color");
    EXPECT_EQ(color.Enabled, GL_TRUE);
    EXPECT_EQ(color.Normalized, GL_TRUE);
    const SAttributeState normal = attributeState(*shader, "Normal");
    EXPECT_EQ(normal.Enabled, GL_FALSE);
    EXPECT_EQ(normal.Current, (std::array<GLfloat, 4>{0, 0, 1, 1}));
    const SAttributeState texCoord = attributeState(*shader, "TexCoord0");
    EXPECT_EQ(texCoord.Enabled, GL_FALSE);
    EXPECT_EQ(texCoord.Current, (std::array<GLfloat, 4>{0, 0, 0, 1}));
    // Both attributes come from one buffer: it is bound once.
    GLint bound = 0;
    glGetVertexAttribiv(static_cast<GLuint>(glGetAttribLocation(shader->getProgram(), "Color")),
                        GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<core::u32>(bound),
              static_cast<const CCommonGLDriverBase::CBufferBase*>(buffer.get())->getGLName());

    // Without its stream the colour is opaque white, and only its array is switched off.
    map[EVA_COLOR0] = 255;
    driver.getGLCalls().resetCounts();
    driver.setupArrays(*shader, *streams, map);
    EXPECT_EQ(driver.getGLCalls().getCallCount(detail::EGC_ENABLE_VERTEX_ATTRIB_ARRAY), 0u);
    EXPECT_EQ(driver.getGLCalls().getCallCount(detail::EGC_DISABLE_VERTEX_ATTRIB_ARRAY), 1u);
    const SAttributeState white = attributeState(*shader, "Color");
    EXPECT_EQ(white.Enabled, GL_FALSE);
    EXPECT_EQ(white.Current, (std::array<GLfloat, 4>{1, 1, 1, 1}));

    // A client-memory stream without bytes feeds nothing either.
    const boost::intrusive_ptr<IBuffer> empty =
        driver.createBuffer(EBT_VERTEX, EBU_CLIENT_MEMORY, 36, nullptr, false);
    streams->setStream(0u, SVertexStreamData{empty, 0, EVAVT_FLOAT, 3, 12}, false);
    driver.setupArrays(*shader, *streams, map);
    const SAttributeState none = attributeState(*shader, "Vertex");
    EXPECT_EQ(none.Enabled, GL_FALSE);
    EXPECT_EQ(none.Current, (std::array<GLfloat, 4>{0, 0, 0, 1}));
}
