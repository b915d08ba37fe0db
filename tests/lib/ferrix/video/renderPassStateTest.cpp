#include "ferrix/video/renderPassState.h"

#include "io/CAttributes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{

using namespace ferrix;
using namespace ferrix::video;
using detail::renderpass::SRenderState;

/// Every name of enumeration Enum in value order, joined by '|'.
template <class Enum>
std::string joinedNames()
{
    std::string out;
    for (const char* const* name = getStringsInternal(static_cast<Enum*>(nullptr));
         *name != nullptr; ++name)
    {
        out += out.empty() ? "" : "|";
        out += *name;
    }
    return out;
}

TEST(renderPassStateTest, EachStateOwnsExactlyItsBits)
{
    static_assert(sizeof(SRenderState) == 32);
    const SRenderState base;
    EXPECT_EQ((base.Word0 >> 27) & 0x7u, 3u) << "depth Less or Equal";
    EXPECT_EQ(base.Word0 & (0x7u << 24 | 0x3u << 30), 0u) << "blend Add, cull Back";

    struct Case
    {
        const char* name;
        std::function<void(SRenderState&)> set;
        core::u32 word0;
        core::u32 flags;
    };
    const Case cases[] = {
        {"blend source", [](SRenderState& s) { s.setBlendFunc(EBF_SRC_ALPHA_SATURATE, EBF_ZERO); },
         0xEu, 0},
        {"blend destination",
         [](SRenderState& s) { s.setBlendFunc(EBF_ZERO, EBF_SRC_ALPHA_SATURATE); }, 0xE0u, 0},
        {"stencil reference", [](SRenderState& s) { s.setStencilRefAndMask(0xA5, 0); }, 0xA5u << 8,
         0},
        {"stencil mask", [](SRenderState& s) { s.setStencilRefAndMask(0, 0x5A); }, 0x5Au << 16, 0},
        {"blend equation", [](SRenderState& s) { s.setBlendEquation(EBE_MAX); }, 4u << 24, 0},
        {"depth function", [](SRenderState& s) { s.setDepthFunc(ECF_ALWAYS); }, 7u << 27, 0},
        {"cull face", [](SRenderState& s) { s.setCullFace(EFS_FRONT_AND_BACK); }, 2u << 30, 0},
        {"stencil function", [](SRenderState& s) { s.setStencilFunc(ECF_GREATER_OR_EQUAL); }, 0, 6},
        {"stencil fail", [](SRenderState& s) { s.setStencilOp(0, ESO_INVERT); }, 0, 7u << 3},
        {"depth fail", [](SRenderState& s) { s.setStencilOp(1, ESO_INVERT); }, 0, 7u << 6},
        {"depth pass", [](SRenderState& s) { s.setStencilOp(2, ESO_INVERT); }, 0, 7u << 9},
        {"polygon modes", [](SRenderState& s) { s.setPolygonModes(EPM_POINT, EPM_LINE); }, 0,
         2u << 12 | 1u << 14},
        {"stencil test", [](SRenderState& s) { s.set(SRenderState::EF_STENCIL_TEST, true); }, 0,
         1u << 27},
    };
    for (const Case& c : cases)
    {
        SRenderState state;
        state.Word0 = 0;
        state.Flags = 0;
        c.set(state);
        EXPECT_EQ(state.Word0, c.word0) << c.name;
        EXPECT_EQ(state.Flags, c.flags) << c.name;
    }

    SRenderState blended;
    blended.setBlendFunc(EBF_SRC_ALPHA, EBF_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(blended.Word0 & 0xFFu, 0x54u);
}

TEST(renderPassStateTest, ValuesNoFieldHoldsLeaveTheStateAlone)
{
    const std::function<void(SRenderState&)> setters[] = {
        [](SRenderState& s) { s.setBlendFunc(EBF_SEPARATE, EBF_SEPARATE); },
        [](SRenderState& s) { s.setBlendEquation(EBE_SEPARATE); },
        [](SRenderState& s) { s.setDepthFunc(ECF_SEPARATE); },
        [](SRenderState& s) { s.setStencilFunc(ECF_SEPARATE); },
        [](SRenderState& s) { s.setStencilOp(1, ESO_SEPARATE); },
        [](SRenderState& s) { s.setStencilOp(3, ESO_ZERO); },
        [](SRenderState& s) { s.setCullFace(static_cast<E_FACE_SIDE>(3)); },
        [](SRenderState& s) { s.setPolygonModes(static_cast<E_POLYGON_MODE>(3), EPM_LINE); },
    };
    for (std::size_t i = 0; i < std::size(setters); ++i)
    {
        SRenderState state;
        state.setPolygonModes(EPM_LINE, EPM_LINE);
        const SRenderState before = state;
        setters[i](state);
        EXPECT_EQ(state, before) << "setter " << i;
    }
    // Only the field given a value it cannot hold is kept.
    SRenderState state;
    state.setPolygonModes(EPM_LINE, EPM_LINE);
    state.setPolygonModes(static_cast<E_POLYGON_MODE>(3), EPM_POINT);
    EXPECT_EQ(state.getPolygonModeFront(), EPM_LINE);
    EXPECT_EQ(state.getPolygonModeBack(), EPM_POINT);
}

TEST(renderPassStateTest, OneFlagSettersTellWhetherTheyChangedTheState)
{
    SRenderState state;
    EXPECT_TRUE(state.setBlendEnable(true));
    EXPECT_FALSE(state.setBlendEnable(true));
    EXPECT_FALSE(state.setDepthTestEnable(true)) << "on by default";
    EXPECT_TRUE(state.setDepthTestEnable(false));
    EXPECT_TRUE(state.setDepthMask(false));
    EXPECT_FALSE(state.setDepthMask(false));
    EXPECT_EQ(state.Flags & (SRenderState::EF_BLEND | SRenderState::EF_DEPTH_TEST |
                             SRenderState::EF_DEPTH_MASK),
              core::u32(SRenderState::EF_BLEND));
}

TEST(renderPassStateTest, StatesAreWrittenInOrderByName)
{
    EXPECT_EQ(joinedNames<E_BLEND_FACTOR>(),
              "Zero|One|Source Color|1 - Source Color|Source Alpha|1 - Source Alpha|"
              "Destination Color|1 - Destination Color|Destination Alpha|1 - Destination Alpha|"
              "Constant Color|1 - Constant Color|Constant Alpha|1 - Constant Alpha|"
              "Source Alpha Saturate|Separate");
    EXPECT_EQ(joinedNames<E_BLEND_EQUATION>(), "Add|Subtract|Reverse Subtract|Min|Max|Separate");
    EXPECT_EQ(joinedNames<E_FACE_SIDE>(), "Back|Front|Front and Back");
    EXPECT_EQ(joinedNames<E_FACE_WINDING>(), "Counterclockwise|Clockwise");
    EXPECT_EQ(joinedNames<E_COMPARE_FUNC>(),
              "Never|Less|Equal|Less or Equal|Greater|Not Equal|Greater or Equal|Always|Separate");
    EXPECT_EQ(joinedNames<E_POLYGON_MODE>(), "Fill|Line|Point");
    EXPECT_EQ(joinedNames<E_STENCIL_OP>(),
              "Keep|Zero|Replace|Increment|Increment Wrap|Decrement|Decrement Wrap|Invert|"
              "Separate");

    SRenderState state;
    state.set(SRenderState::EF_FRONT_FACE_CW, true);
    state.setStencilRefAndMask(7, 0x0F);
    state.setStencilOp(1, ESO_DECREMENT_WRAP);
    state.LineWidth = 2.5f;
    io::CAttributes out;
    state.serializeAttributes(&out);
    const char* const order[] = {"BlendEnable",
                                 "BlendColor",
                                 "BlendEquation",
                                 "BlendFactorSrc",
                                 "BlendFactorDest",
                                 "CullFaceEnable",
                                 "CullFace",
                                 "FrontFace",
                                 "DepthTestEnable",
                                 "DepthFunc",
                                 "DepthMask",
                                 "LineWidth",
                                 "PointSize",
                                 "PolygonModeFront",
                                 "PolygonModeBack",
                                 "PolygonOffsetFillEnable",
                                 "PolygonOffsetLineEnable",
                                 "PolygonOffsetPointEnable",
                                 "PolygonOffsetFactor",
                                 "PolygonOffsetUnits",
                                 "SampleAlphaToCoverageEnable",
                                 "SampleCoverageEnable",
                                 "SampleCoverageInvert",
                                 "SampleCoverageValue",
                                 "StencilTestEnable",
                                 "StencilFunc",
                                 "StencilFuncRef",
                                 "StencilFuncMask",
                                 "StencilOpFail",
                                 "StencilOpZFail",
                                 "StencilOpZPass"};
    ASSERT_EQ(out.getAttributeCount(), 31);
    for (core::s32 i = 0; i < 31; ++i)
    {
        EXPECT_STREQ(out.getAttributeName(i), order[i]) << i;
    }
    EXPECT_EQ(out.getAttributeType("BlendColor"), io::EAK_COLOR);
    EXPECT_EQ(out.getAttributeType("StencilFuncRef"), io::EAK_INT);
    EXPECT_EQ(out.getAttributeType("LineWidth"), io::EAK_FLOAT);
    EXPECT_STREQ(out.getEnum("FrontFace"), "Clockwise");
    EXPECT_STREQ(out.getEnum("StencilOpZFail"), "Decrement Wrap");
    EXPECT_EQ(out.getInt("StencilFuncRef"), 7);
    EXPECT_EQ(out.getInt("StencilFuncMask"), 15);
    EXPECT_EQ(out.getFloat("LineWidth"), 2.5f);
}

}  // namespace
