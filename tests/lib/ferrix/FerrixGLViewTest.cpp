#include "ferrix/FerrixGLView.h"

#include "ferrix/CIPhoneOSDevice.h"
#include "ferrix/IGLLayer.h"

#include "platform/HeadlessGLContext.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace
{

/// A portrait layer of 32 × 48 points over a headless ES 2.0 context; it records what is
/// presented and reads the presented colour back.
class HeadlessLayer : public ferrix::IGLLayer
{
public:
    explicit HeadlessLayer(float screenScale)
        : context(platform::HeadlessGLContext::create(2, 64, 96)), screenScale(screenScale)
    {
    }

    int getContextAPI() const override { return context != nullptr ? 2 : 0; }
    bool setCurrentContext() override { return true; }
    void* getProcAddress(const char* name) const override
    {
        return platform::HeadlessGLContext::getProcAddress(name);
    }
    float getScreenScale() const override { return screenScale; }
    void setContentScaleFactor(float scale) override { contentScale = scale; }
    void getDrawableSize(int& widthPx, int& heightPx) const override
    {
        widthPx = static_cast<int>(32.0f * contentScale);
        heightPx = static_cast<int>(48.0f * contentScale);
    }
    bool presentRenderbuffer(unsigned int renderbuffer) override
    {
        presented.push_back(renderbuffer);
        GLint bound = 0;
        glGetIntegerv(GL_RENDERBUFFER_BINDING, &bound);
        boundAtPresent = static_cast<unsigned int>(bound);
        // The presented colour, read through a framebuffer holding only that renderbuffer.
        GLuint reader = 0;
        glGenFramebuffers(1, &reader);
        glBindFramebuffer(GL_FRAMEBUFFER, reader);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  renderbuffer);
        presentedPixel.assign(4, 0);
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, presentedPixel.data());
        glDeleteFramebuffers(1, &reader);
        return true;
    }

    std::unique_ptr<platform::HeadlessGLContext> context;
    float screenScale;
    float contentScale = 1.0f;
    std::vector<unsigned int> presented;
    unsigned int boundAtPresent = 0;
    std::vector<std::uint8_t> presentedPixel;
};

GLint renderbufferParameter(GLuint renderbuffer, GLenum name)
{
    if (renderbuffer == 0)
    {
        return 0;
    }
    GLint value = 0;
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, name, &value);
    return value;
}

GLint boundFramebuffer()
{
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    return bound;
}

class FerrixGLViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ferrix::CIPhoneOSDevice::FerrixGLViewInitialized = false;
        layer = std::make_unique<HeadlessLayer>(2.0f);
        ASSERT_NE(layer->context, nullptr);
        view = std::make_unique<ferrix::FerrixGLView>();
        view->initWithLayer(layer.get());
        view->setScreenScaleFactor(2.0f);
    }
    void TearDown() override
    {
        view.reset();
        layer.reset();
        ferrix::CIPhoneOSDevice::FerrixGLViewInitialized = false;
    }

    std::unique_ptr<HeadlessLayer> layer;
    std::unique_ptr<ferrix::FerrixGLView> view;
};

TEST_F(FerrixGLViewTest, InitialisationAnnouncesTheViewAndReadsTheContext)
{
    EXPECT_EQ(ferrix::FerrixGLView::FerrixViewInstance(), view.get());
    EXPECT_TRUE(ferrix::CIPhoneOSDevice::FerrixGLViewInitialized);
    EXPECT_TRUE(view->isStencil8Supported()) << "an ES 2.0 context always has 8-bit stencil";
    EXPECT_EQ(view->backingWidth(), 0);
    EXPECT_EQ(view->getViewFramebuffer(), 0u);
    view.reset();
    EXPECT_EQ(ferrix::FerrixGLView::FerrixViewInstance(), nullptr);
}

TEST_F(FerrixGLViewTest, TheFramebufferTakesTheLayersSizeAndStaysBound)
{
    ASSERT_TRUE(view->createFrameBuffer());
    EXPECT_EQ(view->backingWidth(), 64);
    EXPECT_EQ(view->backingHeight(), 96);
    EXPECT_EQ(boundFramebuffer(), static_cast<GLint>(view->getViewFramebuffer()));
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    EXPECT_EQ(renderbufferParameter(view->getViewRenderbuffer(), GL_RENDERBUFFER_ALPHA_SIZE), 8);
    EXPECT_EQ(view->getResolveFramebuffer(), 0u);
}

