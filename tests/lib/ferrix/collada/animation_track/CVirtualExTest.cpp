#include "ferrix/collada/animation_track/CVirtualEx.h"

#include "collada/KeyedChannel.h"
#include "ferrix/collada/animation_track/CSceneNodeMixins.h"
#include "ferrix/collada/animation_track/CSceneNodeQuaternionMixins.h"
#include "ferrix/collada/animation_track/ITrack.h"
#include "scene/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace ferrix;
using namespace ferrix::collada;
using namespace ferrix::collada::animation_track;
using core::quaternion;
using core::vector3df;
using testing_support::TestNode;
template <class K>
using SKeyedChannel = testing_support::KeyedChannel<K>;

namespace
{

constexpr core::f32 PI = 3.14159265f;

const CAnimationTrackEx& track(E_TRACK_KIND kind, E_KEY_STORAGE storage)
{
    return *getTrackEx(getNodeTrack(kind, storage));
}

struct NodeHolder
{
    ~NodeHolder() { node->drop(); }
    TestNode* node = new TestNode(-1, vector3df(9, 9, 9), quaternion(), vector3df(4, 4, 4));
};

void expectVector(const vector3df& v, const vector3df& expected)
{
    EXPECT_FLOAT_EQ(v.x, expected.x);
    EXPECT_FLOAT_EQ(v.y, expected.y);
    EXPECT_FLOAT_EQ(v.z, expected.z);
}

void expectQuaternion(const quaternion& q, const quaternion& expected)
{
    EXPECT_TRUE(q.equals(expected, 1e-6f)) << q.x << " " << q.y << " " << q.z << " " << q.w;
}

}  // namespace

TEST(CVirtualExTest, EveryNodeKindAndStorageHasOneSharedTrack)
{
    for (int kind = ETK_POSITION; kind <= ETK_SCALE_Z; ++kind)
    {
        for (int storage = EKS_CHAR; storage <= EKS_FLOAT; ++storage)
        {
            const ITrack* selected =
                getNodeTrack(static_cast<E_TRACK_KIND>(kind), static_cast<E_KEY_STORAGE>(storage));
            const CAnimationTrackEx* evaluated = getTrackEx(selected);
            ASSERT_NE(evaluated, nullptr);
            EXPECT_EQ(evaluated, getTrackEx(selected));
            const bool rotation = kind == ETK_QUATERNION || kind == ETK_QUATERNION_ANGLE;
            EXPECT_EQ(evaluated->getValueSize(), rotation ? 16 : 12);
        }
    }
    EXPECT_EQ(getTrackEx(nullptr), nullptr);
}

TEST(CVirtualExTest, DequantisesPositionKeysOfEveryStorage)
{
    const SKeyedChannel<char> bytes({-128, 0, 127}, 3, {0.5f, 1, 2}, {10, 0, -1});
    vector3df out;
    track(ETK_POSITION, EKS_CHAR).getKeyBasedValue(bytes.accessor(), 0, &out);
    expectVector(out, vector3df(-54, 0, 253));

    const SKeyedChannel<short> shorts({-2, 300}, 1, {0.25f, 9, 9}, {1, 9, 9});
    for (const E_TRACK_KIND axis : {ETK_POSITION_X, ETK_POSITION_Y, ETK_SCALE_Z})
    {
        vector3df value(7, 7, 7);
        track(axis, EKS_SHORT).getKeyBasedValue(shorts.accessor(), 1, &value);
        const core::f32 decoded = 1 + 300 * 0.25f;
        expectVector(value, vector3df(axis == ETK_POSITION_X ? decoded : 7,
                                      axis == ETK_POSITION_Y ? decoded : 7,
                                      axis == ETK_SCALE_Z ? decoded : 7));
    }

    const SKeyedChannel<float> floats({1, 2, 3, 5, 6, 7}, 3);
    const CAnimationTrackEx& position = track(ETK_POSITION, EKS_FLOAT);
    struct SCase
    {
        core::f32 fraction;
        vector3df expected;
    };
    for (const SCase& c :
         {SCase{0, {1, 2, 3}}, SCase{1, {5, 6, 7}}, SCase{0.5f, {3, 4, 5}}, SCase{2, {9, 10, 11}}})
    {
        position.getKeyBasedValue(floats.accessor(), 0, 1, c.fraction, &out);
        expectVector(out, c.expected);
    }
    position.getKeyBasedValue(floats.accessor(), 0, 1, &out);
    expectVector(out, vector3df(4, 4, 4));
}

