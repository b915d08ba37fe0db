#include "platform/GLView.h"

#include "ferrix/CIPhoneOSDevice.h"
#include "ferrix/FerrixGLView.h"
#include "ferrix/PlatformGLLayer.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace
{

using Colour = std::array<std::uint8_t, 4>;

/// The drawable's quarters, rows bottom-up: bottom left, bottom right, top left, top right.
const Colour QUARTERS[4] = {
    {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};

platform::GLViewConfig smallView(bool headless)
{
    platform::GLViewConfig config;
    config.headless = headless;
    config.widthPt = 48;
    config.heightPt = 32;
    config.scale = 2.0f;
    return config;
}

/// Fills the engine view's framebuffer with the four quarter colours.
void drawQuarters(const ferrix::FerrixGLView& view)
{
    const int width = view.backingWidth();
    const int height = view.backingHeight();
    glEnable(GL_SCISSOR_TEST);
    for (int quarter = 0; quarter < 4; ++quarter)
    {
        glScissor((quarter % 2) * width / 2, (quarter / 2) * height / 2, width / 2, height / 2);
        const Colour& colour = QUARTERS[quarter];
        glClearColor(colour[0] / 255.0f, colour[1] / 255.0f, colour[2] / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
}

Colour pixelAt(const std::vector<std::uint8_t>& rgba, int width, int x, int y)
{
    const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                            static_cast<std::size_t>(x)) *
                           4u;
    return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

/// Presents the quarters with every turn and checks the window against presentedSource at the
/// centres of the window's quarters.
void checkTurns(platform::GLView& glView)
{
    const std::unique_ptr<ferrix::IGLLayer> layer = ferrix::createPlatformGLLayer(glView);
    ferrix::FerrixGLView view;
    view.initWithLayer(layer.get());
    ASSERT_TRUE(view.createFrameBuffer());
    glView.setKeepPresentedPixels(true);
    const int width = glView.backingWidthPx();
    const int height = glView.backingHeightPx();
    for (int turn = 0; turn < 4; ++turn)
    {
        SCOPED_TRACE(::testing::Message() << "turn " << turn);
        drawQuarters(view);
        glView.setPresentationTurn(turn);
        view.flush();
        std::vector<std::uint8_t> rgba;
        ASSERT_TRUE(glView.readPresentedPixels(rgba));
        ASSERT_EQ(rgba.size(), static_cast<std::size_t>(width * height * 4));
        for (const auto& [x, y] : {std::array<int, 2>{width / 4, height / 4},
                                   {3 * width / 4, height / 4},
                                   {width / 4, 3 * height / 4},
                                   {3 * width / 4, 3 * height / 4}})
        {
            int sourceX = 0;
            int sourceY = 0;
            platform::presentedSource(turn, x, y, width, height, view.backingWidth(),
                                      view.backingHeight(), sourceX, sourceY);
            const int quarter =
                (sourceX * 2 / view.backingWidth()) + 2 * (sourceY * 2 / view.backingHeight());
            EXPECT_EQ(pixelAt(rgba, width, x, y), QUARTERS[quarter]) << x << ", " << y;
        }
    }
    ferrix::CIPhoneOSDevice::FerrixGLViewInitialized = false;
}

/// Presents the quarters unturned, then lays a picture of four colours over the middle of the
/// window: the middle shows the picture the right way up, the rest still the last frame.
void checkOverlay(platform::GLView& glView)
{
    const std::unique_ptr<ferrix::IGLLayer> layer = ferrix::createPlatformGLLayer(glView);
    ferrix::FerrixGLView view;
    view.initWithLayer(layer.get());
    ASSERT_TRUE(view.createFrameBuffer());
    glView.setKeepPresentedPixels(true);
    drawQuarters(view);
    glView.setPresentationTurn(0);
    view.flush();
    const int width = glView.backingWidthPx();
    const int height = glView.backingHeightPx();
    // Rows top first: white, black over magenta, cyan.
    const Colour picture[4] = {
        {255, 255, 255, 255}, {0, 0, 0, 255}, {255, 0, 255, 255}, {0, 255, 255, 255}};
    // Each colour a block of 2 x 2 pixels, so that a scaled sample inside one sees no other.
    std::vector<std::uint8_t> rgba;
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            const Colour& colour = picture[(row / 2) * 2 + column / 2];
            rgba.insert(rgba.end(), colour.begin(), colour.end());
        }
    }
    const int left = width / 4;
    const int top = height / 4;
    EXPECT_FALSE(glView.presentOverlay(rgba, 5, 4, left, top, width / 2, height / 2))
        << "a picture shorter than its size";
    ASSERT_TRUE(glView.presentOverlay(rgba, 4, 4, left, top, width / 2, height / 2));
    std::vector<std::uint8_t> shown;
    ASSERT_TRUE(glView.readPresentedPixels(shown));
    // The kept picture's rows run bottom-up.
    const auto at = [&](int x, int yFromTop)
    { return pixelAt(shown, width, x, height - 1 - yFromTop); };
    EXPECT_EQ(at(left + width / 8, top + height / 8), picture[0]);
    EXPECT_EQ(at(left + 3 * width / 8, top + height / 8), picture[1]);
    EXPECT_EQ(at(left + width / 8, top + 3 * height / 8), picture[2]);
    EXPECT_EQ(at(left + 3 * width / 8, top + 3 * height / 8), picture[3]);
    int sourceX = 0;
    int sourceY = 0;
    platform::presentedSource(0, 1, 1, width, height, view.backingWidth(), view.backingHeight(),
                              sourceX, sourceY);
    const int quarter =
        (sourceX * 2 / view.backingWidth()) + 2 * (sourceY * 2 / view.backingHeight());
    EXPECT_EQ(pixelAt(shown, width, 1, 1), QUARTERS[quarter]) << "the frame beside the picture";
    ferrix::CIPhoneOSDevice::FerrixGLViewInitialized = false;
}

/// A program that fills what it draws with a colour worked out over many steps, so that each
/// pixel costs the rasterizer some time; 0 when it does not build.
GLuint slowFillProgram()
{
    const char* const vertexSource =
        "attribute vec2 a_position;\n"
        "void main() { gl_Position = vec4(a_position, 0.0, 1.0); }\n";
    const char* const fragmentSource =
        "precision highp float;\n"
        "void main() {\n"
        "  float v = gl_FragCoord.x * 0.001;\n"
        "  for (int i = 0; i < 64; ++i) { v = fract(sin(v * 12.9898 + float(i)) * 43758.5); }\n"
        "  gl_FragColor = vec4(v, 0.5, 0.25, 0.1);\n"
        "}\n";
    const GLuint program = glCreateProgram();
    for (const auto& [type, source] :
         {std::pair{GL_VERTEX_SHADER, vertexSource}, std::pair{GL_FRAGMENT_SHADER, fragmentSource}})
    {
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    glBindAttribLocation(program, 0, "a_position");
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE)
    {
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

TEST(GLViewTest, AHeadlessViewIsAPortraitLayer)
{
    const auto view = platform::GLView::create(smallView(true));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isHeadless());
    EXPECT_EQ(view->getContextAPI(), 2);
    EXPECT_EQ(view->backingWidthPx(), 96);
    EXPECT_EQ(view->backingHeightPx(), 64);
    int width = 0;
    int height = 0;
    view->getDrawableSize(width, height);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 96);
    EXPECT_EQ(view->getScreenScale(), 2.0f);
    view->setContentScaleFactor(1.0f);
    view->getDrawableSize(width, height);
    EXPECT_EQ(width, 32);
    EXPECT_EQ(height, 48);
}

TEST(GLViewTest, RefusesAnEmptyView)
{
    platform::GLViewConfig config;
    config.headless = true;
    config.widthPt = 0;
    EXPECT_EQ(platform::GLView::create(config), nullptr);
}

TEST(GLViewTest, TheTurnUndoesTheEngineDriversTurn)
{
    // The driver at 270 degrees sends the screen's up to the drawable's right: the window's top
    // left corner shows the drawable's top right one, its bottom right the bottom left one.
    int x = 0;
    int y = 0;
    platform::presentedSource(3, 0, 63, 96, 64, 64, 96, x, y);
    EXPECT_EQ(x, 63);
    EXPECT_EQ(y, 95);
    platform::presentedSource(3, 95, 0, 96, 64, 64, 96, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    platform::presentedSource(1, 0, 63, 96, 64, 64, 96, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST(GLViewTest, AHeadlessViewKeepsThePresentedPictureTurned)
{
    const auto view = platform::GLView::create(smallView(true));
    ASSERT_NE(view, nullptr);
    std::vector<std::uint8_t> rgba;
    EXPECT_FALSE(view->readPresentedPixels(rgba)) << "nothing kept yet";
    checkTurns(*view);
}

TEST(GLViewTest, AHeadlessPresentReturnsWithTheFrameDrawn)
{
    // A frame's drawing belongs to its frame: the rasterizer must not still be busy with it, or
    // with frames queued before it, once the frame is presented.
    platform::GLViewConfig config = smallView(true);
    config.widthPt = 256;
    config.heightPt = 256;
    const auto glView = platform::GLView::create(config);
    ASSERT_NE(glView, nullptr);
    const std::unique_ptr<ferrix::IGLLayer> layer = ferrix::createPlatformGLLayer(*glView);
    ferrix::FerrixGLView view;
    view.initWithLayer(layer.get());
    ASSERT_TRUE(view.createFrameBuffer());
    const GLuint program = slowFillProgram();
    ASSERT_NE(program, 0u);
    glUseProgram(program);
    const GLfloat screen[] = {-1.0f, -1.0f, 3.0f, -1.0f, -1.0f, 3.0f};
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, screen);
    glEnableVertexAttribArray(0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const EGLDisplay display = eglGetCurrentDisplay();
    ASSERT_NE(display, EGL_NO_DISPLAY);
    for (int frame = 0; frame < 4; ++frame)
    {
        SCOPED_TRACE(::testing::Message() << "frame " << frame);
        for (int layer = 0; layer < 8; ++layer)
        {
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
        const EGLSync drawn = eglCreateSync(display, EGL_SYNC_FENCE, nullptr);
        ASSERT_NE(drawn, EGL_NO_SYNC);
        view.flush();
        EGLAttrib status = 0;
        EXPECT_TRUE(eglGetSyncAttrib(display, drawn, EGL_SYNC_STATUS, &status));
        EXPECT_EQ(status, EGL_SIGNALED);
        EXPECT_TRUE(eglDestroySync(display, drawn));
    }
    glDisableVertexAttribArray(0);
    glDeleteProgram(program);
    ferrix::CIPhoneOSDevice::FerrixGLViewInitialized = false;
}

TEST(GLViewTest, TheWindowShowsThePresentedPictureTurned)
{
    if (std::getenv("DISPLAY") == nullptr)
    {
        GTEST_SKIP() << "no X display (the window tests run under xvfb-run)";
    }
    const auto view = platform::GLView::create(smallView(false));
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->isHeadless());
    checkTurns(*view);
}

TEST(GLViewTest, AHeadlessViewKeepsAPictureLaidOverTheLastFrame)
{
    const auto view = platform::GLView::create(smallView(true));
    ASSERT_NE(view, nullptr);
    checkOverlay(*view);
}

TEST(GLViewTest, TheWindowShowsAPictureLaidOverTheLastFrame)
{
    if (std::getenv("DISPLAY") == nullptr)
    {
        GTEST_SKIP() << "no X display (the window tests run under xvfb-run)";
    }
    const auto view = platform::GLView::create(smallView(false));
    ASSERT_NE(view, nullptr);
    checkOverlay(*view);
}

}  // namespace