TEST_F(FerrixGLViewTest, DepthAndStencilFollowTheRequestsAndTheExtensions)
{
    struct Case
    {
        int depthBits;
        int stencilBits;
        int screenBits;
        bool packed;    // one renderbuffer is depth and stencil
        int depthSize;  // bits of the depth buffer
        bool stencil;   // an 8-bit stencil buffer exists
        int alphaSize;  // bits of alpha in the colour buffer
    };
    const bool packed = view->isPackedDepth24Stencil8Supported();
    const int depth24 = view->isDepth24Supported() ? 24 : 16;
    const Case cases[] = {
        {24, 8, 32, packed, packed ? 24 : depth24, true, 8},
        {24, 16, 32, false, depth24, true, 8},
        {24, 0, 16, false, depth24, false, 0},
        {16, 8, 32, false, 16, true, 8},
        {0, 0, 32, false, 16, false, 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "depth " << c.depthBits << " stencil " << c.stencilBits
                                          << " colour " << c.screenBits);
        view->destroyFrameBuffer();
        view->setRequestedDepthBits(c.depthBits);
        view->setRequestedStencilBits(c.stencilBits);
        view->setRequestedScreenBits(c.screenBits);
        if (!view->createFrameBuffer())
        {
            // Some drivers cannot combine separate depth and stencil buffers: the incomplete
            // framebuffer leaves no object behind.
            EXPECT_TRUE(c.stencil && !c.packed);
            EXPECT_EQ(view->getViewFramebuffer(), 0u);
            EXPECT_EQ(view->getViewRenderbuffer(), 0u);
            EXPECT_EQ(view->getDepthRenderbuffer(), 0u);
            EXPECT_EQ(view->getStencilRenderbuffer(), 0u);
            continue;
        }
        EXPECT_NE(view->getDepthRenderbuffer(), 0u);
        EXPECT_EQ(renderbufferParameter(view->getDepthRenderbuffer(), GL_RENDERBUFFER_DEPTH_SIZE),
                  c.depthSize);
        const GLint packedStencil =
            renderbufferParameter(view->getDepthRenderbuffer(), GL_RENDERBUFFER_STENCIL_SIZE);
        EXPECT_EQ(packedStencil > 0, c.packed);
        EXPECT_EQ(view->getStencilRenderbuffer() != 0, c.stencil && !c.packed);
        EXPECT_EQ(renderbufferParameter(view->getViewRenderbuffer(), GL_RENDERBUFFER_ALPHA_SIZE),
                  c.alphaSize);
    }
}

TEST_F(FerrixGLViewTest, TheScaleIsAtMostTheScreens)
{
    layer->screenScale = 1.0f;
    view->setScreenScaleFactor(2.0f);
    ASSERT_TRUE(view->createFrameBuffer());
    EXPECT_EQ(view->getScreenScaleFactor(), 1.0f);
    EXPECT_EQ(view->backingWidth(), 32);
    EXPECT_EQ(view->backingHeight(), 48);
}

TEST_F(FerrixGLViewTest, RecreatingReleasesTheOldObjects)
{
    ASSERT_TRUE(view->createFrameBuffer());
    const GLuint oldFramebuffer = view->getViewFramebuffer();
    const GLuint oldColour = view->getViewRenderbuffer();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(view->createFrameBuffer());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Warning, recreating a framebuffer that already exists, possible memory leak.");
    EXPECT_EQ(glIsFramebuffer(oldFramebuffer), GL_FALSE);
    EXPECT_EQ(glIsRenderbuffer(oldColour), GL_FALSE);
    view->destroyFrameBuffer();
    EXPECT_EQ(view->getViewFramebuffer(), 0u);
    EXPECT_EQ(view->getDepthRenderbuffer(), 0u);
    EXPECT_EQ(view->backingWidth(), 64) << "the backing size is kept";
}

TEST_F(FerrixGLViewTest, FlushPresentsTheColourBufferAndBindsTheFramebufferAgain)
{
    ASSERT_TRUE(view->createFrameBuffer());
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    view->flush();
    ASSERT_EQ(layer->presented, std::vector<unsigned int>{view->getViewRenderbuffer()});
    EXPECT_EQ(layer->boundAtPresent, view->getViewRenderbuffer());
    EXPECT_EQ(layer->presentedPixel, (std::vector<std::uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(boundFramebuffer(), static_cast<GLint>(view->getViewFramebuffer()));
}

TEST_F(FerrixGLViewTest, MultisamplingResolvesIntoTheLayersBufferWhenPresenting)
{
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES_EXT, &maxSamples);
    glGetError();
    view->setActivateMSAA(true);
    view->setDesiredMSAA(0);
    ASSERT_TRUE(view->createFrameBuffer());
    EXPECT_EQ(view->getResolveFramebuffer(), 0u) << "no samples asked: single-sampled";
    view->destroyFrameBuffer();

    view->setDesiredMSAA(64);
    ASSERT_TRUE(view->createFrameBuffer());
    if (view->getResolveFramebuffer() == 0)
    {
        GTEST_SKIP() << "this context offers no multisampling";
    }
    EXPECT_EQ(renderbufferParameter(view->getViewRenderbuffer(), GL_RENDERBUFFER_SAMPLES_EXT),
              maxSamples)
        << "more samples than offered: the maximum";
    EXPECT_EQ(view->backingWidth(), 64);
    EXPECT_EQ(boundFramebuffer(), static_cast<GLint>(view->getViewFramebuffer()));
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    view->flush();
    ASSERT_EQ(layer->presented, std::vector<unsigned int>{view->getResolveColorbuffer()});
    EXPECT_EQ(layer->presentedPixel, (std::vector<std::uint8_t>{0, 0, 255, 255}));
}

TEST(FerrixGLViewNoContextTest, AViewWithoutContextIsAnnouncedButMakesNoFramebuffer)
{
    ferrix::CIPhoneOSDevice::FerrixGLViewInitialized = false;
    ferrix::FerrixGLView view;
    EXPECT_EQ(ferrix::FerrixGLView::FerrixViewInstance(), nullptr);
    view.initWithLayer(nullptr);
    EXPECT_EQ(ferrix::FerrixGLView::FerrixViewInstance(), &view);
    EXPECT_TRUE(ferrix::CIPhoneOSDevice::FerrixGLViewInitialized);
    EXPECT_FALSE(view.createFrameBuffer());
    view.flush();
    EXPECT_EQ(view.backingWidth(), 0);
    ferrix::CIPhoneOSDevice::FerrixGLViewInitialized = false;
}

}  // namespace
