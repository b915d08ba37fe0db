#include "ferrix/collada/SAnimationAccessor.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ferrix;
using namespace ferrix::collada;

namespace
{

constexpr core::s32 NO_HINT = -1000;

/// One channel over key times of element type T stored with code storage.
template <class T>
struct SOneChannel
{
    SOneChannel(std::vector<T> keyTimes, core::u32 storage, core::u32 interpolation = 1)
        : times(std::move(keyTimes))
    {
        sampler.Interpolation = interpolation;
        sampler.KeyTimeStorage = storage;
        sampler.InputSource = 0;
        sampler.OutputSource = 0;
        source = {times.data(), static_cast<core::u32>(times.size())};
        parts.Samplers = &sampler;
        parts.Channels = &channel;
        parts.ChannelCount = 1;
        parts.Sources = &source;
        parts.SourceCount = 1;
    }
    SAnimationAccessor accessor(SKeySearchCache* cache = nullptr) const
    {
        return SAnimationAccessor(parts, cache);
    }

    std::vector<T> times;
    SAnimationSampler sampler{};
    SChannel channel{};
    SAnimationSource source{};
    SAnimationAccessor::SParts parts;
};

struct SSearchCase
{
    core::s32 time;
    core::s32 hint;
    core::s32 key;
    bool interpolate;
    core::f32 fraction;
};

void expectSearch(const SAnimationAccessor& acc, const SSearchCase& c)
{
    SCOPED_TRACE(testing::Message() << "time " << c.time << " hint " << c.hint);
    core::s32 key = -1;
    core::f32 fraction = -1.0f;
    const bool result = c.hint == NO_HINT ? acc.findKeyFrameNo(0, c.time, key, fraction)
                                          : acc.findKeyFrameNo(0, c.time, key, fraction, c.hint);
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(result, c.interpolate);
    EXPECT_FLOAT_EQ(fraction, c.interpolate ? c.fraction : -1.0f);
}

}  // namespace

TEST(SAnimationAccessorTest, MillisecondKeysWithHintsAndExactHits)
{
    const SOneChannel<core::s32> channel({0, 100, 200}, KEY_TIME_S32_MS);
    const SSearchCase cases[] = {
        {50, NO_HINT, 0, true, 0.5f},
        {250, NO_HINT, 2, false, 0},
        {-10, NO_HINT, 0, true, 0.0f},
        {100, NO_HINT, 1, false, 0},
        {100, 1, 1, false, 0},
        {100, 2, 1, false, 0},
        // The window test includes its upper end: key 0 at fraction 1, the value of key 1.
        {100, 0, 0, true, 1.0f},
        {150, -5, 1, true, 0.5f},
        {50, 99, 0, true, 0.5f},
        // Walking from the hint also stops on a window's upper end.
        {200, 0, 1, true, 1.0f},
        {200, NO_HINT, 2, false, 0},
        {0, 2, 0, false, 0},
    };
    for (const SSearchCase& c : cases)
    {
        expectSearch(channel.accessor(), c);
    }
}

TEST(SAnimationAccessorTest, StaleHintFallsBackToTheBinarySearch)
{
    std::vector<core::s32> times;
    for (core::s32 i = 0; i < 10; ++i)
    {
        times.push_back(i * 100);
    }
    const SOneChannel<core::s32> channel(times, KEY_TIME_S32_MS);
    const SSearchCase cases[] = {
        {850, 0, 8, true, 0.5f}, {150, 9, 1, true, 0.5f}, {350, 2, 3, true, 0.5f},
        {450, 2, 4, true, 0.5f}, {250, 3, 2, true, 0.5f},
    };
    for (const SSearchCase& c : cases)
    {
        expectSearch(channel.accessor(), c);
    }
}

TEST(SAnimationAccessorTest, FrameKeysSingleKeysAndStepSamplers)
{
    // Frames 3 and 4 start at 100 ms (3 × 33.333332 rounds to 100 in single precision, an
    // exact hit) and 133 ms after truncation.
    expectSearch(SOneChannel<core::u8>({3, 4}, KEY_TIME_U8_FRAMES).accessor(),
                 {110, NO_HINT, 0, true, 10.0f / 33.0f});
    expectSearch(SOneChannel<core::u16>({3, 4}, KEY_TIME_U16_FRAMES).accessor(),
                 {110, 0, 0, true, 10.0f / 33.0f});
    expectSearch(SOneChannel<core::u8>({3, 4}, KEY_TIME_U8_FRAMES).accessor(),
                 {100, NO_HINT, 0, false, 0});
    expectSearch(SOneChannel<core::u8>({1, 2}, KEY_TIME_U8_FRAMES).accessor(),
                 {50, NO_HINT, 0, true, 17.0f / 33.0f});
    for (const core::s32 time : {-50, 0, 70, 5000})
    {
        expectSearch(SOneChannel<core::s32>({40}, KEY_TIME_S32_MS).accessor(),
                     {time, 0, 0, false, 0});
    }
    expectSearch(SOneChannel<core::s32>({0, 100, 200}, KEY_TIME_S32_MS, 0).accessor(),
                 {150, 0, 1, false, 0});
    // An unknown storage code searches nothing: key 0 and no interpolation.
    const SOneChannel<core::s32> unknown({0, 100}, 2);
    core::s32 key = 0;
    EXPECT_FALSE(unknown.accessor().findKeyFrameNo(0, 50, key));
    EXPECT_EQ(key, 0);
    EXPECT_EQ(unknown.accessor().getLength(0), 0);
}

TEST(SAnimationAccessorTest, LengthOfFrameAndMillisecondKeys)
{
    std::vector<core::u8> frames;
    for (core::u8 f = 0; f <= 30; ++f)
    {
        frames.push_back(f);
    }
    EXPECT_EQ(SOneChannel<core::u8>(frames, KEY_TIME_U8_FRAMES).accessor().getLength(0), 999);
    EXPECT_EQ(SOneChannel<core::u16>({0, 30}, KEY_TIME_U16_FRAMES).accessor().getLength(0), 999);
    EXPECT_EQ(SOneChannel<core::s32>({0, 1000}, KEY_TIME_S32_MS).accessor().getLength(0), 1000);
}

TEST(SAnimationAccessorTest, EnabledCacheAnswersARepeatedTime)
{
    const SOneChannel<core::s32> channel({0, 100, 200}, KEY_TIME_S32_MS);
    SKeySearchCache cache;
    cache.Enabled = true;
    const SAnimationAccessor acc = channel.accessor(&cache);
    expectSearch(acc, {50, 0, 0, true, 0.5f});
    // The hint differs, the cached key and fraction come back.
    expectSearch(acc, {50, 2, 0, true, 0.5f});
    expectSearch(acc, {150, 0, 1, true, 0.5f});
    // Without Enabled every search is fresh.
    SKeySearchCache off;
    off.Time = 150;
    off.Valid = true;
    off.KeyIndex = 2;
    expectSearch(channel.accessor(&off), {150, 0, 1, true, 0.5f});
}
