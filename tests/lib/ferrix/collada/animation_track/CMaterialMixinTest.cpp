#include "ferrix/collada/animation_track/CMaterialMixin.h"

#include "collada/KeyedChannel.h"
#include "ferrix/collada/animation_track/CVirtualEx.h"
#include "ferrix/collada/animation_track/ITrack.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ferrix;
using namespace ferrix::collada;
using namespace ferrix::collada::animation_track;
using ferrix::video::CMaterial;
using ferrix::video::SColor;

namespace
{

const CAnimationTrackEx& colourTrack(core::u32 count, core::s32 component)
{
    return *getTrackEx(getMaterialTrack(ETK_MATERIAL_COLOR, count, component));
}

const CAnimationTrackEx& floatTrack(core::u32 count, core::s32 component)
{
    return *getTrackEx(getMaterialTrack(ETK_MATERIAL_FLOAT, count, component));
}

/// A material whose renderer has a colour "Diffuse", a "float4" "Glow", a "float3" "Tint" and a
/// "float" "Power", each with its binding info.
struct SMaterialTarget
{
    SMaterialTarget()
    {
        video::CMaterialRenderer::Array<video::SShaderParameterDef> parameters;
        const std::pair<const char*, video::E_SHADER_PARAMETER_VALUE_TYPE> defs[] = {
            {"Diffuse", video::ESPVT_COLOR},
            {"Glow", video::ESPVT_FLOAT4},
            {"Tint", video::ESPVT_FLOAT3},
            {"Power", video::ESPVT_FLOAT}};
        for (const auto& [name, type] : defs)
        {
            video::SShaderParameterDef def;
            def.Name = name;
            def.ValueType = static_cast<core::u8>(type);
            parameters.push_back(def);
        }
        video::CMaterialRenderer::Array<video::CMaterialRenderer::STechnique> techniques(1);
        techniques[0].Passes.resize(1);
        material = CMaterial::allocate(
            new video::CMaterialRenderer("r", std::move(parameters), std::move(techniques)), "m",
            0);
    }
    /// The binding an animator makes for parameter name.
    CMaterialApplicatorInfo info(const char* name) const
    {
        return CMaterialApplicatorInfo(name, material->getRenderer()->getParameterID(name, 0));
    }

    boost::intrusive_ptr<CMaterial> material;
};

}  // namespace

TEST(CMaterialMixinTest, WholeValuesReachTheNamedParameter)
{
    SMaterialTarget target;
    CMaterialApplicatorInfo diffuse = target.info("Diffuse");
    const testing_support::KeyedChannel<core::u8> rgb({10, 20, 30, 50, 60, 70}, 3);
    colourTrack(3, -1).applyValue(rgb.accessor(), 0, target.material.get(), &diffuse, false);
    SColor colour;
    ASSERT_TRUE(target.material->getParameter(0, 0, colour));
    EXPECT_EQ(colour, SColor(255, 10, 20, 30));
    colourTrack(3, -1).applyValue(rgb.accessor(), 50, target.material.get(), &diffuse, true);
    ASSERT_TRUE(target.material->getParameter(0, 0, colour));
    EXPECT_EQ(colour, SColor(255, 30, 40, 50));

    // Four floats into the "float4" parameter, interpolated by fraction 0.25.
    CMaterialApplicatorInfo glow = target.info("Glow");
    const testing_support::KeyedChannel<core::f32> four({0, 0, 0, 0, 100, 40, 8, 4}, 4);
    floatTrack(4, -1).applyValue(four.accessor(), 25, target.material.get(), &glow, true);
    core::vector4df v;
    ASSERT_TRUE(target.material->getParameter(1, 0, v));
    EXPECT_EQ(v, core::vector4df(25, 10, 2, 1));

    // A name the renderer lacks gives the invalid id: nothing changes, also through a blend.
    CMaterialApplicatorInfo missing = target.info("NoSuchParameter");
    EXPECT_EQ(missing.ParameterId, 0xFFFFu);
    target.material->clearDirty(0);
    colourTrack(3, -1).applyValue(rgb.accessor(), 100, target.material.get(), &missing, false);
    SColorBytes<3> values[2] = {{1, 2, 3}, {4, 5, 6}};
    const core::f32 weights[2] = {0.5f, 0.5f};
    colourTrack(3, -1).applyBlendedValue(values, weights, 2, target.material.get(), &missing);
    EXPECT_FALSE(target.material->isDirty(0));

    // Materials are not read back.
    SColorBytes<4> out{9, 9, 9, 9};
    colourTrack(4, -1).retrieveValue(target.material.get(), &out);
    EXPECT_EQ(out, (SColorBytes<4>{9, 9, 9, 9}));
}

