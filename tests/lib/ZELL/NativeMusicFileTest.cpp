// Reading interactive music files: the cue lists a segment ends up with, states found by name,
// and the hostile and unplayable files the reader refuses.
#include "NativeMusicFile.h"

#include "support/DecoderFixture.h"
#include "support/ZlnBuilder.h"
#include "zell/StreamInterface.h"
#include "zell/StreamMemoryBuffer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

using zell_test::ZlnBuilder;

/// Parses bytes from a memory stream; false when the reader refuses them.
bool Parse(const std::string& bytes, zell::NativeMusic& music)
{
    zell::StreamMemoryBufferParams params{bytes.data(), static_cast<int>(bytes.size()), false};
    zell::StreamMemoryBuffer stream(&params);
    zell::StreamCursorInterface* cursor = stream.CreateNewCursor();
    const bool parsed = cursor != nullptr && zell::ParseNativeMusic(*cursor, music);
    stream.DestroyCursor(cursor);
    return parsed;
}

/// Overwrites the little-endian 32-bit value at offset.
void Put(std::string& bytes, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i) & 0xFF);
    }
}

/// The offset of the first field of a chunk (its record count), found by identifier.
std::size_t ChunkData(const std::string& bytes, const char* id)
{
    return bytes.find(id) + 8;
}

TEST(NativeMusicFileTest, SegmentsGetImplicitCuesAndTheLaterStateOfANameWins)
{
    ZlnBuilder music = ZlnBuilder::OneStatePerSegment({6000, 4000, 3000});
    music.cues[1] = {1000, 5000 - 2000};
    music.cues[2] = {100, 200, 300};
    music.states.emplace_back("s0", 2);
    zell::NativeMusic parsed;
    ASSERT_TRUE(Parse(music.Build(), parsed));
    ASSERT_EQ(parsed.cues.size(), 3U);
    EXPECT_EQ(parsed.cues[0], (zell::ZellVector<std::int32_t>{0, 0, 5999, 5999}));
    EXPECT_EQ(parsed.cues[1], (zell::ZellVector<std::int32_t>{0, 1000, 3000, 3999}));
    EXPECT_EQ(parsed.cues[2], (zell::ZellVector<std::int32_t>{0, 100, 200, 300, 2999}));
    EXPECT_EQ(parsed.stateNames.at(zell::ZellString("s0")), 3);
    EXPECT_EQ(parsed.statePlaylists.size(), 4U);
    EXPECT_EQ(parsed.format.channels, 1);
    EXPECT_EQ(parsed.format.samplingRate, 8000U);
}

/// Declares the audio IMA ADPCM of channels in blocks of blockAlign bytes.
void Adpcm(std::string& b, std::uint32_t channels, std::uint32_t blockAlign)
{
    constexpr std::uint32_t IMA_ADPCM = 0x11;
    constexpr std::uint32_t BITS = 4;
    Put(b, ChunkData(b, "Afmt"), IMA_ADPCM | (channels << 16));
    Put(b, ChunkData(b, "Afmt") + 8, blockAlign | (BITS << 16));
}

/// Mono blocks of 36 bytes hold 65 frames; 800 bytes are 22 blocks and a short one of 8 bytes
/// (its header frame and one group).
constexpr std::uint32_t ADPCM_FRAMES_IN_800_BYTES = 22 * 65 + 9;

