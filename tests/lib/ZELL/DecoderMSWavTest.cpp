#include "zell/DecoderMSWav.h"

#include "ZellTestPaths.h"
#include "support/FileSystemFixture.h"
#include "support/ZellAllocHooks.h"
#include "zell/DecoderInterface.h"
#include "zell/StreamCFile.h"
#include "zell/StreamMemoryBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{

using zell_test::appendU16;
using zell_test::appendU32;

/// The fmt fields of a WAVE file.
struct Format
{
    std::uint16_t tag = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 22050;
    std::uint16_t blockAlign = 2;
    std::uint16_t bits = 16;
    std::uint32_t fmtSize = 16;
};

std::string Chunk(const char* id, const std::string& body)
{
    std::string out(id, 4);
    appendU32(out, static_cast<std::uint32_t>(body.size()));
    out += body;
    if (body.size() % 2 != 0)
    {
        out += '\0';
    }
    return out;
}

std::string FmtChunk(const Format& f)
{
    std::string body;
    appendU16(body, f.tag);
    appendU16(body, f.channels);
    appendU32(body, f.rate);
    appendU32(body, f.rate * f.blockAlign);
    appendU16(body, f.blockAlign);
    appendU16(body, f.bits);
    body.resize(f.fmtSize, '\0');
    return Chunk("fmt ", body);
}

std::string Riff(const std::string& chunks)
{
    std::string out = "RIFF";
    appendU32(out, static_cast<std::uint32_t>(chunks.size() + 4));
    return out + "WAVE" + chunks;
}

/// 16-bit samples 0, 1, 2, ... as bytes.
std::string Ramp(int samples, int first = 0)
{
    std::string out;
    for (int i = 0; i < samples; ++i)
    {
        appendU16(out, static_cast<std::uint16_t>(first + i));
    }
    return out;
}

/// A decoder with one cursor over a stream: the path the engine takes for every source.
class WavCursor
{
public:
    /// Over bytes in memory.
    explicit WavCursor(const std::string& bytes) : m_bytes(bytes)
    {
        zell::StreamMemoryBufferParams params{m_bytes.data(), static_cast<int>(m_bytes.size()),
                                              false};
        Open(zell::StreamMemoryBufferFactory(&params));
    }
    /// Over a file of the engine's file layer.
    WavCursor(const std::string& path, bool)
    {
        Open(zell::StreamCFileFactory(const_cast<char*>(path.c_str())));
    }
    ~WavCursor()
    {
        m_decoder->DestroyCursor(m_cursor);
        zell::ZellDelete(m_decoder);
        m_stream->DestroyCursor(m_streamCursor);
        zell::ZellDelete(m_stream);
        zell::FileSystemInterface::DestroyInstance();
    }

    zell::DecoderCursorInterface* operator->() { return m_cursor; }
    const zell::TrackParams& track() const { return m_cursor->GetTrackParams(); }

    /// Samples of one Decode call of the given byte count.
    std::vector<std::int16_t> Decode(int bytes)
    {
        std::vector<std::int16_t> out(static_cast<std::size_t>(bytes / 2 + 1));
        const int got = m_cursor->Decode(out.data(), bytes);
        EXPECT_EQ(got % 2, 0);
        out.resize(static_cast<std::size_t>(got / 2));
        return out;
    }

