#include "ferrix/debugger/CDebugger.h"
#include "support/video/GLDriverFixture.h"
#include "video/FrameBufferReadback.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{

using namespace ferrix::video;
using ferrix::core::rect;
using ferrix::core::u32;
using ferrix::core::u8;
using testing_support::GLDriverFixture;

/// The RGB bytes of the image's pixel (x, y), y counted from the top row.
SColor pixelAt(const CImage& image, int x, int y)
{
    const u8* p = image.getData() + y * image.getPitch() + x * 3;
    return SColor(255, p[0], p[1], p[2]);
}

struct ScreenCase
{
    int width;
    int height;
};

TEST(CCommonGLDriverBase_frameTest, ScreenshotOfAClearedFrameIsUprightForAnyWidth)
{
    const SColor top(255, 200, 30, 10);
    const SColor bottom(255, 10, 200, 30);
    // Widths that are and are not multiples of 4: RGB rows of 3 bytes a pixel are padded by
    // GL's default pack alignment unless the read is set up for them.
    for (const ScreenCase c : {ScreenCase{64, 6}, ScreenCase{50, 6}, ScreenCase{33, 5},
                               ScreenCase{7, 4}, ScreenCase{1, 3}})
    {
        GLDriverFixture f(c.width, c.height);
        ASSERT_TRUE(f.ready()) << c.width;
        CCommonGLDriverBase& driver = *f.driver;
        driver.setClearColor(bottom);
        driver.clearBuffers(ECB_COLOR);
        // The upper rows only, in engine coordinates (origin top-left).
        driver.setScissorEnable(true);
        driver.setScissor(rect<int>(0, 0, c.width, c.height / 2));
        driver.setClearColor(top);
        driver.clearBuffers(ECB_COLOR);
        driver.setScissorEnable(false);

        const boost::intrusive_ptr<CImage> image = driver.createScreenShot();
        ASSERT_TRUE(image) << c.width;
        ASSERT_EQ(image->getDimension().width, c.width);
        ASSERT_EQ(image->getDimension().height, c.height);
        EXPECT_EQ(image->getColorFormat(), EPF_R8G8B8);
        EXPECT_EQ(image->getPitch(), static_cast<u32>(c.width) * 3);
        int wrong = 0;
        for (int y = 0; y < c.height; ++y)
        {
            for (int x = 0; x < c.width; ++x)
            {
                wrong += pixelAt(*image, x, y) == (y < c.height / 2 ? top : bottom) ? 0 : 1;
            }
        }
        EXPECT_EQ(wrong, 0) << c.width << " x " << c.height;
    }
}

TEST(CCommonGLDriverBase_frameTest, FrameBufferReadsColourAndDepthTopRowFirst)
{
    const SColor top(255, 200, 30, 10);
    const SColor bottom(255, 10, 200, 30);
    GLDriverFixture f(5, 4);
    ASSERT_TRUE(f.ready());
    CCommonGLDriverBase& driver = *f.driver;
    driver.setClearColor(bottom);
    driver.setClearDepth(0.25f);
    driver.clearBuffers(ECB_COLOR | ECB_DEPTH);
    driver.setScissorEnable(true);
    driver.setScissor(rect<int>(0, 0, 5, 2));
    driver.setClearColor(top);
    driver.setClearDepth(0.75f);
    driver.clearBuffers(ECB_COLOR | ECB_DEPTH);
    driver.setScissorEnable(false);

    std::vector<u8> bytes;
    ferrix::core::dimension2d<u32> size;
    ASSERT_TRUE(readFrameBuffer(driver, false, bytes, size));
    EXPECT_EQ(size, (ferrix::core::dimension2d<u32>(5, 4)));
    ASSERT_EQ(bytes.size(), 5u * 4u * 4u);
    for (u32 y = 0; y < 4; ++y)
    {
        const u8* p = bytes.data() + (y * 5 + 2) * 4;
        EXPECT_EQ(SColor(p[3], p[0], p[1], p[2]), y < 2 ? top : bottom) << "row " << y;
    }
    ASSERT_TRUE(readFrameBuffer(driver, true, bytes, size));
    ASSERT_EQ(bytes.size(), 5u * 4u * 4u);
    for (u32 y = 0; y < 4; ++y)
    {
        float depth = 0.0f;
        std::memcpy(&depth, bytes.data() + (y * 5 + 2) * 4, sizeof(depth));
        EXPECT_NEAR(depth, y < 2 ? 0.75f : 0.25f, 0.01f) << "row " << y;
    }
}

