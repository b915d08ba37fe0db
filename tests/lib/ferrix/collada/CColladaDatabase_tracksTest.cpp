#include "ferrix/collada/CColladaDatabase.h"
#include "ferrix/collada/IColladaSceneNodeAnimatorChannelType.h"
#include "ferrix/collada/animation_track/ITrack.h"
#include "ferrix/res/File.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace ferrix;
using namespace ferrix::collada;
using namespace ferrix::collada::animation_track;
using Compatibility = ferrix::collada::detail::IColladaSceneNodeAnimatorChannelType;

namespace
{

constexpr core::u32 NONE = 0xffffffff;

/// What one animation record of a test image holds.
struct SKeys
{
    core::u32 type;
    core::u32 storage = NONE;  // quantisation record's storage, NONE = no record
    core::u32 valueKind = 6;   // sampler output type
    core::u32 perKey = 1;      // sampler values per key
    core::u32 mask = NONE;     // target record's mask, NONE = no record
    core::u32 count = 0;       // target record's component count
};

/// An image in memory holding one animation per SKeys, relocated in place.
class AnimationImage
{
public:
    explicit AnimationImage(const std::vector<SKeys>& keys)
    {
        m_bytes.resize(res::HEADER_SIZE);
        std::memcpy(m_bytes.data(), "BRES", 4);
        put(0x08, res::HEADER_SIZE);
        const core::u32 animations = alloc(32 * static_cast<core::u32>(keys.size()));
        for (std::size_t i = 0; i < keys.size(); ++i)
        {
            const SKeys& k = keys[i];
            const core::u32 record = animations + 32 * static_cast<core::u32>(i);
            const core::u32 sampler = alloc(28);
            put(sampler + 0x10, k.valueKind);
            put(sampler + 0x14, k.perKey);
            put(record + 0x04, 1);
            pointer(record + 0x08, sampler);
            const core::u32 channel = alloc(16);
            put(channel + 0x08, k.type);
            put(record + 0x0c, 1);
            pointer(record + 0x10, channel);
            if (k.mask != NONE)
            {
                const core::u32 target = alloc(12);
                put(target, k.mask);
                put(target + 4, k.count);
                pointer(record + 0x18, target);
            }
            if (k.storage != NONE)
            {
                const core::u32 quantization = alloc(12);
                put(quantization, k.storage);
                pointer(record + 0x1c, quantization);
            }
        }
        m_animations = animations;
        // The table sits at the end; entry 0 is the header's table field.
        const core::u32 table = alloc(4 * static_cast<core::u32>(m_locations.size() + 1));
        put(0x18, table);
        put(0x10, static_cast<core::u32>(m_locations.size() + 1));
        put(table, 0x18);
        for (std::size_t j = 0; j < m_locations.size(); ++j)
        {
            put(table + 4 + 4 * static_cast<core::u32>(j), m_locations[j]);
        }
        put(0x0c, static_cast<core::u32>(m_bytes.size()));
        m_file.setImage(m_bytes.data(), static_cast<core::u32>(m_bytes.size()), false);
        EXPECT_EQ(m_file.Init(), 0);
    }

    const res::File& file() const { return m_file; }
    const SAnimation* animation(std::size_t i) const
    {
        return m_file.get(res::pointer<SAnimation>{m_animations + 32 * static_cast<core::u32>(i)});
    }

private:
    core::u32 alloc(core::u32 size)
    {
        const core::u32 at = static_cast<core::u32>(m_bytes.size());
        m_bytes.resize(at + ((size + 3) & ~3u));
        return at;
    }
    void put(core::u32 at, core::u32 value) { std::memcpy(m_bytes.data() + at, &value, 4); }
    void pointer(core::u32 at, core::u32 target)
    {
        put(at, target);
        m_locations.push_back(at);
    }

    std::vector<unsigned char> m_bytes;
    std::vector<core::u32> m_locations;
    core::u32 m_animations = 0;
    res::File m_file{"tracks"};
};

struct STrackCase
{
    SKeys keys;
    const ITrack* expected;
};

}  // namespace

