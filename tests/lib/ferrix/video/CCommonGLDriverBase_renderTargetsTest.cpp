#include "support/CapturingLogger.h"
#include "support/video/GLDriverFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace ferrix::video;
using ferrix::core::dimension2d;
using ferrix::video::detail::E_GL_CALL;
using testing_support::CapturingLogger;
using testing_support::GLDriverFixture;
using GLRenderTarget = CCommonGLDriverBase::CRenderTarget;

constexpr int SCREEN_PX = 32;

/// A driver on an OpenGL ES context of the parameter's major version (2 or 1).
class CCommonGLDriverBase_renderTargetsTest : public ::testing::TestWithParam<int>
{
protected:
    CCommonGLDriverBase_renderTargetsTest() : fixture(SCREEN_PX, SCREEN_PX, GetParam()) {}
    void SetUp() override { ASSERT_TRUE(fixture.ready()); }

    boost::intrusive_ptr<IRenderBuffer> renderBuffer(E_PIXEL_FORMAT format)
    {
        return fixture.driver->createRenderBuffer(dimension2d<int>(16, 8), format);
    }
    boost::intrusive_ptr<GLRenderTarget> target()
    {
        return boost::static_pointer_cast<GLRenderTarget>(
            fixture.driver->createMultipleRenderTarget());
    }
    ferrix::core::u32 calls(E_GL_CALL call)
    {
        return fixture.driver->getGLCalls().getCallCount(call);
    }
    static GLint integer(GLenum name)
    {
        GLint values[4] = {-1, -1, -1, -1};
        glGetIntegerv(name, values);
        return values[0];
    }
    /// A 16 x 8 R8G8B8A8 texture without client data.
    boost::intrusive_ptr<ITexture> colourTexture()
    {
        STextureDesc desc;
        desc.PixelFormat = EPF_R8G8B8A8;
        desc.Width = 16;
        desc.Height = 8;
        desc.IsRenderTarget = true;
        return fixture.driver->createTextureImpl("target", desc);
    }
    /// The colour of the 16 x 8 pixels of the bound framebuffer when they all agree, else
    /// empty.
    static std::vector<GLubyte> pixelsOfBound()
    {
        std::vector<GLubyte> pixels(16 * 8 * 4, 0);
        glReadPixels(0, 0, 16, 8, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        for (std::size_t i = 4; i < pixels.size(); ++i)
        {
            if (pixels[i] != pixels[i % 4])
            {
                return {};
            }
        }
        return std::vector<GLubyte>(pixels.begin(), pixels.begin() + 4);
    }
    static std::vector<std::string> errors(const CapturingLogger& logger)
    {
        std::vector<std::string> texts;
        for (const CapturingLogger::Line& line : logger.lines)
        {
            if (line.level == ferrix::ELL_ERROR)
            {
                texts.push_back(line.text);
            }
        }
        return texts;
    }

    GLDriverFixture fixture;
};

TEST_P(CCommonGLDriverBase_renderTargetsTest, RenderBufferFormatsFollowThePixelFormatTable)
{
    CapturingLogger logger;
    EXPECT_FALSE(renderBuffer(EPF_UNKNOWN));
    EXPECT_EQ(errors(logger),
              std::vector<std::string>{"Render buffer format not supported: unknown"});

    // Whatever the context offers, a substitute is announced and used.
    for (const E_PIXEL_FORMAT format : {EPF_R8G8B8A8, EPF_R5G6B5, EPF_DEPTH16, EPF_STENCIL1})
    {
        logger.lines.clear();
        const ferrix::core::u32 chosen = fixture.driver->getPixelFormat(format).RenderTargetFormat;
        const boost::intrusive_ptr<IRenderBuffer> buffer = renderBuffer(format);
        if (chosen == EPF_UNKNOWN)
        {
            EXPECT_FALSE(buffer);
            continue;
        }
        ASSERT_TRUE(buffer);
        EXPECT_EQ(static_cast<ferrix::core::u32>(buffer->getPixelFormat()), chosen);
        if (chosen == static_cast<ferrix::core::u32>(format))
        {
            EXPECT_TRUE(logger.lines.empty());
        }
        else
        {
            EXPECT_EQ(errors(logger),
                      std::vector<std::string>{std::string("Render buffer format not supported: "
                                                           "using ") +
                                               getPixelFormatName(chosen) + " instead of " +
                                               getPixelFormatName(format)});
        }
    }
}

TEST_P(CCommonGLDriverBase_renderTargetsTest, RenderBuffersAreListedByTheDriverWhileTheyLive)
{
    boost::intrusive_ptr<IRenderBuffer> depth = renderBuffer(EPF_DEPTH16);
    ASSERT_TRUE(depth);
    const auto& list = fixture.driver->getRenderBuffers();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], depth.get());
    depth.reset();
    EXPECT_TRUE(list.empty());
}

