#include "video/COpenGLES2Driver.h"

#include "ferrix/CIPhoneOSDevice.h"
#include "ferrix/FerrixGLView.h"
#include "ferrix/SCreationParameters.h"
#include "ferrix/debugger/CDebugger.h"
#include "ferrix/video/C2DDriver.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/CMaterialRendererManager.h"
#include "ferrix/video/CTextureManager.h"
#include "support/video/ES2DriverFixture.h"
#include "support/video/RecordingHeadlessView.h"

#include "platform/HeadlessGLContext.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace ferrix;
using namespace ferrix::video;
using testing_support::ES2DriverFixture;

namespace
{

/// Pixel (x, y), top row first, of an R8G8B8 screenshot.
SColor pixelAt(const CImage& image, core::s32 x, core::s32 y)
{
    const core::u8* p = image.getData() + static_cast<std::size_t>(y) * image.getPitch() +
                        static_cast<std::size_t>(x) * 3;
    return SColor(255, p[0], p[1], p[2]);
}

}  // namespace

TEST(COpenGLES2DriverTest, FactoryRefusesAnOpenGLES11Context)
{
    auto context = platform::HeadlessGLContext::create(1, 16, 16);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(createOpenGLES2Driver(nullptr, {16, 16}, false), nullptr);
}

TEST(COpenGLES2DriverTest, DeviceMakesTheDriverAndPresentsThroughTheView)
{
    testing_support::HeadlessDevice headless(2, 48, 32);
    ASSERT_EQ(FerrixGLView::FerrixViewInstance(), &headless.view);
    ASSERT_NE(headless.device, nullptr);
    auto& view = headless.view;
    auto& device = headless.device;
    IVideoDriver* driver = device->getVideoDriver();
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->getDriverType(), EDT_OGLES2);
    EXPECT_EQ(device->getCreationParameters().WindowSize, (core::dimension2d<core::s32>(48, 32)));
    EXPECT_EQ(view.calls, (std::vector<std::string>{"create"}));

    auto& gl = static_cast<COpenGLES2Driver*>(driver)->getGLCalls();
    gl.resetCounts();
    EXPECT_TRUE(driver->swapBuffers(ECB_COLOR));
    EXPECT_EQ(view.calls.back(), "flush");
    EXPECT_EQ(gl.getCallCount(detail::EGC_CLEAR), 1u);

    // The debugger can skip the swap: neither present nor clear.
    ASSERT_NE(debugger::CDebugger::RenderOptions, nullptr);
    debugger::CDebugger::RenderOptions->SkipSwap = true;
    view.calls.clear();
    gl.resetCounts();
    EXPECT_TRUE(driver->swapBuffers(ECB_COLOR));
    debugger::CDebugger::RenderOptions->SkipSwap = false;
    EXPECT_TRUE(view.calls.empty());
    EXPECT_EQ(gl.getCallCount(detail::EGC_CLEAR), 0u);
}

TEST(COpenGLES2DriverTest, BuiltInRenderersDrawWithGLSLShadersAndTheirNamedState)
{
    ES2DriverFixture gl;
    ASSERT_TRUE(gl.ready());
    CMaterialRendererManager& manager = *gl.driver->getMaterialRendererManager();
    struct Case
    {
        E_MATERIAL_TYPE type;
        bool blend;
        bool depth;
        bool cull;
        bool textured;
    };
    const Case cases[] = {
        {EMT_UNLIT_NON_TEXTURED_BLEND_NO_DEPTH, true, false, true, false},
        {EMT_UNLIT_TEXTURED_BLEND_NO_DEPTH, true, false, true, true},
        {EMT_UNLIT_TEXTURED_BLEND_TEXTURE_ALPHA_NO_CULLING_NO_DEPTH, true, false, false, true},
        {EMT_UNLIT_NON_TEXTURED, false, true, true, false},
    };
    using State = detail::renderpass::SRenderState;
    for (const Case& c : cases)
    {
        CMaterialRenderer* renderer = manager.getRenderer(manager.createMaterialRenderer(c.type));
        ASSERT_NE(renderer, nullptr) << c.type;
        const SRenderPass& pass = *renderer->getRenderPass(0, 0);
        ASSERT_NE(pass.Shader, nullptr) << c.type;
        EXPECT_NE(static_cast<const CGLSLShader&>(*pass.Shader).getProgram(), 0u);
        EXPECT_EQ(pass.RenderState.has(State::EF_BLEND), c.blend) << c.type;
        EXPECT_EQ(pass.RenderState.has(State::EF_DEPTH_TEST), c.depth) << c.type;
        EXPECT_EQ(pass.RenderState.has(State::EF_CULL_FACE), c.cull) << c.type;
        EXPECT_EQ(pass.Bindings.size(), c.textured ? 1u : 0u) << c.type;
    }
    // The two textured types share one program.
    EXPECT_EQ(
        manager.getRenderer(manager.createMaterialRenderer(EMT_UNLIT_TEXTURED_BLEND_NO_DEPTH))
            ->getRenderPass(0, 0)
            ->Shader,
        manager
            .getRenderer(manager.createMaterialRenderer(
                EMT_UNLIT_TEXTURED_BLEND_TEXTURE_ALPHA_NO_CULLING_NO_DEPTH))
            ->getRenderPass(0, 0)
            ->Shader);
}