TEST(CVirtualExTest, AxisTracksPlaceTheValueIntoTheDefaultVector)
{
    const SKeyedChannel<float> withDefault({3, 7}, 1, {}, {}, {1, 2, 3});
    const CAnimationTrackEx& y = track(ETK_POSITION_Y, EKS_FLOAT);
    vector3df out(0, 0, 0);
    y.getKeyBasedValue(withDefault.accessor(), 1, &out);
    expectVector(out, vector3df(1, 7, 3));
    y.getKeyBasedValue(withDefault.accessor(), 0, 1, &out);
    expectVector(out, vector3df(1, 4, 3));
    NodeHolder holder;
    y.applyKeyBasedValue(withDefault.accessor(), 1, holder.node, nullptr);
    expectVector(holder.node->getPosition(), vector3df(1, 7, 3));

    const SKeyedChannel<float> bare({3, 7}, 1);
    vector3df buffer(5, 5, 5);
    y.getKeyBasedValue(bare.accessor(), 1, &buffer);
    expectVector(buffer, vector3df(5, 7, 5));
    y.applyKeyBasedValue(bare.accessor(), 1, holder.node, nullptr);
    expectVector(holder.node->getPosition(), vector3df(0, 7, 0));
    expectVector(holder.node->getScale(), vector3df(4, 4, 4));
}

TEST(CVirtualExTest, VectorBlendCopiesOneValueAndSumsSeveral)
{
    const CAnimationTrackEx& scale = track(ETK_SCALE, EKS_FLOAT);
    vector3df values[] = {vector3df(1, 2, 3), vector3df(3, 3, 3)};
    const core::f32 weights[] = {0.5f, 2};
    vector3df out;
    scale.getBlendedValue(values, weights, 1, &out);
    expectVector(out, vector3df(1, 2, 3));
    scale.getAddedValue(values, weights, 2, &out);
    expectVector(out, vector3df(6.5f, 7, 7.5f));
    NodeHolder holder;
    scale.getIdentityValue(&out);
    scale.applyValue(&out, holder.node, nullptr);
    expectVector(holder.node->getScale(), vector3df(0, 0, 0));
    expectVector(holder.node->getPosition(), vector3df(9, 9, 9));
}

TEST(CVirtualExTest, QuaternionKeysDecodeUnnormalisedAndInterpolateBySlerp)
{
    const core::f32 q = 0.0078125f;
    const SKeyedChannel<char> bytes({0, 0, 64, 64}, 4, {q, q, q, q}, {0, 0, 0, 0});
    quaternion out;
    track(ETK_QUATERNION, EKS_CHAR).getKeyBasedValue(bytes.accessor(), 0, &out);
    EXPECT_EQ(out, quaternion(0, 0, 0.5f, 0.5f));

    const core::f32 s = std::sin(PI / 4);
    const SKeyedChannel<float> floats({0, 0, 0, 1, 0, s, 0, s}, 4);
    const CAnimationTrackEx& rotation = track(ETK_QUATERNION, EKS_FLOAT);
    rotation.getKeyBasedValue(floats.accessor(), 0, 1, 0.0f, &out);
    EXPECT_EQ(out, quaternion(0, 0, 0, 1));
    rotation.getKeyBasedValue(floats.accessor(), 0, 1, 1.0f, &out);
    EXPECT_EQ(out, quaternion(0, s, 0, s));
    rotation.getKeyBasedValue(floats.accessor(), 0, 1, 0.5f, &out);
    expectQuaternion(out, quaternion(0, std::sin(PI / 8), 0, std::cos(PI / 8)));
    // From a key to itself: (0, 0, 0, squared length).
    rotation.getKeyBasedValue(floats.accessor(), 1, 1, &out);
    expectQuaternion(out, quaternion(0, 0, 0, 1));

    NodeHolder holder;
    int hint = 0;
    rotation.applyValue(floats.accessor(), 50, holder.node, nullptr, hint, true);
    expectQuaternion(holder.node->getRotation(),
                     quaternion(0, std::sin(PI / 8), 0, std::cos(PI / 8)));
    rotation.retrieveValue(holder.node, &out);
    EXPECT_EQ(out, holder.node->getRotation());
}

