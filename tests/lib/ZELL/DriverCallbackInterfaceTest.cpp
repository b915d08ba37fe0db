#include "zell/DriverCallbackInterface.h"

#include "support/TestCallbackDriver.h"
#include "zell/DriverCallbackSourceInterface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

using Source = zell::DriverCallbackSourceInterface;
using zell_test::TestCallbackDriver;

/// Interleaved 16-bit samples value(i) for i = 0 .. count - 1.
template <typename F>
std::vector<std::int16_t> Samples(int count, F value)
{
    std::vector<std::int16_t> out(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        out[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(value(i));
    }
    return out;
}

/// One block mixed straight through _FillBuffer, as the audio callback does.
std::vector<short> Mix(TestCallbackDriver& driver, int frames)
{
    std::vector<short> out(static_cast<std::size_t>(2 * frames), 12345);
    driver._FillBuffer(out.data(), frames);
    return out;
}

void Upload(zell::DriverSourceInterface* source, std::vector<std::int16_t>& data)
{
    source->UploadData(data.data(), static_cast<int>(data.size() * 2));
}

TEST(DriverCallbackInterfaceTest, DirectPathIsExactOnceTheRampIsDone)
{
    TestCallbackDriver driver;
    Source* source = driver.Create(2, 32000);
    auto data = Samples(2 * 1024, [](int i) { return (i * 977) % 65536 - 32768; });
    Upload(source, data);
    source->Play();
    const std::vector<short> first = Mix(driver, 256);
    EXPECT_EQ(source->GetEffectiveStep(), 16384);
    EXPECT_EQ(source->GetCurrentGainLeft(), 16384) << "128 steps of 128";
    for (int i = 0; i < 128; ++i)
    {
        EXPECT_EQ(first[static_cast<std::size_t>(2 * i)],
                  (data[static_cast<std::size_t>(2 * i)] * (128 * i)) >> 14)
            << i;
    }
    const std::vector<short> second = Mix(driver, 256);
    EXPECT_TRUE(std::equal(second.begin(), second.end(), data.begin() + 512));
    EXPECT_EQ(source->GetByteOffset(), 2 * 256 * 4);
}

TEST(DriverCallbackInterfaceTest, SourceRateOf22050InterpolatesWithItsStep)
{
    TestCallbackDriver driver;
    Source* source = driver.Create(1, 22050);
    auto data = Samples(4096, [](int i) { return 7 * i; });
    Upload(source, data);
    source->Play();
    const std::vector<short> out = Mix(driver, 512);
    EXPECT_EQ(source->GetEffectiveStep(), 11289);
    // Centred mono aims at 11585 on both sides; the ramp of 128 steps of 90 settles at 11520.
    for (int i = 128; i < 512; ++i)
    {
        const std::int64_t position = static_cast<std::int64_t>(i) * 11289;
        const int a = 7 * static_cast<int>(position >> 14);
        const int s = a + static_cast<int>(((position & 0x3FFF) * 7) >> 14);
        ASSERT_EQ(out[static_cast<std::size_t>(2 * i)], (s * 11520) >> 14) << i;
        ASSERT_EQ(out[static_cast<std::size_t>(2 * i + 1)], out[static_cast<std::size_t>(2 * i)]);
    }
}

TEST(DriverCallbackInterfaceTest, InterpolationRunsOnAcrossRingEntries)
{
    // The same 22050 Hz data in one entry and in entries of 97 frames, fed as the ring frees
    // them: the mixed blocks must not differ at the entry boundaries.
    auto data = Samples(2 * 2000, [](int i) { return (i % 2 == 0 ? 13 : -11) * (i / 2); });
    TestCallbackDriver whole;
    TestCallbackDriver pieces;
    Source* one = whole.Create(2, 22050);
    Source* split = pieces.Create(2, 22050);
    Upload(one, data);
    one->Play();
    split->Play();
    constexpr int PIECE_FRAMES = 97;
    int uploaded = 0;
    for (int block = 0; block < 20; ++block)
    {
        while (split->NeedData() && uploaded + PIECE_FRAMES <= 2000)
        {
            split->UploadData(data.data() + 2 * uploaded, PIECE_FRAMES * 4);
            uploaded += PIECE_FRAMES;
        }
        ASSERT_EQ(Mix(pieces, 64), Mix(whole, 64)) << "block " << block;
    }
}

TEST(DriverCallbackInterfaceTest, SumsSaturateAndIdleBlocksAreSilent)
{
    TestCallbackDriver driver;
    EXPECT_EQ(Mix(driver, 64), std::vector<short>(128, 0)) << "no source: silence";

    auto loud = Samples(2 * 512, [](int i) { return i % 2 == 0 ? 20000 : -20000; });
    for (int n = 0; n < 2; ++n)
    {
        Source* source = driver.Create(2, 32000);
        Upload(source, loud);
        source->Play();
    }
    const std::vector<short> out = Mix(driver, 256);
    EXPECT_EQ(out[2 * 200], 32767);
    EXPECT_EQ(out[2 * 200 + 1], -32768);

    std::vector<short> untouched(16, 99);
    driver.SetReady(false);
    driver.DriverCallbackInterface::FillBuffer(untouched.data(), 8);
    EXPECT_EQ(untouched, std::vector<short>(16, 99)) << "a driver that is not ready leaves out";
}

TEST(DriverCallbackInterfaceTest, UnderrunIsSilentUntilDataArrives)
{
    TestCallbackDriver driver;
    Source* source = driver.Create(2, 32000);
    auto constant = Samples(2 * 300, [](int) { return 1000; });
    Upload(source, constant);
    source->Play();
    std::vector<short> out = Mix(driver, 512);
    EXPECT_EQ(out[2 * 299], 1000);
    EXPECT_EQ(out[2 * 300], 0) << "the rest of the block is silent";
    EXPECT_EQ(source->GetState(), Source::STATE_STOPPED) << "played out";

    auto more = Samples(2 * 300, [](int) { return 2000; });
    Upload(source, more);
    out = Mix(driver, 16);
    EXPECT_EQ(out[0], 2000) << "audible again without Play";
    EXPECT_EQ(source->GetState(), Source::STATE_PLAYING);
}

TEST(DriverCallbackInterfaceTest, PauseRestartsTheRampFromSilence)
{
    TestCallbackDriver driver;
    Source* source = driver.Create(2, 32000);
    auto constant = Samples(2 * 2048, [](int) { return 16384; });
    Upload(source, constant);
    source->Play();
    (void)Mix(driver, 256);
    source->Pause();
    EXPECT_EQ(source->GetState(), Source::STATE_PAUSED);
    EXPECT_EQ(Mix(driver, 8), std::vector<short>(16, 0));
    source->Play();
    const std::vector<short> out = Mix(driver, 256);
    for (int i : {0, 1, 64, 127})
    {
        EXPECT_EQ(out[static_cast<std::size_t>(2 * i)], 128 * i) << i;
    }
    EXPECT_EQ(out[2 * 128], 16384);
}

TEST(DriverCallbackInterfaceTest, EightBitSourcesAreRefusedAndNeverBlockTheMix)
{
    TestCallbackDriver driver;
    Source* eight = driver.Create(1, 32000, 8);
    EXPECT_EQ(eight->GetState(), Source::STATE_FAILED);
    EXPECT_FALSE(eight->NeedData());
    std::vector<std::int16_t> data(64, 5000);
    Upload(eight, data);
    eight->Play();
    EXPECT_EQ(eight->GetState(), Source::STATE_FAILED);
    EXPECT_EQ(Mix(driver, 32), std::vector<short>(64, 0));
}

}  // namespace
