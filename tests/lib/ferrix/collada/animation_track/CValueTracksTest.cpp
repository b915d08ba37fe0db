#include "ferrix/collada/animation_track/CValueTracks.h"

#include "collada/KeyedChannel.h"
#include "ferrix/collada/SAnimationAccessor.h"
#include "ferrix/collada/animation_track/ITrack.h"
#include "scene/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace ferrix;
using namespace ferrix::collada;
using namespace ferrix::collada::animation_track;

namespace
{

/// Float keys (one per key) at 0, 100, 200 … ms.
struct SFloatKeys : testing_support::KeyedChannel<core::f32>
{
    explicit SFloatKeys(std::vector<core::f32> keyValues) : KeyedChannel(std::move(keyValues), 1) {}
};

using V3 = std::array<core::f32, 3>;

}  // namespace

TEST(CValueTracksTest, TheRegistryHandsOutTheValueTracks)
{
    EXPECT_EQ(getTrackEx(getFixedTrack(ETK_FLOAT)), &CFloatEx::getInstance());
    EXPECT_EQ(getTrackEx(getFixedTrack(ETK_WEIGHT)), &CWeightEx::getInstance());
    EXPECT_EQ(getTrackEx(getFixedTrack(ETK_VECTOR3D)), &CVector3dEx::getInstance());
    EXPECT_EQ(getTrackEx(getFixedTrack(ETK_VISIBILITY)), &CVisibilityEx::getInstance());
}

TEST(CValueTracksTest, FloatAndVectorBlends)
{
    core::f32 four = 4.0f;
    const core::f32 half = 0.5f;
    core::f32 out = 0;
    CFloatEx::getInstance().getBlendedValue(&four, &half, 1, &out);
    EXPECT_FLOAT_EQ(out, 2.0f);

    struct SCase
    {
        std::vector<V3> values;
        std::vector<core::f32> weights;
        V3 blended;
        V3 added;
    };
    const SCase cases[] = {
        {{{0, 0, 0}, {3, 3, 3}}, {1, 2}, {2, 2, 2}, {6, 6, 6}},
        {{{1, 2, 3}}, {0.5f}, {1, 2, 3}, {0.5f, 1, 1.5f}},
        // A zero running weight sum keeps the running value.
        {{{1, 1, 1}, {5, 5, 5}}, {1, -1}, {1, 1, 1}, {-4, -4, -4}},
        {{{1, 1, 1}, {5, 5, 5}, {3, 3, 3}}, {1, -1, 1}, {3, 3, 3}, {-1, -1, -1}},
    };
    for (const SCase& c : cases)
    {
        std::vector<V3> values = c.values;
        V3 result{};
        const int count = static_cast<int>(values.size());
        CVector3dEx::getInstance().getBlendedValue(values.data(), c.weights.data(), count,
                                                   result.data());
        EXPECT_EQ(result, c.blended);
        CVector3dEx::getInstance().getAddedValue(values.data(), c.weights.data(), count,
                                                 result.data());
        EXPECT_EQ(result, c.added);
    }
    // The weighted form mixes into what out holds.
    V3 held{10, 10, 10};
    std::vector<V3> two = {{0, 0, 0}, {3, 3, 3}};
    const core::f32 weights[] = {1, 2};
    CVector3dEx::getInstance().getBlendedValue(two.data(), weights, 2, held.data(), 0.5f);
    EXPECT_EQ(held, (V3{6, 6, 6}));
}

TEST(CValueTracksTest, WeightKeepsTheLaterKeyWhereFloatTakesTheChange)
{
    const SFloatKeys keys({0.2f, 0.7f});
    const SAnimationAccessor acc(keys.parts);
    core::f32 weight = 0;
    core::f32 value = 0;
    CWeightEx::getInstance().getKeyBasedValue(acc, 0, 1, &weight);
    CFloatEx::getInstance().getKeyBasedValue(acc, 0, 1, &value);
    EXPECT_FLOAT_EQ(weight, 0.7f);
    EXPECT_FLOAT_EQ(value, 0.5f);
    const SFloatKeys line({0, 100});
    for (const core::f32 f : {0.25f, 2.0f})
    {
        CFloatEx::getInstance().getKeyBasedValue(SAnimationAccessor(line.parts), 0, 1, f, &value);
        EXPECT_FLOAT_EQ(value, 100 * f);
    }
    // Applying a weight blend writes the weighted sum into the raw target.
    core::f32 values[] = {0.4f, 1.0f};
    const core::f32 w[] = {0.5f, 0.5f};
    CWeightEx::getInstance().applyBlendedValue(values, w, 2, &weight, nullptr);
    EXPECT_FLOAT_EQ(weight, 0.7f);
}

TEST(CValueTracksTest, VisibilityKeysBlendsAndTheNode)
{
    const CVisibilityEx& visibility = CVisibilityEx::getInstance();
    const SFloatKeys keys({0.999f, 1.0f, 2.5f});
    const SAnimationAccessor acc(keys.parts);
    for (const auto& [key, expected] : {std::pair{0, 0}, {1, 1}, {2, 1}})
    {
        core::s32 out = 7;
        visibility.getKeyBasedValue(acc, key, &out);
        EXPECT_EQ(out, expected);
    }
    struct SCase
    {
        std::vector<core::s32> values;
        std::vector<core::f32> weights;
        core::s32 blended;
        core::s32 added;
    };
    const SCase cases[] = {
        {{1, 0}, {1, 0}, 1, 1},
        {{1, 0}, {1, 0.1f}, 0, 1},
        {{0, 1}, {1, 1}, 0, 1},
        {{}, {}, 1, 0},
    };
    for (const SCase& c : cases)
    {
        std::vector<core::s32> values = c.values;
        core::s32 out = 7;
        visibility.getBlendedValue(values.data(), c.weights.data(), static_cast<int>(values.size()),
                                   &out);
        EXPECT_EQ(out, c.blended);
        visibility.getAddedValue(values.data(), c.weights.data(), static_cast<int>(values.size()),
                                 &out);
        EXPECT_EQ(out, c.added);
    }
    auto* node = new testing_support::TestNode();
    visibility.applyKeyBasedValue(acc, 0, node, nullptr);
    EXPECT_FALSE(node->isVisible());
    core::s32 read = 0x01010100;
    visibility.retrieveValue(node, &read);
    EXPECT_EQ(read, 0x01010100);
    visibility.applyKeyBasedValue(acc, 2, node, nullptr);
    visibility.retrieveValue(node, &read);
    EXPECT_EQ(read, 0x01010101);
    node->drop();
}