TEST(CCommonGLDriverBase_frameTest, SameViewportTwiceMakesOneGLCall)
{
    GLDriverFixture f(32, 32);
    ASSERT_TRUE(f.ready());
    CCommonGLDriverBase& driver = *f.driver;
    driver.getGLCalls().resetCounts();
    driver.setViewportImpl(rect<int>(0, 0, 16, 8));
    driver.setViewportImpl(rect<int>(0, 0, 16, 8));
    EXPECT_EQ(driver.getGLCalls().getCallCount(detail::EGC_VIEWPORT), 1u);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // GL's origin is the bottom-left corner.
    EXPECT_EQ(viewport[1], 24);
    EXPECT_EQ(viewport[2], 16);
    EXPECT_EQ(viewport[3], 8);
    // Empty viewports never reach GL.
    driver.setViewportImpl(rect<int>(4, 4, 4, 10));
    EXPECT_EQ(driver.getGLCalls().getCallCount(detail::EGC_VIEWPORT), 1u);
}

TEST(CCommonGLDriverBase_frameTest, ClearingDepthWithTheMaskOffLeavesTheMaskOff)
{
    GLDriverFixture f(8, 8);
    ASSERT_TRUE(f.ready());
    CCommonGLDriverBase& driver = *f.driver;
    driver.setDepthMask(false);
    driver.setStencilMask(0x0F);
    driver.getGLCalls().resetCounts();
    driver.clearBuffers(ECB_DEPTH | ECB_STENCIL);
    EXPECT_EQ(driver.getGLCalls().getCallCount(detail::EGC_CLEAR), 1u);
    GLboolean depthMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_EQ(depthMask, GL_FALSE);
    GLint stencilMask = 0;
    glGetIntegerv(GL_STENCIL_WRITEMASK, &stencilMask);
    EXPECT_EQ(stencilMask & 0xFF, 0x0F);
    EXPECT_FALSE(driver.getDepthMask());
}

TEST(CCommonGLDriverBase_frameTest, ClearsStayInsideAFramebufferThatCoversPartOfTheSurface)
{
    GLDriverFixture f(16, 8);
    ASSERT_TRUE(f.ready());
    CCommonGLDriverBase& driver = *f.driver;
    const SColor outside(255, 0, 0, 255);
    const SColor inside(255, 255, 0, 0);
    driver.setClearColor(outside);
    driver.clearBuffers(ECB_COLOR);
    // The framebuffer keeps the left 12 of the surface's 16 columns.
    auto* framebuffer =
        static_cast<IVideoDriver::IFramebuffer*>(driver.getRenderTargetStack().front().get());
    framebuffer->resize({12, 8});
    framebuffer->RightMargin = 4;
    framebuffer->setViewport(rect<int>(0, 0, 12, 8));
    driver.setClearColor(inside);
    driver.clearBuffers(ECB_COLOR);

    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_EQ(driver.getScissor(), rect<int>());
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(f.context->readPixels(rgba));
    const auto redAt = [&](int x) { return rgba[static_cast<std::size_t>(x) * 4]; };
    EXPECT_EQ(redAt(2), 255);
    EXPECT_EQ(redAt(11), 255);
    EXPECT_EQ(redAt(12), 0);
    EXPECT_EQ(redAt(15), 0);
}