TEST(CMaterialMixinTest, ComponentsTakeTheRestFromTheDefaultValue)
{
    struct SCase
    {
        core::u32 count;
        core::s32 component;
        std::vector<core::f32> defaults;
        std::vector<core::f32> expected;
    };
    const SCase cases[] = {
        {4, 2, {1, 2, 3, 4}, {1, 2, 9, 4}},
        {3, 1, {1, 2, 3}, {1, 9, 3}},
        {2, 0, {5, 6}, {9, 6}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.count);
        const testing_support::KeyedChannel<core::f32> keys({9, 19}, 1, {}, {}, c.defaults);
        std::vector<core::f32> out(c.count, -1.0f);
        floatTrack(c.count, c.component).getValue(keys.accessor(), 0, out.data(), false);
        EXPECT_EQ(out, c.expected);
    }
    // Without a default only the animated component is written.
    const testing_support::KeyedChannel<core::f32> bare({9, 19}, 1);
    core::f32 out[3] = {-1, -1, -1};
    floatTrack(3, 2).getValue(bare.accessor(), 50, out, true);
    EXPECT_EQ(std::vector<core::f32>(out, out + 3), (std::vector<core::f32>{-1, -1, 14}));

    // The 3-float parameter through a component track with its default.
    SMaterialTarget target;
    CMaterialApplicatorInfo tint = target.info("Tint");
    const testing_support::KeyedChannel<core::f32> keys({9}, 1, {}, {}, {1, 2, 3});
    floatTrack(3, 1).applyValue(keys.accessor(), 0, target.material.get(), &tint, true);
    core::vector3df v;
    ASSERT_TRUE(target.material->getParameter(2, 0, v));
    EXPECT_EQ(v, core::vector3df(1, 9, 3));
}

TEST(CMaterialMixinTest, InterpolationDifferencesAndByteWrap)
{
    // Float keys 0 and 100: the fraction is not clamped by the track.
    const testing_support::KeyedChannel<core::f32> floats({0, 100}, 1);
    const SAnimationAccessor facc = floats.accessor();
    core::f32 f = 0;
    floatTrack(1, -1).getKeyBasedValue(facc, 0, 1, 0.25f, &f);
    EXPECT_FLOAT_EQ(f, 25.0f);
    floatTrack(1, -1).getKeyBasedValue(facc, 0, 1, 2.0f, &f);
    EXPECT_FLOAT_EQ(f, 200.0f);

    // Colour keys 100, 90, 110 (component 0 of a 4-byte colour with default 1, 2, 3, 4).
    testing_support::KeyedChannel<core::u8> bytes({100, 90, 110}, 1);
    const core::u8 fallback[4] = {1, 2, 3, 4};
    bytes.parts.DefaultValue = fallback;
    const SAnimationAccessor acc = bytes.accessor();
    SColorBytes<4> out{};
    colourTrack(4, 0).getKeyBasedValue(acc, 0, 1, 2, 0.5f, &out);
    EXPECT_EQ(out, (SColorBytes<4>{128, 2, 3, 4}));
    colourTrack(4, 0).getKeyBasedValue(acc, 0, 1, &out);
    EXPECT_EQ(out, (SColorBytes<4>{246, 2, 3, 4}));
    colourTrack(4, 0).getKeyBasedValue(acc, 1, 2, 0.5f, &out);
    EXPECT_EQ(out, (SColorBytes<4>{100, 2, 3, 4}));

    // The whole-colour member on the same keys: the reference cancels the interpolation.
    const testing_support::KeyedChannel<core::u8> rgba(
        {100, 100, 100, 100, 90, 90, 90, 90, 110, 110, 110, 110}, 4);
    colourTrack(4, -1).getKeyBasedValue(rgba.accessor(), 0, 1, 2, 0.5f, &out);
    EXPECT_EQ(out, (SColorBytes<4>{0, 0, 0, 0}));

    // Blends: bytes wrap, a single value is copied whatever its weight.
    SColorBytes<4> values[2] = {{200, 255, 0, 1}, {200, 254, 0, 1}};
    const core::f32 ones[2] = {1, 1};
    colourTrack(4, -1).getBlendedValue(values, ones, 2, &out);
    EXPECT_EQ(out, (SColorBytes<4>{144, 253, 0, 2}));
    const core::f32 zero[1] = {0};
    colourTrack(4, -1).getAddedValue(values, zero, 1, &out);
    EXPECT_EQ(out, values[0]);
    colourTrack(4, -1).getIdentityValue(&out);
    EXPECT_EQ(out, (SColorBytes<4>{}));
    EXPECT_EQ(colourTrack(3, -1).getValueSize(), 3);
    EXPECT_EQ(floatTrack(3, 1).getValueSize(), 12);
}
