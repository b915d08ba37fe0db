#include "platform/HeadlessGLContext.h"

#include <GLES/gl.h>
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using platform::HeadlessGLContext;

using Rgba = std::array<float, 4>;
using Triangle = std::array<float, 9>;  // Three x, y, z vertices in clip space (w = 1).

constexpr int WIDTH_PX = 48;
constexpr int HEIGHT_PX = 32;
constexpr Rgba CLEAR_COLOUR = {0.25F, 0.5F, 0.75F, 1.0F};
constexpr Rgba RED = {1.0F, 0.0F, 0.0F, 1.0F};
constexpr Rgba GREEN = {0.0F, 1.0F, 0.0F, 1.0F};
// Covers the bottom-left quarter only, so a flipped row order shows at the top-left probe.
constexpr Triangle BOTTOM_LEFT = {-1.0F, -1.0F, 0.0F, 0.0F, -1.0F, 0.0F, -1.0F, 0.0F, 0.0F};
constexpr Triangle WHOLE_SCREEN_FAR = {-1.0F, -1.0F, 0.5F, 3.0F, -1.0F, 0.5F, -1.0F, 3.0F, 0.5F};

void drawFixedFunction(const Triangle& triangle, const Rgba& colour)
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, triangle.data());
    glColor4f(colour[0], colour[1], colour[2], colour[3]);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDisableClientState(GL_VERTEX_ARRAY);
}

GLuint compileShader(GLenum type, const char* source)
{
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    EXPECT_EQ(compiled, GL_TRUE) << source;
    return shader;
}

void drawWithShader(const Triangle& triangle, const Rgba& colour)
{
    const GLuint vertexShader =
        compileShader(GL_VERTEX_SHADER,
                      "attribute vec3 aPosition;\n"
                      "void main() { gl_Position = vec4(aPosition, 1.0); }\n");
    const GLuint fragmentShader = compileShader(GL_FRAGMENT_SHADER,
                                                "precision mediump float;\n"
                                                "uniform vec4 uColour;\n"
                                                "void main() { gl_FragColor = uColour; }\n");
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    glBindAttribLocation(program, 0, "aPosition");
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);

    glUseProgram(program);
    glUniform4fv(glGetUniformLocation(program, "uColour"), 1, colour.data());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, triangle.data());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDisableVertexAttribArray(0);
    glUseProgram(0);
    glDeleteProgram(program);
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
}

struct GlesCase
{
    const char* name;
    int glesVersion;
    const char* versionPrefix;  // Of GL_VERSION, which the ES specifications fix.
    void (*drawTriangle)(const Triangle&, const Rgba&);
};

void PrintTo(const GlesCase& glesCase, std::ostream* out)
{
    *out << glesCase.name;
}

const GlesCase GLES_CASES[] = {
    {"Es11", 1, "OpenGL ES-CM 1.1", drawFixedFunction},
    {"Es20", 2, "OpenGL ES ", drawWithShader},
};

/// The pixel at (x, y) with y counted from the bottom row, as GL numbers rows.
Rgba pixelAt(const std::vector<std::uint8_t>& rgba, int x, int y)
{
    const std::size_t offset = (static_cast<std::size_t>(y) * WIDTH_PX + x) * 4;
    Rgba pixel{};
    for (std::size_t channel = 0; channel < 4; ++channel)
    {
        pixel[channel] = static_cast<float>(rgba[offset + channel]) / 255.0F;
    }
    return pixel;
}