TEST(CCommonGLDriverBase_frameTest, TwoDModeSetsAPixelProjectionAndRestoresTheTransforms)
{
    GLDriverFixture f(40, 20);
    ASSERT_TRUE(f.ready());
    CCommonGLDriverBase& driver = *f.driver;
    ferrix::core::matrix4 world;
    world[12] = 5.0f;
    driver.setTransform(ETS_WORLD, world);

    ASSERT_TRUE(driver.beginScene2D());
    EXPECT_EQ(driver.getSceneMode(), static_cast<u32>(ESM_2D));
    EXPECT_NE(driver.getOptions() & EDO_DYNAMIC_BATCHING, 0u);
    const ferrix::core::matrix4& projection = driver.getTransform(ETS_PROJECTION);
    EXPECT_FLOAT_EQ(projection[0], 2.0f / 40.0f);
    EXPECT_FLOAT_EQ(projection[5], -2.0f / 20.0f);
    EXPECT_EQ(driver.getTransform(ETS_WORLD)[12], 0.0f);
    const SColor white(255, 255, 255, 255);
    const SColor colors[4] = {white, white, white, white};
    driver.drawQuads(rect<int>(0, 0, 10, 10), ferrix::core::rect<float>(0, 0, 1, 1), colors);
    driver.flush();
    EXPECT_EQ(f.driver->draws, 1);

    ASSERT_TRUE(driver.endScene2D());
    EXPECT_EQ(driver.getSceneMode(), static_cast<u32>(ESM_3D));
    EXPECT_EQ(driver.getOptions() & EDO_DYNAMIC_BATCHING, 0u);
    EXPECT_EQ(driver.getTransform(ETS_WORLD)[12], 5.0f);
    EXPECT_TRUE(driver.getTransform(ETS_PROJECTION).isIdentity());
}

TEST(CCommonGLDriverBase_frameTest, VisualisationModesOneAndTwoKeepTheColourOnClear)
{
    GLDriverFixture f(4, 4);
    ASSERT_TRUE(f.ready());
    CCommonGLDriverBase& driver = *f.driver;
    ferrix::debugger::CDebugger debugger;
    debugger.init(nullptr);
    struct Case
    {
        u32 mode;
        bool colourCleared;
    };
    const Case cases[] = {{0, true}, {1, false}, {2, false}, {3, true}};
    for (const Case& c : cases)
    {
        debugger.getRenderOptions().RenderMode = 0;
        driver.setClearColor(SColor(255, 255, 0, 0));
        driver.clearBuffers(ECB_COLOR);
        debugger.getRenderOptions().RenderMode = c.mode;
        driver.setClearColor(SColor(255, 0, 0, 255));
        driver.getGLCalls().resetCounts();
        driver.clearBuffers(ECB_COLOR);
        std::vector<std::uint8_t> rgba;
        ASSERT_TRUE(f.context->readPixels(rgba));
        EXPECT_EQ(rgba[0], c.colourCleared ? 0 : 255) << c.mode;
        EXPECT_EQ(driver.getGLCalls().getCallCount(detail::EGC_CLEAR), c.colourCleared ? 1u : 0u)
            << c.mode;
        // The other buffers are still cleared.
        driver.getGLCalls().resetCounts();
        driver.clearBuffers(ECB_COLOR | ECB_DEPTH);
        EXPECT_EQ(driver.getGLCalls().getCallCount(detail::EGC_CLEAR), 1u) << c.mode;
    }
}

TEST(CCommonGLDriverBase_frameTest, OnePixelViewportOptionCutsEveryViewport)
{
    GLDriverFixture f(32, 32);
    ASSERT_TRUE(f.ready());
    CCommonGLDriverBase& driver = *f.driver;
    ferrix::debugger::CDebugger debugger;
    debugger.init(nullptr);
    debugger.getRenderOptions().OnePixelViewport = 1;
    driver.setViewportImpl(rect<int>(4, 2, 20, 10));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 4);
    EXPECT_EQ(viewport[1], 29);
    EXPECT_EQ(viewport[2], 1);
    EXPECT_EQ(viewport[3], 1);
    debugger.getRenderOptions().OnePixelViewport = 0;
    driver.setViewportImpl(rect<int>(4, 2, 20, 10));
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 16);
    EXPECT_EQ(viewport[3], 8);
}

TEST(CCommonGLDriverBase_frameTest, CapturingTheFramebufferIsNotOffered)
{
    GLDriverFixture f(4, 4);
    ASSERT_TRUE(f.ready());
    EXPECT_FALSE(f.driver->captureFramebufferImpl(nullptr, {0, 0}, rect<int>(0, 0, 4, 4), 0,
                                                  ETCMF_POSITIVE_X, false));
}

}  // namespace