TEST(NativeMusicFileTest, HostileAndUnplayableFilesAreRefused)
{
    const ZlnBuilder base = ZlnBuilder::OneStatePerSegment({400, 300});
    const std::string good = base.Build();
    zell::NativeMusic accepted;
    ASSERT_TRUE(Parse(good, accepted));
    std::string adpcm = good;
    Adpcm(adpcm, 1, 36);
    Put(adpcm, ChunkData(adpcm, "Segm") + 4 + 8, ADPCM_FRAMES_IN_800_BYTES);
    zell::NativeMusic acceptedAdpcm;
    ASSERT_TRUE(Parse(adpcm, acceptedAdpcm)) << "IMA ADPCM blocks to the segment's last frame";

    struct Case
    {
        const char* what;
        std::function<void(std::string&)> damage;
    };
    const std::vector<Case> cases = {
        {"another magic", [](std::string& b) { b[0] = 'X'; }},
        {"cut inside the first 8 bytes", [](std::string& b) { b.resize(6); }},
        {"header size below 16", [](std::string& b) { Put(b, 4, 8); }},
        {"header size above 36", [](std::string& b) { Put(b, 4, 40); }},
        {"data offset past the file",
         [](std::string& b) { Put(b, 20, static_cast<std::uint32_t>(b.size() + 1)); }},
        {"data offset inside the header", [](std::string& b) { Put(b, 20, 12); }},
        {"a chunk past the chunk area",
         [](std::string& b) { Put(b, ChunkData(b, "Segm") - 4, 0x7FFFFFF0); }},
        {"a record count of 0 over records",
         [](std::string& b) { Put(b, ChunkData(b, "Segm"), 0); }},
        {"more records than bytes",
         [](std::string& b) { Put(b, ChunkData(b, "Segm"), 0xFFFFFFFF); }},
        {"a segment past the audio data",
         [](std::string& b) { Put(b, ChunkData(b, "Segm") + 4 + 24 + 4, 0x10000000); }},
        {"a segment with more frames than data",
         [](std::string& b) { Put(b, ChunkData(b, "Segm") + 4 + 8, 401); }},
        {"a negative segment offset",
         [](std::string& b) { Put(b, ChunkData(b, "Segm") + 4, 0xFFFFFF00); }},
        {"IMA ADPCM blocks without whole groups", [](std::string& b) { Adpcm(b, 1, 37); }},
        {"IMA ADPCM of 9 channels", [](std::string& b) { Adpcm(b, 9, 36 * 9); }},
        {"IMA ADPCM block align 0", [](std::string& b) { Adpcm(b, 1, 0); }},
        {"IMA ADPCM segment with more frames than its blocks",
         [](std::string& b)
         {
             Adpcm(b, 1, 36);
             Put(b, ChunkData(b, "Segm") + 4 + 8, ADPCM_FRAMES_IN_800_BYTES + 1);
         }},
        {"block align not 2 bytes per channel",
         [](std::string& b) { b[ChunkData(b, "Afmt") - 8 + 16] = 3; }},
        {"a state without a playlist", [](std::string& b) { Put(b, ChunkData(b, "Stat") + 4, 7); }},
        {"a playlist element past the segments",
         [](std::string& b) { Put(b, ChunkData(b, "Grpe") + 4 + 12, 2); }},
        {"a group entry past the elements",
         [](std::string& b) { Put(b, ChunkData(b, "Grpe") + 4 + 4, 5); }},
        {"a group in a playlist that does not exist",
         [](std::string& b) { Put(b, ChunkData(b, "Grps") + 4, 9); }},
    };
    for (const Case& c : cases)
    {
        std::string bytes = good;
        c.damage(bytes);
        zell::NativeMusic music;
        EXPECT_FALSE(Parse(bytes, music)) << c.what;
        zell_test::ExpectRefused(4, bytes, c.what);
    }

    // Whole-file faults the builder writes directly.
    ZlnBuilder badCue = base;
    badCue.cues[0] = {400};
    ZlnBuilder noStates = base;
    noStates.states.clear();
    ZlnBuilder badRule = base;
    badRule.transitions = {{{-1}, {3}}, {{-1}, {-1}}};
    ZlnBuilder zeroWeight = base;
    zeroWeight.playlists[0].groups[0].type = 1;
    zeroWeight.playlists[0].groups[0].elements[0].weight = 0;
    ZlnBuilder emptyGroup = base;
    emptyGroup.playlists[1].groups[0].elements.clear();
    for (const auto& [what, music] :
         std::vector<std::pair<const char*, ZlnBuilder>>{{"a cue past its segment", badCue},
                                                         {"no states", noStates},
                                                         {"a transition without its rule", badRule},
                                                         {"a zero weight", zeroWeight},
                                                         {"an empty group", emptyGroup}})
    {
        zell::NativeMusic parsed;
        EXPECT_FALSE(Parse(music.Build(), parsed)) << what;
    }
}

}  // namespace