::testing::AssertionResult colourNear(const Rgba& actual, const Rgba& expected)
{
    // One 8-bit step either way: GL may round or truncate when it stores a float colour.
    constexpr float TOLERANCE = 1.5F / 255.0F;
    for (std::size_t channel = 0; channel < 4; ++channel)
    {
        if (std::abs(actual[channel] - expected[channel]) > TOLERANCE)
        {
            return ::testing::AssertionFailure()
                   << "got (" << actual[0] << ", " << actual[1] << ", " << actual[2] << ", "
                   << actual[3] << "), want (" << expected[0] << ", " << expected[1] << ", "
                   << expected[2] << ", " << expected[3] << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

void clearTo(const Rgba& colour)
{
    glClearColor(colour[0], colour[1], colour[2], colour[3]);
    glClearDepthf(1.0F);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

class HeadlessGLContextTest : public ::testing::TestWithParam<GlesCase>
{
protected:
    void SetUp() override
    {
        m_context = HeadlessGLContext::create(GetParam().glesVersion, WIDTH_PX, HEIGHT_PX);
        ASSERT_NE(m_context, nullptr);
    }

    std::vector<std::uint8_t> readBack()
    {
        std::vector<std::uint8_t> rgba;
        EXPECT_TRUE(m_context->readPixels(rgba));
        EXPECT_EQ(rgba.size(), static_cast<std::size_t>(WIDTH_PX) * HEIGHT_PX * 4);
        return rgba;
    }

    std::unique_ptr<HeadlessGLContext> m_context;
};

TEST_P(HeadlessGLContextTest, ClearReadsBackEveryPixel)
{
    EXPECT_EQ(m_context->glesVersion(), GetParam().glesVersion);
    EXPECT_EQ(m_context->widthPx(), WIDTH_PX);
    EXPECT_EQ(m_context->heightPx(), HEIGHT_PX);
    const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    EXPECT_EQ(version.rfind(GetParam().versionPrefix, 0), 0U) << version;
    EXPECT_EQ(version.find("ES-CM") != std::string::npos, GetParam().glesVersion == 1) << version;
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    EXPECT_GE(depthBits, 16);

    clearTo(CLEAR_COLOUR);
    const std::vector<std::uint8_t> rgba = readBack();
    for (int y = 0; y < HEIGHT_PX; ++y)
    {
        for (int x = 0; x < WIDTH_PX; ++x)
        {
            ASSERT_TRUE(colourNear(pixelAt(rgba, x, y), CLEAR_COLOUR)) << x << ", " << y;
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(HeadlessGLContextTest, TriangleCoversOnlyItsPartBottomRowFirst)
{
    clearTo(CLEAR_COLOUR);
    GetParam().drawTriangle(BOTTOM_LEFT, RED);
    const std::vector<std::uint8_t> rgba = readBack();

    EXPECT_TRUE(colourNear(pixelAt(rgba, WIDTH_PX / 8, HEIGHT_PX / 8), RED));
    EXPECT_TRUE(
        colourNear(pixelAt(rgba, WIDTH_PX / 8, HEIGHT_PX - 1 - HEIGHT_PX / 8), CLEAR_COLOUR));
    EXPECT_TRUE(
        colourNear(pixelAt(rgba, WIDTH_PX - 1 - WIDTH_PX / 8, HEIGHT_PX / 8), CLEAR_COLOUR));
    EXPECT_TRUE(colourNear(pixelAt(rgba, WIDTH_PX - 1, HEIGHT_PX - 1), CLEAR_COLOUR));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(HeadlessGLContextTest, DepthBufferHidesTheFartherTriangle)
{
    clearTo(CLEAR_COLOUR);
    glEnable(GL_DEPTH_TEST);
    GetParam().drawTriangle(BOTTOM_LEFT, RED);
    GetParam().drawTriangle(WHOLE_SCREEN_FAR, GREEN);
    glDisable(GL_DEPTH_TEST);
    const std::vector<std::uint8_t> rgba = readBack();

    EXPECT_TRUE(colourNear(pixelAt(rgba, WIDTH_PX / 8, HEIGHT_PX / 8), RED));
    EXPECT_TRUE(colourNear(pixelAt(rgba, WIDTH_PX - 1, HEIGHT_PX - 1), GREEN));
}

INSTANTIATE_TEST_SUITE_P(Versions, HeadlessGLContextTest, ::testing::ValuesIn(GLES_CASES),
                         [](const ::testing::TestParamInfo<GlesCase>& info)
                         { return std::string(info.param.name); });

TEST(HeadlessGLContextCreate, RejectsBadRequestsAndRecovers)
{
    struct Request
    {
        int glesVersion;
        int widthPx;
        int heightPx;
    };
    // The last fails only after the display and context are up, so teardown of a partly built
    // instance runs too.
    const Request requests[] = {
        {0, 16, 16}, {3, 16, 16}, {2, 0, 16}, {1, 16, -4}, {2, 1 << 20, 16}};
    for (const Request& request : requests)
    {
        EXPECT_EQ(HeadlessGLContext::create(request.glesVersion, request.widthPx, request.heightPx),
                  nullptr)
            << request.glesVersion << " " << request.widthPx << "x" << request.heightPx;
    }
    EXPECT_NE(HeadlessGLContext::create(2, 16, 16), nullptr);
}

TEST(HeadlessGLContextCreate, OneInstanceAtATime)
{
    auto first = HeadlessGLContext::create(2, 8, 8);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(HeadlessGLContext::create(1, 8, 8), nullptr);

    // The refused second instance left the first one working.
    std::vector<std::uint8_t> rgba;
    EXPECT_TRUE(first->readPixels(rgba));

    first.reset();
    EXPECT_NE(HeadlessGLContext::create(1, 8, 8), nullptr);
}

}  // namespace
