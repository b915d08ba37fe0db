#include "zell/DecoderStbVorbis.h"

#include "StbVorbisStream.h"
#include "support/DecoderFixture.h"
#include "zell/StreamMemoryBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using zell_test::DecoderOnBytes;
using zell_test::ExpectDecodesLike;
using zell_test::ExpectRefused;
using zell_test::FixtureBytes;
using zell_test::FixtureSamples;
using zell_test::MaxDifference;

constexpr int VORBIS = 2;

TEST(DecoderStbVorbisTest, DecodesLikeOggdec)
{
    ExpectDecodesLike(VORBIS, "chord.ogg", "chord_ogg.raw", {2, 44100, 16, 88200});
}

TEST(DecoderStbVorbisTest, LoopingStopsAtTheLoopPointAndRestarts)
{
    DecoderOnBytes d(VORBIS, FixtureBytes("blip_1000.ogg"));
    ASSERT_EQ(d.cursor().GetTrackParams().numSamples, 1000);
    d.cursor().SetLoop(true);
    const std::vector<std::int16_t> first = d.Decode(600);
    EXPECT_EQ(first.size(), 600u);
    EXPECT_EQ(d.Decode(600).size(), 400u);
    EXPECT_TRUE(d.cursor().HasData());
    EXPECT_EQ(d.Decode(600), first);
}

TEST(DecoderStbVorbisTest, SeekOnlyRewinds)
{
    DecoderOnBytes d(VORBIS, FixtureBytes("blip_1000.ogg"));
    const std::vector<std::int16_t> start = d.Decode(300);
    EXPECT_EQ(d.cursor().Seek(10), -1);
    EXPECT_EQ(d.cursor().Seek(1001), -1);
    EXPECT_EQ(d.cursor().Seek(0), 0);
    EXPECT_EQ(d.Decode(300), start);
}

TEST(DecoderStbVorbisTest, BrokenStreamsAreRefused)
{
    const std::string ogg = FixtureBytes("chord.ogg");
    std::string flipped = ogg;
    flipped[30] = static_cast<char>(flipped[30] ^ 0xFF);
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"garbage", std::string(4000, '\x17')},         {"header only", ogg.substr(0, 60)},
        {"identification header damaged", flipped},     {"a WAVE file", FixtureBytes("chord.wav")},
        {"a Musepack file", FixtureBytes("chord.mpc")},
    };
    for (const auto& c : cases)
    {
        ExpectRefused(VORBIS, c.bytes, c.name);
    }
}

TEST(DecoderStbVorbisTest, CutStreamsPlayOnlyTheirIntactPages)
{
    const std::string ogg = FixtureBytes("chord.ogg");
    const std::vector<std::int16_t> reference = FixtureSamples("chord_ogg.raw");
    // Cut inside the last page, the sound ends where the page before it does (its granule
    // position); cut inside the first audio page, it has no known end and is refused.
    const std::size_t lastPage = ogg.rfind("OggS");
    const std::size_t pageBefore = ogg.rfind("OggS", lastPage - 1);
    ASSERT_NE(pageBefore, std::string::npos);
    std::uint64_t granule = 0;
    for (int i = 7; i >= 0; --i)
    {
        granule = granule << 8 | static_cast<unsigned char>(ogg[pageBefore + 6 + i]);
    }
    const struct
    {
        std::size_t size;
        int frames;
    } cases[] = {{lastPage + 100, static_cast<int>(granule)}, {ogg.size() * 3 / 4, 0}};
    for (const auto& c : cases)
    {
        DecoderOnBytes d(VORBIS, ogg.substr(0, c.size));
        EXPECT_EQ(d.cursor().GetTrackParams().numSamples, c.frames) << c.size;
        const std::vector<std::int16_t> decoded = d.DecodeAll(1024);
        EXPECT_EQ(decoded.size(), static_cast<std::size_t>(c.frames) * 2) << c.size;
        EXPECT_LE(MaxDifference(decoded, reference), 2) << c.size;
    }
}

TEST(DecoderStbVorbisTest, StdioCallsOverTheStreamCursor)
{
    const unsigned char bytes[] = {0xFE, 1, 2, 3, 4, 5, 6};
    zell::StreamMemoryBufferParams params{bytes, sizeof bytes, false};
    zell::StreamMemoryBuffer stream(&params);
    zell::StreamCursorInterface* cursor = stream.CreateNewCursor();
    zell::StreamCursorInterface* none = nullptr;

    EXPECT_EQ(zell::fgetc(cursor), 0xFE);
    unsigned char items[4] = {};
    EXPECT_EQ(zell::fread(items, 2, 2, cursor), 2u);
    EXPECT_EQ(items[3], 4);
    EXPECT_EQ(zell::fread(items, 2, 2, cursor), 1u) << "only whole items count";
    EXPECT_EQ(zell::fgetc(cursor), -1) << "end of the stream";
    EXPECT_EQ(zell::fseek(cursor, 2, SEEK_SET), 0);
    EXPECT_EQ(zell::ftell(cursor), 2);
    EXPECT_EQ(zell::fseek(cursor, 100, SEEK_SET), 0) << "the cursor's answer is not passed on";
    EXPECT_EQ(zell::fclose(cursor), 0);

    EXPECT_EQ(zell::fgetc(none), -1);
    EXPECT_EQ(zell::fread(items, 1, 1, none), 0u);
    EXPECT_EQ(zell::ftell(none), -1);
    EXPECT_EQ(zell::fseek(none, 0, SEEK_SET), -1);
    stream.DestroyCursor(cursor);
}

}  // namespace