TEST_P(CCommonGLDriverBase_renderTargetsTest, ATargetWithColourAndDepthBuffersIsDrawnIntoAndPopped)
{
    const boost::intrusive_ptr<GLRenderTarget> rt = target();
    ASSERT_TRUE(rt->addTarget(IRenderTarget::EAT_COLOR, renderBuffer(EPF_R8G8B8A8)));
    ASSERT_TRUE(rt->addTarget(IRenderTarget::EAT_DEPTH, renderBuffer(EPF_DEPTH16)));
    CapturingLogger logger;

    fixture.driver->pushRenderTarget(rt);
    EXPECT_NE(rt->getGLName(), 0u);
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(rt->getGLName()));
    EXPECT_EQ(fixture.driver->getGLCalls().checkFramebufferStatus(GL_FRAMEBUFFER),
              static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    EXPECT_FALSE(rt->isDirty());
    EXPECT_TRUE(fixture.driver->getFlip());
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{0, 0, 16, 8}));

    fixture.driver->setClearColor(SColor(255, 0, 255, 0));
    fixture.driver->clearBuffers(ECB_COLOR | ECB_DEPTH);
    EXPECT_EQ(pixelsOfBound(), (std::vector<GLubyte>{0, 255, 0, 255}));

    // Popping returns to the screen's framebuffer, its viewport and an unflipped projection;
    // the screen kept its own pixels.
    EXPECT_EQ(fixture.driver->popRenderTarget(), rt);
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(fixture.context->framebuffer()));
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4),
              (std::vector<GLint>{0, 0, SCREEN_PX, SCREEN_PX}));
    EXPECT_FALSE(fixture.driver->getFlip());
    std::vector<std::uint8_t> screen;
    ASSERT_TRUE(fixture.context->readPixels(screen));
    EXPECT_NE(screen[1], 255);
    EXPECT_TRUE(errors(logger).empty());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(CCommonGLDriverBase_renderTargetsTest, TheFramebufferIsBuiltOnceAndAgainAfterAChange)
{
    const boost::intrusive_ptr<GLRenderTarget> rt = target();
    ASSERT_TRUE(rt->addTarget(IRenderTarget::EAT_COLOR, renderBuffer(EPF_R5G6B5)));
    ASSERT_TRUE(rt->addTarget(IRenderTarget::EAT_DEPTH, renderBuffer(EPF_DEPTH16)));
    fixture.driver->getGLCalls().resetCounts();
    fixture.driver->pushRenderTarget(rt);
    fixture.driver->popRenderTarget();
    EXPECT_EQ(calls(detail::EGC_GEN_FRAMEBUFFERS), 1u);
    EXPECT_EQ(calls(detail::EGC_GEN_RENDERBUFFERS), 2u);
    EXPECT_EQ(calls(detail::EGC_RENDERBUFFER_STORAGE), 2u);
    EXPECT_EQ(calls(detail::EGC_CHECK_FRAMEBUFFER_STATUS), 1u);

    fixture.driver->getGLCalls().resetCounts();
    fixture.driver->pushRenderTarget(rt);
    fixture.driver->popRenderTarget();
    EXPECT_EQ(calls(detail::EGC_FRAMEBUFFER_RENDERBUFFER), 0u);
    EXPECT_EQ(calls(detail::EGC_CHECK_FRAMEBUFFER_STATUS), 0u);
    EXPECT_EQ(calls(detail::EGC_BIND_FRAMEBUFFER), 2u);

    // A new depth object: the next bind rebuilds, making only the new render buffer.
    ASSERT_TRUE(rt->setTarget(IRenderTarget::EAT_DEPTH, renderBuffer(EPF_DEPTH16), 0));
    fixture.driver->getGLCalls().resetCounts();
    CapturingLogger logger;
    fixture.driver->pushRenderTarget(rt);
    EXPECT_EQ(calls(detail::EGC_GEN_FRAMEBUFFERS), 0u);
    EXPECT_EQ(calls(detail::EGC_GEN_RENDERBUFFERS), 1u);
    EXPECT_EQ(calls(detail::EGC_CHECK_FRAMEBUFFER_STATUS), 1u);
    EXPECT_EQ(fixture.driver->getGLCalls().checkFramebufferStatus(GL_FRAMEBUFFER),
              static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    fixture.driver->popRenderTarget();
    EXPECT_TRUE(errors(logger).empty());
}

TEST_P(CCommonGLDriverBase_renderTargetsTest, AnIncompleteFramebufferIsReported)
{
    const boost::intrusive_ptr<GLRenderTarget> rt = target();
    CapturingLogger logger;
    fixture.driver->pushRenderTarget(rt);
    fixture.driver->popRenderTarget();
    EXPECT_EQ(errors(logger), std::vector<std::string>{"Some attachments are missing"});
    EXPECT_FALSE(rt->isDirty());
}

TEST_P(CCommonGLDriverBase_renderTargetsTest, DestroyingTargetsAndBuffersDeletesTheirGLObjects)
{
    boost::intrusive_ptr<GLRenderTarget> rt = target();
    ASSERT_TRUE(rt->addTarget(IRenderTarget::EAT_COLOR, renderBuffer(EPF_R5G6B5)));
    fixture.driver->pushRenderTarget(rt);
    fixture.driver->popRenderTarget();
    fixture.driver->getGLCalls().resetCounts();
    rt.reset();
    EXPECT_EQ(calls(detail::EGC_DELETE_FRAMEBUFFERS), 1u);
    EXPECT_EQ(calls(detail::EGC_DELETE_RENDERBUFFERS), 1u);
    EXPECT_TRUE(fixture.driver->getRenderBuffers().empty());
}

TEST_P(CCommonGLDriverBase_renderTargetsTest, ATextureTargetNeedsItsOwnRenderTargetFormat)
{
    STextureDesc desc;
    desc.PixelFormat = EPF_L8;
    desc.Width = 8;
    desc.Height = 8;
    const boost::intrusive_ptr<ITexture> texture = fixture.driver->createTextureImpl("l8", desc);
    CapturingLogger logger;
    EXPECT_FALSE(fixture.driver->createRenderTarget(texture, 0));
    const std::string suggested =
        getPixelFormatName(fixture.driver->getPixelFormat(EPF_L8).RenderTargetFormat);
    EXPECT_EQ(errors(logger),
              std::vector<std::string>{"Texture has an unsupported render target pixel format: "
                                       "L8 (" +
                                       suggested + " is suggested instead)"});
}

TEST_P(CCommonGLDriverBase_renderTargetsTest, ATextureTargetIsDrawnIntoThroughItsFramebuffer)
{
    const boost::intrusive_ptr<ITexture> texture = colourTexture();
    const boost::intrusive_ptr<IRenderTarget> rt = fixture.driver->createRenderTarget(texture, 0);
    ASSERT_TRUE(rt);
    CapturingLogger logger;
    fixture.driver->pushRenderTarget(rt);
    const auto* glTexture = dynamic_cast<const CCommonGLDriverBase::CTextureBase*>(texture.get());
    ASSERT_NE(glTexture, nullptr);
    EXPECT_NE(glTexture->getGLName(), 0u);
    EXPECT_EQ(fixture.driver->getGLCalls().checkFramebufferStatus(GL_FRAMEBUFFER),
              static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    fixture.driver->setClearColor(SColor(255, 0, 255, 0));
    fixture.driver->clearBuffers(ECB_COLOR);
    EXPECT_EQ(pixelsOfBound(), (std::vector<GLubyte>{0, 255, 0, 255}));
    fixture.driver->popRenderTarget();
    EXPECT_TRUE(errors(logger).empty());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(CCommonGLDriverBase_renderTargetsTest,
       WithoutFramebufferObjectsTheFrameIsCopiedIntoTheTexture)
{
    fixture.driver->setFeatures(fixture.driver->getFeatures() & ~EGDF_FRAMEBUFFER_OBJECT);
    const boost::intrusive_ptr<ITexture> texture = colourTexture();
    const boost::intrusive_ptr<IRenderTarget> rt = fixture.driver->createRenderTarget(texture, 0);
    ASSERT_TRUE(rt);
    CapturingLogger logger;
    fixture.driver->pushRenderTarget(rt);
    fixture.driver->setClearColor(SColor(255, 0, 255, 0));
    fixture.driver->clearBuffers(ECB_COLOR);
    fixture.driver->setClearColor(SColor(255, 0, 0, 255));
    fixture.driver->popRenderTarget();
    EXPECT_FALSE(fixture.driver->getFlip());

    // The screen was cleared when it became the target again.
    std::vector<std::uint8_t> screen;
    ASSERT_TRUE(fixture.context->readPixels(screen));
    EXPECT_EQ(std::vector<std::uint8_t>(screen.begin(), screen.begin() + 4),
              (std::vector<std::uint8_t>{0, 0, 255, 255}));
    // The texture holds what was drawn while the target was bound.
    const auto* glTexture = dynamic_cast<const CCommonGLDriverBase::CTextureBase*>(texture.get());
    ASSERT_NE(glTexture, nullptr);
    ASSERT_NE(glTexture->getGLName(), 0u);
    detail::COpenGLCalls& gl = fixture.driver->getGLCalls();
    const GLuint reader = gl.genFramebuffer();
    gl.bindFramebuffer(GL_FRAMEBUFFER, reader);
    gl.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                            glTexture->getGLName(), 0);
    EXPECT_EQ(pixelsOfBound(), (std::vector<GLubyte>{0, 255, 0, 255}));
    gl.bindFramebuffer(GL_FRAMEBUFFER, fixture.context->framebuffer());
    gl.deleteFramebuffer(reader);
    EXPECT_TRUE(errors(logger).empty());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Apis, CCommonGLDriverBase_renderTargetsTest, ::testing::Values(2, 1),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return info.param == 2 ? "ES2" : "ES1"; });

}  // namespace
