#include "zell/DriverCallbackSourceInterface.h"

#include "support/TestCallbackDriver.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using Source = zell::DriverCallbackSourceInterface;
using zell_test::TestCallbackDriver;

TEST(DriverCallbackSourceInterfaceTest, GainAndPitchAreClampedToTheirRanges)
{
    TestCallbackDriver driver;
    Source* source = driver.Create(2, 32000);
    struct Case
    {
        float value;
        int gain;
        int pitch;
    };
    const Case cases[] = {
        {1.5f, 16384, 24576}, {3.0f, 16384, 32768}, {0.0f, 0, 1}, {-1.0f, 0, 1}, {0.5f, 8192, 8192},
    };
    for (const Case& c : cases)
    {
        source->SetGain(c.value);
        source->SetPitch(c.value);
        EXPECT_EQ(source->GetTargetGain(), c.gain) << c.value;
        EXPECT_EQ(source->GetTargetPitch(), c.pitch) << c.value;
        EXPECT_EQ(source->GetCurrentPitch(), c.pitch) << "not playing: at once";
    }
    EXPECT_EQ(source->GetBufferCount(), 3);
    EXPECT_EQ(source->GetSourceNumber(), 1u);
    EXPECT_EQ(driver.Create(1, 32000)->GetSourceNumber(), 2u);
}

TEST(DriverCallbackSourceInterfaceTest, RingOfThreeNeedsDataWhileTwoEntriesAreFree)
{
    TestCallbackDriver driver;
    Source* source = driver.Create(1, 32000);
    std::vector<short> a(64, 1);
    EXPECT_TRUE(source->NeedData());
    source->UploadData(a.data(), 128);
    EXPECT_TRUE(source->NeedData());
    source->UploadData(a.data(), 128);
    EXPECT_FALSE(source->NeedData());
    source->UploadData(a.data(), 128);
    source->UploadData(a.data(), 128);  // the ring is full: ignored
    source->Stop();
    EXPECT_EQ(source->GetState(), Source::STATE_STOPPED);
    EXPECT_TRUE(source->NeedData());
    source->Reset();
    EXPECT_EQ(source->GetState(), Source::STATE_INITIAL);

    int noRing = 0;
    Source* broken = driver.Create(1, 32000, 16, &noRing);
    EXPECT_EQ(broken->GetState(), Source::STATE_FAILED);
    broken->Play();
    EXPECT_EQ(broken->GetState(), Source::STATE_FAILED);
}

TEST(DriverCallbackSourceInterfaceTest, PitchGlidesOverOneEmitterUpdate)
{
    TestCallbackDriver driver;
    Source::SetDriverCallbackPeriod(256.0f / 32000.0f);  // 131 in Q14 seconds
    Source* source = driver.Create(2, 32000);
    std::vector<short> data(2 * 32000, 100);
    source->UploadData(data.data(), static_cast<int>(data.size() * 2));
    source->Play();
    source->Update(0.033f);
    source->SetPitch(2.0f);
    EXPECT_EQ(source->GetCurrentPitch(), 16384);
    std::vector<short> out(2 * 256);
    driver._FillBuffer(out.data(), 256);
    EXPECT_GT(source->GetCurrentPitch(), 16384);
    EXPECT_LT(source->GetCurrentPitch(), 32768);
    for (int block = 0; block < 16; ++block)
    {
        driver._FillBuffer(out.data(), 256);
    }
    EXPECT_EQ(source->GetCurrentPitch(), 32768);
    EXPECT_EQ(source->GetEffectiveStep(), 32768);
    Source::s_driverCallbackPeriod = 2147483647;
}

TEST(DriverCallbackSourceInterfaceTest, TheLookAheadFrameComesFromTheNextEntryOnlyWhenItHasData)
{
    // An entry of 10 frames read with an advance of 9 frames and room for 12: its last frame
    // stays to be played, and the frame after it is borrowed from the next entry for the
    // interpolation. At an underrun there is no next entry: nothing is borrowed and the entry
    // is given up, so the source reports its data spent.
    for (const bool nextQueued : {true, false})
    {
        TestCallbackDriver driver;
        Source* source = driver.Create(1, 22050);
        std::vector<short> first(10);
        std::vector<short> second(10);
        for (short i = 0; i < 10; ++i)
        {
            first[static_cast<std::size_t>(i)] = static_cast<short>(1 + i);
            second[static_cast<std::size_t>(i)] = static_cast<short>(101 + i);
        }
        source->UploadData(first.data(), 20);
        if (nextQueued)
        {
            source->UploadData(second.data(), 20);
        }
        source->Play();
        std::vector<short> work(12, 0x7777);
        const int copied = source->GetWorkData(reinterpret_cast<unsigned char*>(work.data()), 24,
                                               9LL * Source::Q14_ONE);
        EXPECT_EQ(copied, nextQueued ? 22 : 20) << nextQueued;
        EXPECT_EQ(work[9], 10) << nextQueued;
        EXPECT_EQ(work[10], nextQueued ? 101 : 0x7777) << nextQueued;
        EXPECT_EQ(source->GetState(), nextQueued ? Source::STATE_PLAYING : Source::STATE_STOPPED)
            << nextQueued;
    }
}

}  // namespace