TEST(CVirtualExTest, AngleKeysRotateAboutTheUnnormalisedDefaultAxis)
{
    const CAnimationTrackEx& angle = track(ETK_QUATERNION_ANGLE, EKS_FLOAT);
    const core::f32 r = 0.70710677f;
    struct SCase
    {
        std::vector<core::f32> axis;
        quaternion expected;
    };
    const SCase cases[] = {
        {{0, 1, 0}, quaternion(0, r, 0, r)},
        {{0, 2, 0}, quaternion(0, 2 * r, 0, r)},
        // Without an axis the identity.
        {{}, quaternion()},
    };
    for (const SCase& c : cases)
    {
        const SKeyedChannel<float> keys({PI / 2}, 1, {}, {}, c.axis);
        quaternion out(5, 5, 5, 5);
        angle.getKeyBasedValue(keys.accessor(), 0, &out);
        expectQuaternion(out, c.expected);
    }
    const SKeyedChannel<float> turn({0, 3 * PI / 2}, 1, {}, {}, {0, 0, 1});
    quaternion out;
    angle.getKeyBasedValue(turn.accessor(), 0, 1, 0.5f, &out);
    expectQuaternion(out, quaternion(0, 0, std::sin(3 * PI / 8), std::cos(3 * PI / 8)));
    // Relative to key 0: the shorter way, −π/4 up to the sign.
    angle.getKeyBasedValue(turn.accessor(), 0, 0, 1, 0.5f, &out);
    const core::f32 sign = out.w < 0 ? -1.0f : 1.0f;
    expectQuaternion(out * sign, quaternion(0, 0, std::sin(-PI / 8), std::cos(-PI / 8)));
}

TEST(CVirtualExTest, ApplyAddedRotationIgnoresTheNodesRotation)
{
    const CAnimationTrackEx& rotation = track(ETK_QUATERNION, EKS_SHORT);
    NodeHolder holder;
    holder.node->setRotation(quaternion(0, 1, 0, 0));
    quaternion values[] = {quaternion(0, 0, 0, 1)};
    const core::f32 weights[] = {1};
    rotation.applyAddedValue(values, weights, 1, holder.node, nullptr);
    EXPECT_EQ(holder.node->getRotation(), quaternion());
    rotation.applyBlendedValue(values, weights, 0, holder.node, nullptr);
    EXPECT_EQ(holder.node->getRotation(), quaternion());
}

TEST(CVirtualExTest, TimeBasedFormsSearchAndWriteTheHintBack)
{
    const SKeyedChannel<float> keys({0, 0, 0, 10, 0, 0, 20, 0, 0}, 3);
    const CAnimationTrackEx& position = track(ETK_POSITION, EKS_FLOAT);
    vector3df out;
    int hint = 0;
    position.getValue(keys.accessor(), 150, &out, hint, true);
    expectVector(out, vector3df(15, 0, 0));
    EXPECT_EQ(hint, 1);
    position.getValue(keys.accessor(), 150, &out, hint, false);
    expectVector(out, vector3df(10, 0, 0));
    // The change since the key at or before 50 ms (key 0).
    position.getValue(keys.accessor(), 50, 150, &out, hint, true);
    expectVector(out, vector3df(15, 0, 0));
    position.getValue(keys.accessor(), 250, &out, true);
    expectVector(out, vector3df(20, 0, 0));
}