TEST(COpenGLES2DriverTest, TwoDImageReachesTheScreenshot)
{
    ES2DriverFixture gl(32, 32);
    ASSERT_TRUE(gl.ready());
    COpenGLES2Driver& driver = *gl.driver;
    // A 4 x 4 texture: red, green, blue and white quadrants.
    const boost::intrusive_ptr<CImage> image =
        new (memory::EMH_DEFAULT) CImage(EPF_R8G8B8A8, core::dimension2d<core::s32>(4, 4));
    const core::u8 quadrants[4][4] = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    for (core::s32 y = 0; y < 4; ++y)
    {
        for (core::s32 x = 0; x < 4; ++x)
        {
            const core::u8* color = quadrants[(y / 2) * 2 + x / 2];
            std::memcpy(image->getData() + y * image->getPitch() + x * 4, color, 4);
        }
    }
    const boost::intrusive_ptr<ITexture> texture =
        driver.getTextureManager()->addTexture("quadrants", image, false);
    ASSERT_NE(texture, nullptr);
    texture->setMinFilter(ETFT_NEAREST);
    texture->setMagFilter(ETFT_NEAREST);

    const boost::intrusive_ptr<C2DDriver> twoD(new (memory::EMH_DEFAULT) C2DDriver(&driver), false);
    driver.setClearColor(SColor(255, 0, 0, 0));
    driver.clearBuffers(ECB_COLOR | ECB_DEPTH);
    ASSERT_TRUE(driver.beginScene());
    ASSERT_TRUE(driver.beginScene2D());
    // Eight times enlarged: each texel covers 8 x 8 pixels, at (0, 0) to (32, 32).
    twoD->draw2DImage(texture, core::rect<core::s32>(0, 0, 32, 32),
                      core::rect<core::s32>(0, 0, 4, 4), nullptr, nullptr, false);
    ASSERT_TRUE(driver.endScene2D());
    ASSERT_TRUE(driver.endScene());
    const boost::intrusive_ptr<CImage> shot = driver.createScreenShot();
    ASSERT_NE(shot, nullptr);

    EXPECT_EQ(pixelAt(*shot, 4, 4), SColor(255, 255, 0, 0)) << "upper left texel";
    EXPECT_EQ(pixelAt(*shot, 27, 4), SColor(255, 0, 255, 0)) << "upper right texel";
    EXPECT_EQ(pixelAt(*shot, 4, 27), SColor(255, 0, 0, 255)) << "lower left texel";
    EXPECT_EQ(pixelAt(*shot, 27, 27), SColor(255, 255, 255, 255)) << "lower right texel";

    // An untextured rectangle draws in its vertex colour.
    ASSERT_TRUE(driver.beginScene2D());
    twoD->draw2DRectangle(SColor(255, 0, 255, 255), core::rect<core::s32>(0, 0, 8, 8));
    ASSERT_TRUE(driver.endScene2D());
    const boost::intrusive_ptr<CImage> second = driver.createScreenShot();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(pixelAt(*second, 4, 4), SColor(255, 0, 255, 255));
    EXPECT_EQ(pixelAt(*second, 20, 4), SColor(255, 0, 255, 0)) << "the image stays elsewhere";
}
