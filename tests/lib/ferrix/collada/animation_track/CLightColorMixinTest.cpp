#include "ferrix/collada/animation_track/CLightColorMixin.h"

#include "collada/KeyedChannel.h"
#include "ferrix/collada/animation_track/CVirtualEx.h"
#include "ferrix/collada/animation_track/ITrack.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ferrix;
using namespace ferrix::collada;
using namespace ferrix::collada::animation_track;
using Bytes = SColorBytes<3>;

namespace
{

const CAnimationTrackEx& lightTrack()
{
    return *getTrackEx(getFixedTrack(ETK_LIGHT_COLOR));
}

}  // namespace

TEST(CLightColorMixinTest, ByteArithmeticWrapsInsteadOfClamping)
{
    struct SCase
    {
        std::vector<Bytes> values;
        std::vector<core::f32> weights;
        Bytes expected;
    };
    const SCase cases[] = {
        {{{200, 0, 1}, {200, 0, 1}}, {1, 1}, {144, 0, 2}},
        {{{255, 255, 255}, {254, 254, 254}}, {0.5f, 0.5f}, {254, 254, 254}},
        {{{7, 8, 9}}, {0}, {7, 8, 9}},
        {{{100, 100, 100}, {100, 100, 100}}, {-1, 0.5f}, {0, 0, 0}},
        {{}, {}, {0, 0, 0}},
    };
    for (const SCase& c : cases)
    {
        std::vector<Bytes> values = c.values;
        Bytes out{1, 1, 1};
        lightTrack().getBlendedValue(values.data(), c.weights.data(),
                                     static_cast<int>(values.size()), &out);
        EXPECT_EQ(out, c.expected);
        lightTrack().getAddedValue(values.data(), c.weights.data(), static_cast<int>(values.size()),
                                   &out);
        EXPECT_EQ(out, c.expected);
    }
    EXPECT_EQ(wrapToByte(4294967296.0f * 2), 255);
    EXPECT_EQ(wrapToByte(-5.0f), 0);
}

TEST(CLightColorMixinTest, KeysDifferencesAndTheLight)
{
    // Three key colours at 0, 100 and 200 ms.
    const testing_support::KeyedChannel<core::u8> colours({100, 20, 255, 90, 10, 0, 110, 0, 0}, 3);
    const SAnimationAccessor acc = colours.accessor();
    Bytes out{};
    EXPECT_EQ(lightTrack().getValueSize(), 3);
    // Key 1 to key 0 and back: differences modulo 256.
    lightTrack().getKeyBasedValue(acc, 1, 0, &out);
    EXPECT_EQ(out, (Bytes{10, 10, 255}));
    lightTrack().getKeyBasedValue(acc, 0, 1, &out);
    EXPECT_EQ(out, (Bytes{246, 246, 1}));
    lightTrack().getKeyBasedValue(acc, 1, 2, 0.5f, &out);
    EXPECT_EQ(out, (Bytes{100, 5, 0}));
    // Interpolated 100, 5, 0 less reference 100, 20, 255.
    lightTrack().getKeyBasedValue(acc, 0, 1, 2, 0.5f, &out);
    EXPECT_EQ(out, (Bytes{0, 241, 1}));

    boost::intrusive_ptr<video::CLight> light = video::CLight::allocate();
    Bytes key{255, 128, 0};
    lightTrack().applyValue(&key, light.get(), nullptr);
    EXPECT_FLOAT_EQ(light->DiffuseColor.r, 1.0f);
    EXPECT_FLOAT_EQ(light->DiffuseColor.g, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(light->DiffuseColor.b, 0.0f);
    EXPECT_FLOAT_EQ(light->DiffuseColor.a, 1.0f);
    lightTrack().retrieveValue(light.get(), &out);
    EXPECT_EQ(out, key);
    light->DiffuseColor = video::SColorf(0.5f, 1.2f, -1.0f);
    lightTrack().retrieveValue(light.get(), &out);
    EXPECT_EQ(out, (Bytes{127, 50, 0}));
}