    /// Every sample until Decode gives nothing.
    std::vector<std::int16_t> DecodeAll()
    {
        std::vector<std::int16_t> all;
        for (std::vector<std::int16_t> part = Decode(3000); !part.empty(); part = Decode(3000))
        {
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    }

private:
    void Open(zell::StreamInterface* stream)
    {
        m_stream = stream;
        m_streamCursor = m_stream->CreateNewCursor();
        m_decoder = zell::DecoderMSWavFactory(nullptr);
        m_cursor = m_decoder->CreateNewCursor(m_streamCursor);
    }

    std::string m_bytes;
    zell::StreamInterface* m_stream = nullptr;
    zell::StreamCursorInterface* m_streamCursor = nullptr;
    zell::DecoderInterface* m_decoder = nullptr;
    zell::DecoderCursorInterface* m_cursor = nullptr;
};

std::vector<std::int16_t> SoxDecoding(const std::string& name)
{
    const std::string raw =
        zell_test::readBytes(std::string(ZELL_SOUND_FIXTURE_DIR) + "/" + name + ".raw");
    std::vector<std::int16_t> samples(raw.size() / 2);
    std::memcpy(samples.data(), raw.data(), samples.size() * 2);
    return samples;
}

// ---- Files written by sox ----

TEST(DecoderMSWavTest, DecodesLikeSox)
{
    struct Case
    {
        const char* name;
        int channels;
        int rate;
    };
    for (const Case& c : {Case{"pcm16_stereo", 2, 22050}, Case{"pcm8_mono", 1, 11025},
                          Case{"ima_mono", 1, 22050}, Case{"ima_stereo", 2, 44100}})
    {
        SCOPED_TRACE(c.name);
        WavCursor cursor(std::string(ZELL_SOUND_FIXTURE_DIR) + "/" + c.name + ".wav", true);
        EXPECT_EQ(cursor.track().numChannels, c.channels);
        EXPECT_EQ(cursor.track().samplingRate, c.rate);
        EXPECT_EQ(cursor.track().bitsPerSample, 16);
        const std::vector<std::int16_t> ours = cursor.DecodeAll();
        std::vector<std::int16_t> sox = SoxDecoding(c.name);
        // sox decodes IMA ADPCM blocks whole; the sound ends at the fact chunk's frame count.
        const std::size_t frames = static_cast<std::size_t>(c.rate) * 3 / 10;
        EXPECT_EQ(cursor.track().numSamples, static_cast<int>(frames));
        ASSERT_GE(sox.size(), frames * static_cast<std::size_t>(c.channels));
        sox.resize(frames * static_cast<std::size_t>(c.channels));
        EXPECT_EQ(ours, sox);
        EXPECT_FALSE(cursor->HasData());
    }
}

TEST(DecoderMSWavTest, MemberOfTheSoundsArchiveDecodesLikeSox)
{
    zell_test::TempDir dir;
    const std::string fixtures = ZELL_SOUND_FIXTURE_DIR;
    ASSERT_EQ(testing_support::runIn(
                  fixtures, "zip -q -0 " + dir.path + "/sounds.zip ima_stereo.wav pcm8_mono.wav"),
              0);
    const long blocksBefore = zell_test::liveZellBlocks();
    ASSERT_EQ(zell::FileSystemInterface::GetInstance()->SetArchive(
                  (dir.path + "/sounds.zip").c_str(), true, true, true),
              0);
    {
        WavCursor cursor("data/sounds/IMA_Stereo.wav", true);
        ASSERT_EQ(cursor.track().numChannels, 2);
        std::vector<std::int16_t> sox = SoxDecoding("ima_stereo");
        sox.resize(static_cast<std::size_t>(cursor.track().numSamples) * 2);
        EXPECT_EQ(cursor.DecodeAll(), sox);
    }
    EXPECT_EQ(zell_test::liveZellBlocks(), blocksBefore) << "every engine block went back";
}

TEST(DecoderMSWavTest, ImaSeekLandsOnTheSameSamples)
{
    WavCursor cursor(std::string(ZELL_SOUND_FIXTURE_DIR) + "/ima_mono.wav", true);
    const std::vector<std::int16_t> sox = SoxDecoding("ima_mono");
    const int length = cursor.track().numSamples;
    for (int frame : {0, 504, 505, 3000, length - 1})
    {
        ASSERT_EQ(cursor->Seek(static_cast<unsigned int>(frame)), 0) << frame;
        const std::vector<std::int16_t> part = cursor.Decode(40);
        const std::size_t expected =
            std::min<std::size_t>(20, static_cast<std::size_t>(length - frame));
        ASSERT_EQ(part.size(), expected) << frame;
        EXPECT_TRUE(std::equal(part.begin(), part.end(), sox.begin() + frame)) << frame;
    }
    EXPECT_EQ(cursor->Seek(static_cast<unsigned int>(length)), -1);

    cursor->SetLoop(true);
    ASSERT_EQ(cursor->Seek(static_cast<unsigned int>(length - 5)), 0);
    const std::vector<std::int16_t> wrapped = cursor.Decode(20);
    ASSERT_EQ(wrapped.size(), 10u);
    EXPECT_TRUE(std::equal(wrapped.begin() + 5, wrapped.end(), sox.begin()));
}

// ---- Chunk layout ----

TEST(DecoderMSWavTest, ChunkWalkSkipsForeignChunksPadsAndFmtExtensions)
{
    Format stereo{1, 2, 32000, 4, 16, 20};
    const std::string file = Riff(Chunk("LIST", "odd") + FmtChunk(stereo) + Chunk("junk", "x") +
                                  Chunk("data", Ramp(500)));
    WavCursor cursor(file);
    EXPECT_EQ(cursor.track().numChannels, 2);
    EXPECT_EQ(cursor.track().numSamples, 250);
    std::vector<std::int16_t> out = cursor.Decode(1001);
    ASSERT_EQ(out.size(), 500u) << "cut to whole frames";
    EXPECT_EQ(out[499], 499);
}

TEST(DecoderMSWavTest, TwoDataChunksPlayAsOneSound)
{
    const std::string file =
        Riff(FmtChunk({}) + Chunk("data", Ramp(500)) + Chunk("data", Ramp(1500, 500)));
    WavCursor cursor(file);
    EXPECT_EQ(cursor.track().numSamples, 2000);
    ASSERT_EQ(cursor->Seek(1200), 0);
    EXPECT_EQ(cursor.Decode(2), std::vector<std::int16_t>{1200}) << "700 frames into chunk two";
    ASSERT_EQ(cursor->Seek(2000), 0) << "seeking to the length is allowed for PCM";
    EXPECT_TRUE(cursor.Decode(10).empty());
    EXPECT_EQ(cursor->Seek(2001), -1);

    cursor->Reset();
    EXPECT_EQ(cursor.DecodeAll().size(), 2000u);
    cursor->SetLoop(true);
    const std::vector<std::int16_t> looped = cursor.Decode(5000);
    ASSERT_EQ(looped.size(), 2500u) << "a looping sound fills the whole request";
    EXPECT_EQ(looped[1999], 1999);
    EXPECT_EQ(looped[2000], 0);
}

TEST(DecoderMSWavTest, EightBitSamplesAreWidened)
{
    Format eight{1, 2, 8000, 2, 8, 16};
    WavCursor cursor(Riff(FmtChunk(eight) + Chunk("data", std::string("\x80\x00\xFF\x81", 4))));
    EXPECT_EQ(cursor.track().bitsPerSample, 16);
    EXPECT_EQ(cursor.track().numSamples, 2);
    EXPECT_EQ(cursor.Decode(100), (std::vector<std::int16_t>{0, -32768, 32512, 256}));
}

TEST(DecoderMSWavTest, TruncatedDataPlaysWhatIsThere)
{
    std::string file = Riff(FmtChunk({}) + Chunk("data", Ramp(100)));
    file.resize(file.size() - 50);  // the data chunk still claims 200 bytes
    WavCursor cursor(file);
    EXPECT_EQ(cursor.track().numSamples, 75);
    EXPECT_EQ(cursor.DecodeAll().size(), 75u);
}

TEST(DecoderMSWavTest, ImaBlockGeometryAndTheFactCount)
{
    struct Case
    {
        int channels;
        int blockAlign;
        int framesPerBlock;
    };
    for (const Case& c : {Case{1, 256, 505}, Case{2, 512, 505}, Case{1, 36, 65}})
    {
        Format ima{0x11,  static_cast<std::uint16_t>(c.channels),
                   22050, static_cast<std::uint16_t>(c.blockAlign),
                   4,     20};
        // Two blocks of silence, the fact chunk ending the sound three frames into the second.
        std::string fact;
        appendU32(fact, static_cast<std::uint32_t>(c.framesPerBlock + 3));
        std::string data(static_cast<std::size_t>(2 * c.blockAlign), '\0');
        WavCursor cursor(Riff(FmtChunk(ima) + Chunk("fact", fact) + Chunk("data", data)));
        EXPECT_EQ(cursor.track().numSamples, c.framesPerBlock + 3) << c.blockAlign;
        EXPECT_EQ(cursor.DecodeAll().size(),
                  static_cast<std::size_t>((c.framesPerBlock + 3) * c.channels));
    }
}

// ---- Refused and odd files ----

TEST(DecoderMSWavTest, BrokenHeadersAreRefused)
{
    const std::string data = Chunk("data", Ramp(10));
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"not RIFF", Chunk("RIFX", "WAVE") + FmtChunk({}) + data},
        {"not WAVE", "RIFF\x10\0\0\0AVI " + FmtChunk({}) + data},
        {"no data chunk", Riff(FmtChunk({}))},
        {"no fmt chunk", Riff(data)},
        {"short fmt chunk", Riff(FmtChunk({1, 1, 22050, 2, 16, 14}) + data)},
        {"block align 0", Riff(FmtChunk({1, 1, 22050, 0, 16, 16}) + data)},
        {"block align against the frame", Riff(FmtChunk({1, 2, 22050, 2, 16, 16}) + data)},
        {"no channels", Riff(FmtChunk({1, 0, 22050, 0, 16, 16}) + data)},
        {"no sample rate", Riff(FmtChunk({1, 1, 0, 2, 16, 16}) + data)},
        {"24-bit PCM", Riff(FmtChunk({1, 1, 22050, 3, 24, 16}) + data)},
        {"float samples", Riff(FmtChunk({3, 1, 22050, 4, 32, 16}) + data)},
        {"9 ADPCM channels", Riff(FmtChunk({0x11, 9, 22050, 36 * 9, 4, 20}) + data)},
        {"ADPCM block align 0", Riff(FmtChunk({0x11, 1, 22050, 0, 4, 20}) + data)},
        {"ADPCM partial group", Riff(FmtChunk({0x11, 1, 22050, 257, 4, 20}) + data)},
        {"chunk larger than the file", Riff(Chunk("LIST", "x").substr(0, 4) + "\xFF\xFF\xFF\x7F")},
        {"empty", ""},
    };
    for (const Case& c : cases)
    {
        WavCursor cursor(c.bytes);
        const zell::TrackParams& t = cursor.track();
        EXPECT_EQ(t.numChannels + t.samplingRate + t.bitsPerSample + t.numSamples, 0) << c.what;
        EXPECT_EQ(cursor->Decode(nullptr, 0), 0);
        EXPECT_FALSE(cursor->HasData()) << c.what;
        EXPECT_EQ(cursor->Seek(0), -1) << c.what;
    }
}

}  // namespace