TEST(CColladaDatabase_tracksTest, ChannelTypeAndKeyStoragePickTheSharedTrack)
{
    const ITrack* weight = getFixedTrack(ETK_WEIGHT);
    const STrackCase cases[] = {
        {{1}, getNodeTrack(ETK_POSITION, EKS_FLOAT)},
        {{1, EKS_CHAR}, getNodeTrack(ETK_POSITION, EKS_CHAR)},
        {{1, EKS_SHORT}, getNodeTrack(ETK_POSITION, EKS_SHORT)},
        {{1, 3}, nullptr},
        {{4, EKS_SHORT}, getNodeTrack(ETK_POSITION_Z, EKS_SHORT)},
        {{5, EKS_CHAR}, getNodeTrack(ETK_QUATERNION, EKS_CHAR)},
        {{6, EKS_CHAR}, getNodeTrack(ETK_QUATERNION_ANGLE, EKS_CHAR)},
        {{9, EKS_CHAR}, getNodeTrack(ETK_QUATERNION_ANGLE, EKS_CHAR)},
        {{13, 3}, nullptr},
        {{14, 3}, weight},
        {{16, 3}, getFixedTrack(ETK_LIGHT_COLOR)},
        {{20, 3}, getFixedTrack(ETK_VISIBILITY)},
        {{28, 3}, getFixedTrack(ETK_FLOAT)},
        {{33}, getFixedTrack(ETK_VECTOR3D)},
        {{70}, getFixedTrack(ETK_FLOAT)},
        {{89, 3}, getFixedTrack(ETK_TEXTURE_TRANSFORM)},
        {{15}, nullptr},
        {{26}, nullptr},
        {{92}, nullptr},
        {{0}, nullptr},
        // Material parameters: colour keys.
        {{86, NONE, 1, 3}, getMaterialTrack(ETK_MATERIAL_COLOR, 3, -1)},
        {{86, NONE, 1, 4}, getMaterialTrack(ETK_MATERIAL_COLOR, 4, -1)},
        {{86, NONE, 1, 2}, nullptr},
        {{86, NONE, 1, 1, 4, 4}, getMaterialTrack(ETK_MATERIAL_COLOR, 4, 2)},
        // One value per key for every component: no track, logged.
        {{86, NONE, 1, 1, 15, 2}, nullptr},
        {{86, NONE, 1, 1, 3, 4}, nullptr},
        {{86, NONE, 1, 1, 1, 1}, nullptr},
        // Material parameters: float keys.
        {{86, NONE, 6, 3}, getMaterialTrack(ETK_MATERIAL_FLOAT, 3, -1)},
        {{86, NONE, 6, 1, 1, 1}, getMaterialTrack(ETK_MATERIAL_FLOAT, 1, -1)},
        {{86, NONE, 6, 1, 0, 1}, getMaterialTrack(ETK_MATERIAL_FLOAT, 1, -1)},
        {{86, NONE, 6, 1, 2, 1}, nullptr},
        {{86, NONE, 6, 1, 2, 2}, getMaterialTrack(ETK_MATERIAL_FLOAT, 2, 1)},
        {{86, NONE, 6, 1, 4, 2}, nullptr},
        {{86, NONE, 6, 1, 0, 3}, nullptr},
        {{86, NONE, 6, 1, 15, 1}, getMaterialTrack(ETK_MATERIAL_FLOAT, 1, -1)},
        {{86, NONE, 6, 1, 8, 4}, getMaterialTrack(ETK_MATERIAL_FLOAT, 4, 3)},
        {{86, NONE, 6, 1, 1, 5}, nullptr},
        {{86, NONE, 3, 4}, nullptr},
    };
    std::vector<SKeys> keys;
    for (const STrackCase& c : cases)
    {
        keys.push_back(c.keys);
    }
    AnimationImage image(keys);
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(CColladaDatabase::getAnimationTrackEx(image.file(), image.animation(i)),
                  cases[i].expected);
    }
    EXPECT_EQ(CColladaDatabase::getAnimationTrackEx(image.file(), nullptr), nullptr);
}

TEST(CColladaDatabase_tracksTest, TracksAreDistinctPerKindAndStorage)
{
    EXPECT_NE(getNodeTrack(ETK_SCALE, EKS_CHAR), getNodeTrack(ETK_SCALE, EKS_SHORT));
    EXPECT_NE(getNodeTrack(ETK_SCALE, EKS_FLOAT), getNodeTrack(ETK_POSITION, EKS_FLOAT));
    EXPECT_EQ(getNodeTrack(ETK_SCALE, EKS_ANY), nullptr);
    EXPECT_EQ(getNodeTrack(ETK_WEIGHT, EKS_FLOAT), nullptr);
    EXPECT_EQ(getFixedTrack(ETK_POSITION), nullptr);
    const ITrack* track = getMaterialTrack(ETK_MATERIAL_FLOAT, 2, 1);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->getComponentCount(), 2u);
    EXPECT_EQ(track->getComponentIndex(), 1);
    EXPECT_EQ(getMaterialTrack(ETK_MATERIAL_COLOR, 2, -1), nullptr);
    EXPECT_EQ(getMaterialTrack(ETK_POSITION, 2, -1), nullptr);
}

TEST(CColladaDatabase_tracksTest, CompatibilityTableGroupsBlendableChannels)
{
    const struct
    {
        core::u32 t, u;
        bool compatible;
    } cases[] = {{1, 4, true},    {4, 1, true},    {5, 9, true},    {9, 6, true},    {10, 13, true},
                 {4, 5, false},   {13, 14, false}, {21, 25, true},  {25, 26, false}, {71, 75, true},
                 {75, 76, false}, {81, 85, true},  {86, 87, false}, {87, 91, true},  {14, 14, true},
                 {0, 0, true},    {91, 92, false}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(Compatibility::isCompatible(c.t, c.u), c.compatible) << c.t << " " << c.u;
    }
}
