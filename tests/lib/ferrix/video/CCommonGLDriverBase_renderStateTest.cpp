#include "ferrix/video/CMaterial.h"
#include "ferrix/video/CMaterialRenderer.h"
#include "support/video/GLDriverFixture.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <functional>

namespace
{

using namespace ferrix::video;
using ferrix::core::rect;
using ferrix::core::u32;
using testing_support::GLDriverFixture;
using testing_support::TestGLDriver;
using PassState = detail::renderpass::SRenderState;

class CCommonGLDriverBase_renderStateTest : public ::testing::Test
{
protected:
    CCommonGLDriverBase_renderStateTest() : fixture(32, 16) {}
    void SetUp() override { ASSERT_TRUE(fixture.ready()); }

    TestGLDriver& driver() { return *fixture.driver; }
    /// GL calls made by action.
    u32 callsOf(const std::function<void()>& action)
    {
        driver().getGLCalls().resetCounts();
        action();
        return driver().getGLCalls().getCallCount();
    }

    GLDriverFixture fixture;
};

struct SetterCase
{
    const char* name;
    std::function<void(TestGLDriver&)> set;
    u32 glCalls;
};

TEST_F(CCommonGLDriverBase_renderStateTest, SettingTheSameStateTwiceMakesOneGLCall)
{
    const SetterCase cases[] = {
        {"BlendEnable", [](TestGLDriver& d) { d.setBlendEnable(true); }, 1},
        {"BlendColor", [](TestGLDriver& d) { d.setBlendColor(SColor(9, 8, 7, 6)); }, 1},
        {"BlendEquation", [](TestGLDriver& d) { d.setBlendEquation(EBE_SUBTRACT); }, 1},
        {"BlendFunc",
         [](TestGLDriver& d) { d.setBlendFunc(EBF_SRC_ALPHA, EBF_ONE_MINUS_SRC_ALPHA); }, 1},
        {"ColorMask", [](TestGLDriver& d) { d.setColorMask(true, false, true, false); }, 1},
        {"ClearColor", [](TestGLDriver& d) { d.setClearColor(SColor(255, 1, 2, 3)); }, 1},
        {"CullFaceEnable", [](TestGLDriver& d) { d.setCullFaceEnable(true); }, 1},
        {"CullFace", [](TestGLDriver& d) { d.setCullFace(EFS_FRONT); }, 1},
        {"FrontFace", [](TestGLDriver& d) { d.setFrontFace(EFW_CLOCKWISE); }, 1},
        {"DepthTestEnable", [](TestGLDriver& d) { d.setDepthTestEnable(false); }, 1},
        {"DepthFunc", [](TestGLDriver& d) { d.setDepthFunc(ECF_GREATER); }, 1},
        {"DepthMask", [](TestGLDriver& d) { d.setDepthMask(false); }, 1},
        {"ClearDepth", [](TestGLDriver& d) { d.setClearDepth(0.5f); }, 1},
        {"DepthRange", [](TestGLDriver& d) { d.setDepthRange(0.0f, 0.8f); }, 1},
        {"DitherEnable", [](TestGLDriver& d) { d.setDitherEnable(true); }, 1},
        {"LineWidth", [](TestGLDriver& d) { d.setLineWidth(2.0f); }, 1},
        {"PolygonOffsetFillEnable", [](TestGLDriver& d) { d.setPolygonOffsetFillEnable(true); }, 1},
        {"PolygonOffset", [](TestGLDriver& d) { d.setPolygonOffset(1.0f, 2.0f); }, 1},
        {"SampleAlphaToCoverageEnable",
         [](TestGLDriver& d) { d.setSampleAlphaToCoverageEnable(true); }, 1},
        {"SampleCoverageEnable", [](TestGLDriver& d) { d.setSampleCoverageEnable(true); }, 1},
        {"SampleCoverageInvert", [](TestGLDriver& d) { d.setSampleCoverageInvert(true); }, 1},
        {"SampleCoverageValue", [](TestGLDriver& d) { d.setSampleCoverageValue(0.5f); }, 1},
        {"ScissorEnable", [](TestGLDriver& d) { d.setScissorEnable(true); }, 1},
        {"Scissor", [](TestGLDriver& d) { d.setScissor(rect<int>(1, 2, 10, 12)); }, 1},
        {"StencilTestEnable", [](TestGLDriver& d) { d.setStencilTestEnable(true); }, 1},
        {"StencilFunc", [](TestGLDriver& d) { d.setStencilFunc(ECF_EQUAL); }, 1},
        {"StencilFuncRef", [](TestGLDriver& d) { d.setStencilFuncRef(3); }, 1},
        {"StencilFuncMask", [](TestGLDriver& d) { d.setStencilFuncMask(0x0F); }, 1},
        {"StencilOpFail", [](TestGLDriver& d) { d.setStencilOpFail(ESO_REPLACE); }, 1},
        {"StencilOpZFail", [](TestGLDriver& d) { d.setStencilOpZFail(ESO_INCREMENT_WRAP); }, 1},
        {"StencilOpZPass", [](TestGLDriver& d) { d.setStencilOpZPass(ESO_INVERT); }, 1},
        {"StencilMask", [](TestGLDriver& d) { d.setStencilMask(0x0F); }, 1},
        {"ClearStencil", [](TestGLDriver& d) { d.setClearStencil(7); }, 1},
        // ES 2.0 has no GL point size or polygon modes: the mirror alone keeps them.
        {"PointSize", [](TestGLDriver& d) { d.setPointSize(4.0f); }, 0},
        {"PolygonModeFront", [](TestGLDriver& d) { d.setPolygonModeFront(EPM_LINE); }, 0},
    };
    for (const SetterCase& c : cases)
    {
        driver().flushes = 0;
        EXPECT_EQ(callsOf([&] { c.set(driver()); }), c.glCalls) << c.name;
        EXPECT_EQ(callsOf([&] { c.set(driver()); }), 0u) << c.name;
        // A change draws the pending batch first, once.
        EXPECT_EQ(driver().flushes, 1) << c.name;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CCommonGLDriverBase_renderStateTest, GettersReturnWhatWasSetAndGLHoldsIt)
{
    driver().setBlendFunc(EBF_SRC_ALPHA, EBF_ONE_MINUS_SRC_ALPHA);
    driver().setClearColor(SColor(255, 128, 128, 128));
    driver().setClearDepth(0.5f);
    driver().setStencilFuncRef(5);
    driver().setStencilOpZPass(ESO_DECREMENT_WRAP);

    E_BLEND_FACTOR source = EBF_ZERO;
    E_BLEND_FACTOR destination = EBF_ZERO;
    driver().getBlendFunc(source, destination);
    EXPECT_EQ(source, EBF_SRC_ALPHA);
    EXPECT_EQ(destination, EBF_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(driver().getClearDepth(), 0.5f);
    EXPECT_EQ(driver().getStencilFuncRef(nullptr), 5);
    EXPECT_EQ(driver().getStencilFunc(), ECF_ALWAYS);
    EXPECT_EQ(driver().getStencilOpZPass(), ESO_DECREMENT_WRAP);

    GLint value = 0;
    glGetIntegerv(GL_BLEND_DST_RGB, &value);
    EXPECT_EQ(value, GL_ONE_MINUS_SRC_ALPHA);
    glGetIntegerv(GL_STENCIL_REF, &value);
    EXPECT_EQ(value, 5);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &value);
    EXPECT_EQ(value, GL_DECR_WRAP);
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_NEAR(clear[0], 128.0f / 255.0f, 1e-6f);
}

TEST_F(CCommonGLDriverBase_renderStateTest, FrontFaceTurnsRoundWhileATextureTargetIsBound)
{
    driver().setFlip(true);
    driver().setFrontFace(EFW_CLOCKWISE);
    EXPECT_EQ(driver().getFrontFace(), EFW_CLOCKWISE);
    GLint winding = 0;
    glGetIntegerv(GL_FRONT_FACE, &winding);
    EXPECT_EQ(winding, GL_CCW);
    driver().setFlip(false);
    glGetIntegerv(GL_FRONT_FACE, &winding);
    EXPECT_EQ(winding, GL_CW);
}

TEST_F(CCommonGLDriverBase_renderStateTest, ReadingAndReapplyingTheFrameStateMakesNoGLCall)
{
    detail::driver::SRenderState state;
    driver().getRenderState(state);
    EXPECT_EQ(state.getStencilMask(), 255);
    EXPECT_EQ(state.getClearStencil(), 0);
    EXPECT_EQ(state.getColorMaskBits(), 0xFu);
    EXPECT_FALSE(state.getDitherEnable());
    EXPECT_FALSE(state.getScissorEnable());
    EXPECT_EQ(state.ClearColor, SColor(255, 0, 0, 0));
    EXPECT_EQ(state.ClearDepth, 1.0f);
    EXPECT_EQ(state.Scissor, rect<int>());
    EXPECT_EQ(callsOf([&] { driver().setRenderState(state); }), 0u);

    // Another frame state reaches GL value by value, and then is held.
    detail::driver::SRenderState other = state;
    other.Word0 = (other.Word0 & ~0xFFu) | 0x0Fu;  // stencil write mask
    other.Word0 |= detail::driver::SRenderState::SCISSOR_BIT;
    other.ClearColor = SColor(255, 128, 128, 128);
    other.Scissor = rect<int>(0, 0, 8, 8);
    EXPECT_EQ(callsOf([&] { driver().setRenderState(other); }), 4u);
    EXPECT_EQ(driver().getStencilMask(nullptr), 0x0F);
    EXPECT_TRUE(driver().getScissorEnable());
    EXPECT_EQ(callsOf([&] { driver().setRenderState(other); }), 0u);
    detail::driver::SRenderState read;
    read.Word0 = 0x80000000u;  // bits outside the fields are the caller's
    driver().getRenderState(read);
    EXPECT_EQ(read.Word0 & 0x80000000u, 0x80000000u);
    EXPECT_EQ(callsOf([&] { driver().setRenderState(read); }), 0u);
}

/// A renderer with one technique of one pass in state.
boost::intrusive_ptr<CMaterialRenderer> makeRenderer(const PassState& state)
{
    CMaterialRenderer::Array<CMaterialRenderer::STechnique> techniques(1);
    techniques[0].Name = "only";
    techniques[0].Passes.resize(1);
    techniques[0].Passes[0].RenderState = state;
    return new CMaterialRenderer("renderer", {}, std::move(techniques));
}

PassState blendingPass()
{
    PassState state;
    state.set(PassState::EF_BLEND, true);
    state.setBlendFunc(EBF_SRC_ALPHA, EBF_ONE_MINUS_SRC_ALPHA);
    return state;
}

TEST_F(CCommonGLDriverBase_renderStateTest, AMaterialSetAgainSendsNothing)
{
    const boost::intrusive_ptr<CMaterial> material =
        CMaterial::allocate(makeRenderer(blendingPass()), "m", 0);
    driver().setMaterial(material, 0, nullptr);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(callsOf([&] { driver().setMaterial(material, 0, nullptr); }), 0u);
}

TEST_F(CCommonGLDriverBase_renderStateTest, APassIsAppliedAgainAfterASetterChangedItsState)
{
    const boost::intrusive_ptr<CMaterialRenderer> renderer = makeRenderer(blendingPass());
    const boost::intrusive_ptr<CMaterial> first = CMaterial::allocate(renderer, "a", 0);
    const boost::intrusive_ptr<CMaterial> second = CMaterial::allocate(renderer, "b", 0);

    // The same material again.
    driver().setMaterial(first, 0, nullptr);
    driver().setBlendEnable(false);
    driver().setMaterial(first, 0, nullptr);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(driver().getBlendEnable());

    // Another material of the same renderer, whose pass the mirror held before the setter.
    driver().setBlendEnable(false);
    driver().setMaterial(second, 0, nullptr);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
}

TEST_F(CCommonGLDriverBase_renderStateTest, PassStatesSendOnlyWhatDiffers)
{
    const PassState blend = blendingPass();
    PassState opaque;
    driver().applyPassState(blend);
    EXPECT_EQ(callsOf([&] { driver().applyPassState(blend); }), 0u);
    EXPECT_EQ(callsOf([&] { driver().applyPassState(opaque); }), 1u);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(callsOf([&] { driver().applyPassState(opaque); }), 0u);

    PassState coverage;
    coverage.set(PassState::EF_SAMPLE_COVERAGE, true);
    coverage.SampleCoverageValue = 0.5f;
    EXPECT_EQ(callsOf([&] { driver().applyPassState(coverage); }), 2u);  // enable and value
    EXPECT_EQ(driver().getGLCalls().getCallCount(detail::EGC_ENABLE), 1u);
    EXPECT_EQ(callsOf([&] { driver().applyPassState(opaque); }), 1u);
    EXPECT_FALSE(glIsEnabled(GL_SAMPLE_COVERAGE));
}

TEST_F(CCommonGLDriverBase_renderStateTest, RestoreBringsGLBackToTheMirror)
{
    driver().setStencilFunc(ECF_EQUAL);
    driver().setCullFaceEnable(true);
    // Foreign GL work.
    glDisable(GL_CULL_FACE);
    glStencilFunc(GL_NEVER, 0, 0xFF);
    driver().restoreShadowState();
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    GLint func = 0;
    glGetIntegerv(GL_STENCIL_FUNC, &func);
    EXPECT_EQ(func, GL_EQUAL);
}

}  // namespace
