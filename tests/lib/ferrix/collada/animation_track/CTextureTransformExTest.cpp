#include "ferrix/collada/animation_track/CTextureTransformEx.h"

#include "ferrix/collada/SAnimationAccessor.h"
#include "ferrix/core/buildTextureTransform.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace ferrix;
using namespace ferrix::collada;
using namespace ferrix::collada::animation_track;

namespace
{

using Fields = std::array<core::f32, 5>;

/// Two channels: offset U (type 87) keyed at 0 and 100 ms, rotation (type 89) at 0 and 50 ms.
struct STwoChannels
{
    STwoChannels()
    {
        for (SAnimationSampler& s : samplers)
        {
            s.Interpolation = 1;
            s.KeyTimeStorage = KEY_TIME_S32_MS;
        }
        samplers[0].InputSource = 0;
        samplers[0].OutputSource = 1;
        samplers[1].InputSource = 2;
        samplers[1].OutputSource = 3;
        channels[0].ChannelType = 87;
        channels[1].ChannelType = 89;
        sources[0] = {timesU, 2};
        sources[1] = {keysU, 2};
        sources[2] = {timesR, 2};
        sources[3] = {keysR, 2};
        parts.Samplers = samplers;
        parts.Channels = channels;
        parts.ChannelCount = 2;
        parts.Sources = sources;
        parts.SourceCount = 4;
        parts.DefaultValue = defaults.data();
    }

    core::s32 timesU[2] = {0, 100};
    core::f32 keysU[2] = {0, 1};
    core::s32 timesR[2] = {0, 50};
    core::f32 keysR[2] = {0, 90};
    Fields defaults = {9, 8, 7, 2, 3};
    SAnimationSampler samplers[2]{};
    SChannel channels[2]{};
    SAnimationSource sources[4]{};
    SAnimationAccessor::SParts parts;
};

}  // namespace

TEST(CTextureTransformExTest, ChannelsOverTheDefaultValue)
{
    const CTextureTransformEx& track = CTextureTransformEx::getInstance();
    STwoChannels two;
    const SAnimationAccessor acc(two.parts);
    Fields out{};
    int hint = 0;
    track.getValue(acc, 25, &out, hint, true);
    EXPECT_EQ(out, (Fields{0.25f, 8, 45, 2, 3}));
    // At 50 ms channel 1 hits its last key; channel 0 before it still interpolates.
    track.getValue(acc, 50, &out, hint, true);
    EXPECT_EQ(out, (Fields{0.5f, 8, 90, 2, 3}));
    // Channel 0 exactly on a key: the later channel is not interpolated either.
    two.timesU[1] = 25;
    track.getValue(acc, 25, &out, hint, true);
    EXPECT_EQ(out, (Fields{1, 8, 0, 2, 3}));
    EXPECT_EQ(hint, 0);
    // Relative to 0 ms: changes, with the default in the other fields.
    two.timesU[1] = 100;
    track.getValue(acc, 0, 25, &out, hint, true);
    EXPECT_EQ(out, (Fields{0.25f, 8, 45, 2, 3}));
}

TEST(CTextureTransformExTest, BlendWeighsTheCallersValuesInPlace)
{
    const CTextureTransformEx& track = CTextureTransformEx::getInstance();
    Fields values[] = {{0, 0, 0, 1, 1}, {2, 4, 10, 1, 1}};
    const core::f32 weights[] = {1, 0.5f};
    Fields out{};
    track.getBlendedValue(values, weights, 2, &out);
    EXPECT_EQ(out, (Fields{1, 2, 5, 2.5f, 2.5f}));
    EXPECT_EQ(values[1], (Fields{1, 2, 5, 0.5f, 0.5f}));
    track.getAddedValue(values, weights, 0, &out);
    EXPECT_EQ(out, (Fields{0, 0, 0, 1, 1}));
}

TEST(CTextureTransformExTest, TextureMatrix)
{
    using core::vector2df;
    const core::matrix4 identity =
        core::buildTextureTransform(0.0f, vector2df(0.5f, 0.5f), vector2df(0, 0), vector2df(1, 1));
    for (core::u32 i = 0; i < 16; ++i)
    {
        EXPECT_FLOAT_EQ(identity[i], (i % 5 == 0) ? 1.0f : 0.0f) << i;
    }
    // 90 degrees with the engine's pi: cos is about -0.0000017, not 0.
    const core::f32 angle = 90.0f / 180.0f * 3.141596f;
    EXPECT_FLOAT_EQ(angle, 1.570798f);
    const core::matrix4 m = core::buildTextureTransform(angle, vector2df(0.5f, 0.5f),
                                                        vector2df(0.1f, 0.2f), vector2df(2, 3));
    EXPECT_NEAR(m[0] / 2, -0.0000017f, 1e-7f);
    // (1, 0.5) turns about the centre to (0.5, 1), is scaled to (1, 3), then moved.
    const core::f32 u = 1.0f;
    const core::f32 v = 0.5f;
    EXPECT_NEAR(u * m[0] + v * m[4] + m[8], 1.1f, 1e-5f);
    EXPECT_NEAR(u * m[1] + v * m[5] + m[9], 3.2f, 1e-5f);
    EXPECT_FLOAT_EQ(m[10], 1.0f);
    EXPECT_FLOAT_EQ(m[15], 1.0f);
}
